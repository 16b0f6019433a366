// GoogleTest (through WindowTest.h) first: Xlib's macros would break its headers.
#include "WindowTest.h"

#include "XPeer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Write end of the pipe, set in the child alone. In the test process it stays -1, so Say would
// fail there and end the process.
int sayTo = -1;

} // namespace

XPeer::XPeer(const std::function<void(Display*)>& body) {
  int fds[2];
  // Both members stay -1, so NextLine returns "" at once and Kill does nothing.
  if (pipe(fds) != 0)
    return;
  Pump();
  pid_ = fork();
  if (pid_ == 0) {
    // Keeps the child from outliving a test process that dies without running the destructor.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    sayTo = fds[1];
    // The parent's connection is shared with this process only by its
    // socket; the child speaks over its own and never touches the other.
    Display* display = XOpenDisplay(nullptr);
    if (display)
      body(display);
    // Leaves without running exit handlers and static destructors copied from the test process.
    _exit(display ? 0 : 1);
  }
  // While this end stayed open, read would not report the end of the pipe after the child is gone.
  close(fds[1]);
  from_ = fds[0];
  fcntl(from_, F_SETFL, O_NONBLOCK);
}

XPeer::~XPeer() {
  Kill();
  if (from_ >= 0)
    close(from_);
}

void XPeer::Kill() {
  if (pid_ <= 0)
    return;
  // Waiting reaps the child, and resetting the pid keeps a second call from signalling an
  // unrelated process.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string XPeer::NextLine(double timeoutSeconds) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(timeoutSeconds));
  for (;;) {
    const std::size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    char buffer[256];
    const ssize_t n = from_ >= 0 ? read(from_, buffer, sizeof buffer) : 0;
    if (n > 0) {
      pending_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // 0 means the child has ended, and an unfinished line is then not returned. A negative result
    // is retried until the deadline.
    if (n == 0 || std::chrono::steady_clock::now() > end)
      return "";
    Pump();
  }
}

void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(sayTo, text.data(), text.size()) < 0)
    _exit(2);
}

std::string NumberedLines(std::uint64_t offset, std::size_t n) {
  std::string text;
  text.reserve(n + 80);
  std::uint64_t line = offset / 80;
  const std::size_t skip = static_cast<std::size_t>(offset % 80);
  // For offset 150 and n 20, line is 1 and skip 70: two lines are built and bytes 70 to 89
  // returned. Lines stay 80 bytes up to number 999999999.
  while (text.size() < n + skip) {
    char number[16];
    std::snprintf(number, sizeof number, "%09llu ", static_cast<unsigned long long>(line++));
    text += number;
    text.append(69, 'x');
    text += '\n';
  }
  return text.substr(skip, n);
}
