// Stopwatch for the X11 timings of bench/x11-timing.sh. It times what a user
// waits for and leaves the acting to the real tools: xdotool clicks, xclip
// reads the clipboard as any other program would.
//
//   vornfltk_xtime startup PROGRAM [ARGS...]
//       Runs the program and prints the milliseconds from exec to the mapping
//       of its first top-level window; then ends it.
//   vornfltk_xtime click PID WINDOW X Y EXPECTED_FILE
//       Waits until process PID is idle, then clicks at X,Y in WINDOW with
//       xdotool and prints the milliseconds from the button's release until
//       xclip, started once the clipboard has a new owner, has read the whole
//       clipboard; checks that it read
//       exactly EXPECTED_FILE. Also prints the process's peak resident memory
//       from the click on, in KiB.
//   vornfltk_xtime idle PID
//       Returns once process PID has used no processor time for a while.
//   vornfltk_xtime fragment INPUT_FILE CLASS [TIMES]
//       Writes the fragment that Convert makes of INPUT_FILE to stdout, or
//       that TIMES Converts in a row make.
//   vornfltk_xtime busy PID KEYS
//       Waits until process PID is idle, presses KEYS with xdotool and prints
//       the milliseconds until the last processor tick the process used
//       before a second without any (ticks are 10 ms).
//   vornfltk_xtime answer PID WINDOW key KEYS | xdo ARGS... | resize W H
//       Waits until process PID is idle, presses KEYS with xdotool, runs
//       xdotool with ARGS (pointer moves, clicks, wheel notches), or
//       resizes WINDOW, and prints the milliseconds from then until the
//       program has answered two requests for the clipboard's TARGETS, one
//       after the other; so it must own the clipboard. The requests go out
//       once xdotool has ended, and the second reaches the program only
//       after it has handled, and drawn, what came before the first. The
//       time includes xdotool's own, which a program holding a few bytes
//       shows.
//   vornfltk_xtime answer PID WINDOW held N BUTTON
//       Clicks BUTTON (4 is a notch of the wheel up) N times with xdotool,
//       40 ms apart, as a held wheel turns, wherever the pointer is, and
//       prints the milliseconds from the last notch until the program has
//       answered as above.
//   vornfltk_xtime presses PID N EXPECTED_FILE
//       Presses Alt+C N times with xdotool, 40 ms apart, as a held key
//       repeats, and prints the milliseconds from the last press until the
//       program has answered as above; then checks that the clipboard holds
//       EXPECTED_FILE. Gives up waiting after two minutes, and says so.

#include "WebSafe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "vornfltk_xtime: %s\n", message.c_str());
  std::exit(1);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    Fail("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0)
    Fail("fork failed");
  if (pid == 0) {
    if (stdoutFd >= 0)
      dup2(stdoutFd, STDOUT_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the clipboard's UTF-8 text as another program pastes it, through
// xclip, handing each chunk to `take` as it comes; returns xclip's status.
int ReadClipboard(const std::function<void(const char*, std::size_t)>& take) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    Fail("pipe failed");
  const pid_t reader =
      Spawn({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}, pipeFds[1]);
  close(pipeFds[1]);
  std::vector<char> chunk(1 << 20);
  for (;;) {
    const ssize_t n = read(pipeFds[0], chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    take(chunk.data(), static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  return WaitFor(reader);
}

// User plus system time of the process, in clock ticks.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos)
    Fail("process " + std::to_string(pid) + " is gone");
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14)
      utime = std::stoll(field);
    if (i == 15)
      stime = std::stoll(field);
  }
  return utime + stime;
}

void WaitUntilIdle(pid_t pid) {
  long long last = CpuTicks(pid);
  int quiet = 0;
  while (quiet < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long long now = CpuTicks(pid);
    quiet = now == last ? quiet + 1 : 0;
    last = now;
  }
}

long StatusKiB(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, std::strlen(key), key) == 0)
      return std::stol(line.substr(std::strlen(key) + 1));
  }
  return -1;
}

int Startup(const std::vector<std::string>& argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    Fail("cannot open the display");
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const Clock::time_point start = Clock::now();
  const pid_t pid = Spawn(argv);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && !event.xmap.override_redirect)
      break;
  }
  std::printf("%.1f\n", MillisecondsSince(start));
  kill(pid, SIGTERM);
  WaitFor(pid);
  XCloseDisplay(display);
  return 0;
}

