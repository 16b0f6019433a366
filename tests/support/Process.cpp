/*
 * Starts other programs and waits for them, with time limits on the steady clock. One piece of
 * work, held by WaitingWork() and set through WhileWaiting(), is shared by the waits: RunOk()
 * hands it to RunProcess() as its idle call, and WaitUntil() and WaitUntilReadable() do it between
 * checks. WaitForExit() rests on WaitUntilReadable(), so it keeps that work going too.
 */
#include "Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into argv's own strings, so argv must outlive the result; execvp needs the
// null at the end.
std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv)
    out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::function<void()>& WaitingWork() {
  static std::function<void()> work;
  return work;
}

} // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         const std::function<void()>& idle, double timeoutSeconds) {
  ProcessResult result;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0)
    return result;
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    // A copy of in[1] left open here would keep the child's stdin from ever reaching its end.
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args = ArgvOf(argv);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // Neither pipe may block the loop: a child that stops reading until its output is taken would
  // otherwise hang both sides.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  // A child that ends without reading its input then makes write() fail with EPIPE, handled below,
  // rather than end the tests. The setting stays for the whole process.
  std::signal(SIGPIPE, SIG_IGN);

  std::size_t written = 0;
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  const Clock::time_point start = Clock::now();
  int status = 0;
  bool exited = false;
  char chunk[65536];
  // xclip -i leaves a child behind that keeps stdout open, so the loop ends
  // when the process itself has exited and its pipe is drained, not at EOF.
  for (;;) {
    // The 10 ms limit keeps the idle call and the checks for exit and timeout going while the
    // pipes are quiet.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    poll(fds, in[1] >= 0 ? 2 : 1, 10);
    for (;;) {
      const ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n <= 0)
        break;
      result.output.append(chunk, static_cast<std::size_t>(n));
    }
    while (in[1] >= 0 && written < input.size()) {
      const ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n <= 0) {
        // EAGAIN means a full pipe, tried again next round; after another error the rest of the
        // input is dropped.
        if (n < 0 && errno != EAGAIN) {
          close(in[1]);
          in[1] = -1;
        }
        break;
      }
      written += static_cast<std::size_t>(n);
    }
    if (in[1] >= 0 && written == input.size()) {
      close(in[1]);
      in[1] = -1;
    }
    if (idle)
      idle();
    if (exited)
      break;
    if (waitpid(pid, &status, WNOHANG) == pid)
      exited = true; // one more round to drain the pipe
    else if (SecondsSince(start) > timeoutSeconds) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
  }
  if (in[1] >= 0)
    close(in[1]);
  close(out[0]);
  if (!result.timedOut && WIFEXITED(status))
    result.exitStatus = WEXITSTATUS(status);
  return result;
}

std::string RunOk(const std::vector<std::string>& argv, const std::string& input,
                  double timeoutSeconds) {
  const ProcessResult r = RunProcess(argv, input, WaitingWork(), timeoutSeconds);
  EXPECT_EQ(r.exitStatus, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "")
                             << (r.timedOut ? " timed out" : "");
  return r.output;
}

void WhileWaiting(std::function<void()> work) {
  WaitingWork() = std::move(work);
}

// The condition is checked before the clock, so it is tested at least once even with a timeout of
// 0.
bool WaitUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (SecondsSince(start) > timeoutSeconds)
      return false;
    if (WaitingWork())
      WaitingWork()();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

bool WaitUntilReadable(int fd, double timeoutSeconds) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    // With waiting work to do, it is done every few milliseconds; without,
    // the descriptor alone is waited on.
    const double left = timeoutSeconds - SecondsSince(start);
    if (left < 0)
      return false;
    // The added millisecond keeps the last wait from rounding down to nothing: with 0.0004 s left,
    // poll() gets 1, not 0, and does not spin.
    const int slice = WaitingWork() ? 5 : static_cast<int>(left * 1000) + 1;
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, slice) > 0)
      return true;
    if (WaitingWork())
      WaitingWork()();
  }
}

pid_t StartProcess(const std::vector<std::string>& argv, Output output, int passFd, int stdinFd) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Asked to end with the test program, so that a daemon can tidy up.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (output == Output::Discarded) {
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    if (passFd >= 0)
      dup2(passFd, 3);
    if (stdinFd >= 0)
      dup2(stdinFd, 0);
    std::vector<char*> args = ArgvOf(argv);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int WaitForExit(pid_t pid, double timeoutSeconds) {
  // The process's descriptor becomes readable when it ends.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const bool inTime = ended >= 0 && WaitUntilReadable(ended, timeoutSeconds);
  if (ended >= 0)
    close(ended);
  int status = 0;
  // Comes into play after the timeout or when no descriptor could be opened: a process that has
  // already ended still gives its status, and a running one is killed and reaped.
  if (!inTime && waitpid(pid, &status, WNOHANG) != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
  }
  // The readable descriptor tells only that the process has ended; this collects its status
  // without blocking and leaves no zombie.
  if (inTime)
    waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