int Click(pid_t pid, const std::string& window, const std::string& x, const std::string& y,
          const std::string& expectedFile) {
  const std::string expected = ReadFile(expectedFile);
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    Fail("cannot open the display");
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);

  WaitUntilIdle(pid);
  // Peak resident memory counts from here: writing 5 resets the high-water mark.
  {
    std::ofstream reset("/proc/" + std::to_string(pid) + "/clear_refs");
    reset << "5";
  }
  const long baseKiB = StatusKiB(pid, "VmRSS:");
  const Window oldOwner = XGetSelectionOwner(display, clipboard);

  // The button acts on release, so the press goes first, untimed, and the
  // clock starts as the release is sent. xdotool lingers after sending an
  // event; it is not waited for.
  if (WaitFor(Spawn({"xdotool", "mousemove", "--window", window, x, y, "mousedown", "1"})) != 0)
    Fail("xdotool failed");
  const Clock::time_point start = Clock::now();
  const pid_t release = Spawn({"xdotool", "mouseup", "1"});
  while (XGetSelectionOwner(display, clipboard) == oldOwner) {
    if (MillisecondsSince(start) > 120000)
      Fail("the clipboard never changed owner");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double ownedMs = MillisecondsSince(start);

  std::size_t received = 0;
  bool same = true;
  const int readerStatus = ReadClipboard([&](const char* data, std::size_t n) {
    if (received + n > expected.size() || std::memcmp(expected.data() + received, data, n) != 0)
      same = false;
    received += n;
  });
  const double totalMs = MillisecondsSince(start);
  if (WaitFor(release) != 0)
    Fail("xdotool failed");
  const long peakKiB = StatusKiB(pid, "VmHWM:");
  XCloseDisplay(display);

  if (readerStatus != 0 || !same || received != expected.size())
    Fail("xclip read " + std::to_string(received) + " bytes, expected " +
         std::to_string(expected.size()) + (same ? "" : ", and they differ"));
  std::printf("%.1f ms total, %.1f ms to the new clipboard owner, peak %ld KiB, before %ld KiB\n",
              totalMs, ownedMs, peakKiB, baseKiB);
  return 0;
}

int Busy(pid_t pid, const std::string& keys) {
  WaitUntilIdle(pid);
  const Clock::time_point start = Clock::now();
  const pid_t sender = Spawn({"xdotool", "key", keys});
  long long ticks = CpuTicks(pid);
  double lastBusyMs = 0;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const long long now = CpuTicks(pid);
    if (now != ticks) {
      ticks = now;
      lastBusyMs = MillisecondsSince(start);
    } else if (MillisecondsSince(start) - lastBusyMs > 1000) {
      break;
    }
  }
  if (WaitFor(sender) != 0)
    Fail("xdotool failed");
  std::printf("%.1f\n", lastBusyMs);
  return 0;
}

// Asks the clipboard's owner for its TARGETS and waits for the answer.
class ClipboardProbe {
public:
  ClipboardProbe() : display(XOpenDisplay(nullptr)) {
    if (!display)
      Fail("cannot open the display");
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    targets = XInternAtom(display, "TARGETS", False);
    property = XInternAtom(display, "VORNFLTK_XTIME_PROBE", False);
  }
  ~ClipboardProbe() { XCloseDisplay(display); }
  ClipboardProbe(const ClipboardProbe&) = delete;
  ClipboardProbe& operator=(const ClipboardProbe&) = delete;

  // Returns false if no answer has come within the limit.
  bool Answered(double limitMs = 600000) {
    XConvertSelection(display, clipboard, targets, property, window, CurrentTime);
    XFlush(display);
    const Clock::time_point start = Clock::now();
    for (;;) {
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionNotify && event.xselection.requestor == window) {
          if (event.xselection.property == None)
            Fail("the program does not own the clipboard");
          XDeleteProperty(display, window, property);
          return true;
        }
      }
      if (MillisecondsSince(start) > limitMs)
        return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  Display* const display;

private:
  Window window;
  Atom clipboard, targets, property;
};

int Answer(pid_t pid, const std::string& window, const std::vector<std::string>& action) {
  ClipboardProbe probe;
  WaitUntilIdle(pid);
  const Clock::time_point start = Clock::now();
  if (action[0] == "key" || action[0] == "xdo") {
    // Once xdotool is gone its events are queued for the program, ahead of
    // the requests below.
    std::vector<std::string> command{"xdotool"};
    if (action[0] == "key")
      command.push_back("key");
    command.insert(command.end(), action.begin() + 1, action.end());
    if (WaitFor(Spawn(command)) != 0)
      Fail("xdotool failed");
  } else {
    XResizeWindow(probe.display, std::stoul(window), std::stoi(action[1]), std::stoi(action[2]));
    XFlush(probe.display);
  }
  if (!probe.Answered() || !probe.Answered())
    Fail("the program never answered");
  const double ms = MillisecondsSince(start);
  std::printf("%.1f\n", ms);
  return 0;
}

// Runs xdotool's `command` (key or click) with `what` `count` times, 40 ms
// apart, as a held key repeats or a held wheel turns, and returns when the
// last one went.
Clock::time_point Repeat(const std::string& command, int count, const std::string& what) {
  constexpr int RepeatMs = 40;
  const pid_t sender = Spawn({"xdotool", command, "--delay", std::to_string(RepeatMs), "--repeat",
                              std::to_string(count), what});
  if (WaitFor(sender) != 0)
    Fail("xdotool failed");
  // xdotool waits the delay once more after the last one.
  return Clock::now() - std::chrono::milliseconds(RepeatMs);
}

int Held(pid_t pid, int notches, const std::string& button) {
  ClipboardProbe probe;
  WaitUntilIdle(pid);
  const Clock::time_point last = Repeat("click", notches, button);
  if (!probe.Answered() || !probe.Answered())
    Fail("the program never answered");
  std::printf("%.1f\n", MillisecondsSince(last));
  return 0;
}

int Presses(pid_t pid, int count, const std::string& expectedFile) {
  ClipboardProbe probe;
  WaitUntilIdle(pid);
  const std::string n = std::to_string(count);
  const Clock::time_point last = Repeat("key", count, "alt+c");
  constexpr double LimitMs = 120000;
  if (!probe.Answered(LimitMs) || !probe.Answered(LimitMs)) {
    std::printf("more than %.0f\n", LimitMs);
    return 0;
  }
  const double ms = MillisecondsSince(last);

  std::string copied;
  const int readerStatus =
      ReadClipboard([&](const char* data, std::size_t n) { copied.append(data, n); });
  if (readerStatus != 0 || copied != ReadFile(expectedFile))
    Fail("after " + n + " presses the clipboard holds " + std::to_string(copied.size()) +
         " bytes, not the expected result");
  std::printf("%.1f\n", ms);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "startup")
    return Startup({args.begin() + 1, args.end()});
  if (args.size() == 6 && args[0] == "click")
    return Click(std::stoi(args[1]), args[2], args[3], args[4], args[5]);
  if (args.size() == 2 && args[0] == "idle") {
    WaitUntilIdle(std::stoi(args[1]));
    return 0;
  }
  if (args.size() == 3 && args[0] == "busy")
    return Busy(std::stoi(args[1]), args[2]);
  if (args.size() == 5 && args[0] == "answer" && args[3] == "key")
    return Answer(std::stoi(args[1]), args[2], {"key", args[4]});
  if (args.size() >= 5 && args[0] == "answer" && args[3] == "xdo") {
    std::vector<std::string> action{"xdo"};
    action.insert(action.end(), args.begin() + 4, args.end());
    return Answer(std::stoi(args[1]), args[2], action);
  }
  if (args.size() == 6 && args[0] == "answer" && args[3] == "held")
    return Held(std::stoi(args[1]), std::stoi(args[4]), args[5]);
  if (args.size() == 6 && args[0] == "answer" && args[3] == "resize")
    return Answer(std::stoi(args[1]), args[2], {"resize", args[4], args[5]});
  if (args.size() == 4 && args[0] == "presses")
    return Presses(std::stoi(args[1]), std::stoi(args[2]), args[3]);
  if ((args.size() == 3 || args.size() == 4) && args[0] == "fragment") {
    std::string fragment = ReadFile(args[1]);
    for (int times = args.size() == 4 ? std::stoi(args[3]) : 1; times > 0; --times)
      fragment = WebSafeFragment(fragment, args[2]);
    std::fwrite(fragment.data(), 1, fragment.size(), stdout);
    return 0;
  }
  std::fprintf(stderr, "usage: see the comment at the top of bench/XTime.cpp\n");
  return 2;
}
