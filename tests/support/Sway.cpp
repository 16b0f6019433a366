#include "Sway.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iostream>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The keys of the one keymap every wtype run uploads, in its order: wtype
// gives the n-th key named the keycode 8 + n, so the X display shows space
// at 9 and exclam at 10 once the map has reached it.
std::vector<std::string> TypingKeys() {
  std::vector<std::string> keys;
  for (int c = 0x20; c < 0x7f; ++c)
    if (!std::isupper(c))
      keys.push_back(XKeysymToString(static_cast<KeySym>(c)));
  for (const char* named : {"Return", "Tab", "BackSpace", "Delete", "Home", "End", "Left", "Right",
                            "Up", "Down", "Escape", "Shift_L"})
    keys.push_back(named);
  return keys;
}

// wtype with the keymap above: each key named once by a release, which
// nothing reads (no key is down), then a Shift press and release, which
// makes its keyboard the seat's; then it reads standard input (text to
// type, none here) before the keys of the run (RunWtype).
std::vector<std::string> WtypeCommand() {
  std::vector<std::string> argv = {"wtype"};
  for (const std::string& key : TypingKeys()) {
    argv.push_back("-p");
    argv.push_back(key);
  }
  argv.insert(argv.end(), {"-P", "Shift_L", "-p", "Shift_L", "-"});
  return argv;
}

std::string KeyOfCharacter(char c) {
  if (c == '\n')
    return "Return";
  if (c == '\t')
    return "Tab";
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u >= 0x7f || std::isupper(u)) {
    ADD_FAILURE() << "no key for character " << static_cast<int>(u) << " in the typing keymap";
    return "space";
  }
  return XKeysymToString(u);
}

// Runs wtype with its keys held back until the display has taken its
// keyboard: a new virtual keyboard becomes the seat's with its first key,
// sway hands its keymap to Xwayland, and keys that come before Xwayland has
// put that keymap in place are lost (or read through the one before), even
// when the two maps are the same. Xwayland tells its X clients when it has
// (an XKB map or new-keyboard notification); until then wtype waits on its
// standard input. It ends once the compositor has handled each key (a round
// trip after each).
// Without an X display the keys go to native Wayland clients alone, which
// read each keymap before the keys that follow it, in the same stream: wtype
// runs at once.
void RunWtype(const std::vector<std::string>& argv) {
  if (!std::getenv("DISPLAY")) {
    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t wtype = StartProcess(argv, Output::Kept, -1, none);
    close(none);
    EXPECT_EQ(WaitForExit(wtype, 60), 0) << "wtype failed";
    return;
  }
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  int opcode, xkbEvent, xkbError, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(x, &opcode, &xkbEvent, &xkbError, &major, &minor));
  const unsigned int notices = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
  XkbSelectEvents(x, XkbUseCoreKbd, notices, notices);
  XSync(x, False);
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  fcntl(input[1], F_SETFD, FD_CLOEXEC);
  const pid_t wtype = StartProcess(argv, Output::Kept, -1, input[0]);
  close(input[0]);
  const bool taken = WaitUntil(
      [&] {
        while (XPending(x)) {
          XEvent event;
          XNextEvent(x, &event);
          if (event.type == xkbEvent)
            return true;
        }
        return false;
      },
      30);
  close(input[1]);
  EXPECT_TRUE(taken) << "the display did not take the virtual keyboard";
  EXPECT_EQ(WaitForExit(wtype, 60), 0) << "wtype failed";
  XCloseDisplay(x);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

bool BecomeCompositorUser(std::string* program) {
  if (geteuid() != 0)
    return true;
  // Test programs that start together make it one at a time: one whose
  // user is half made (its name in the user database, its group not yet)
  // would start an Xwayland that lets no client in.
  const int lock = open("/run/lock/vornfltk-wayland-user.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    std::cerr << "cannot lock the making of the user " << CompositorUser << "\n";
    return false;
  }
  if (!getpwnam(CompositorUser))
    RunProcess({"useradd", "--system", "--user-group", "--no-create-home", "--home-dir",
                "/nonexistent", "--shell", "/usr/sbin/nologin", CompositorUser});
  close(lock);
  const passwd* user = getpwnam(CompositorUser);
  if (!user) {
    std::cerr << "cannot make the user " << CompositorUser << " for the compositor\n";
    return false;
  }
  if (program) {
    char dir[] = "/tmp/vornfltk-wayland-program.XXXXXX";
    std::error_code failed;
    const std::filesystem::path copy =
        std::filesystem::path(mkdtemp(dir) ? dir : "") / std::filesystem::path(*program).filename();
    // The user's own, so that the test removes it when done.
    if (copy.parent_path().empty() || chmod(dir, 0755) != 0 ||
        !std::filesystem::copy_file(*program, copy, failed) ||
        chown(dir, user->pw_uid, user->pw_gid) != 0 ||
        chown(copy.c_str(), user->pw_uid, user->pw_gid) != 0) {
      std::cerr << "cannot copy " << *program << " where " << CompositorUser << " reads it\n";
      return false;
    }
    // Libraries from outside the system's folders (an FLTK built in the
    // tree, found by the program's run path) come along, found through
    // LD_LIBRARY_PATH, which the loader searches before a run path.
    std::istringstream libraries(RunOk({"ldd", *program}));
    for (std::string line; std::getline(libraries, line);) {
      const auto arrow = line.find("=> /");
      if (arrow == std::string::npos)
        continue;
      const std::string library = line.substr(arrow + 3, line.find(" (", arrow) - arrow - 3);
      if (library.rfind("/lib/", 0) == 0 || library.rfind("/usr/", 0) == 0)
        continue;
      const std::filesystem::path libraryCopy =
          copy.parent_path() / std::filesystem::path(library).filename();
      if (!std::filesystem::copy_file(library, libraryCopy, failed) ||
          chown(libraryCopy.c_str(), user->pw_uid, user->pw_gid) != 0) {
        std::cerr << "cannot copy " << library << " where " << CompositorUser << " reads it\n";
        return false;
      }
      setenv("LD_LIBRARY_PATH", dir, 1);
    }
    *program = copy.string();
  }
  if (initgroups(CompositorUser, user->pw_gid) != 0 || setgid(user->pw_gid) != 0 ||
      setuid(user->pw_uid) != 0 || chdir("/") != 0) {
    std::cerr << "cannot become the user " << CompositorUser << "\n";
    return false;
  }
  setenv("HOME", user->pw_dir, 1);
  setenv("USER", CompositorUser, 1);
  setenv("LOGNAME", CompositorUser, 1);
  return true;
}

int RunAllTestsAsCompositorUser(std::string* program) {
  const std::string built = *program;
  if (!BecomeCompositorUser(program))
    return 1;
  const int result = RUN_ALL_TESTS();
  if (*program != built) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(*program).parent_path(), ignored);
  }
  return result;
}

Sway::Sway() : Sway(Output{}) {}

Sway::Sway(const Output& output) {
  char dir[] = "/tmp/sway-test.XXXXXX";
  // mkdtemp makes it mode 0700, this user's: the compositor's own.
  if (!mkdtemp(dir)) {
    ADD_FAILURE() << "no folder for the compositor";
    return;
  }
  runtimeDir = dir;
  const std::string ready = runtimeDir + "/ready";
  {
    std::ofstream config(runtimeDir + "/config");
    config << (output.xwayland ? "xwayland enable\n" : "xwayland disable\n") << "output * mode "
           << output.width << "x" << output.height
           << (output.scale.empty() ? "" : " scale " + output.scale) << "\n"
           << "focus_follows_mouse no\n"
           // Commands in the configuration run once the server is up, with
           // its sockets in their environment; the file appears whole.
           << "exec printf '%s\\n' \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\" > " << ready
           << ".tmp && mv " << ready << ".tmp " << ready << "\n";
  }
  pid_ = fork();
  if (pid_ == 0) {
    // Same user as this process, so the request holds past exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Whatever this process blocks, sway must end on the signals it is sent.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int log = open((runtimeDir + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, 1);
    dup2(log, 2);
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    setenv("WLR_BACKENDS", "headless", 1);
    setenv("WLR_RENDERER", "pixman", 1);
    setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("WAYLAND_SOCKET");
    unsetenv("DISPLAY");
    unsetenv("SWAYSOCK");
    execlp("sway", "sway", "-c", (runtimeDir + "/config").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const bool started = WaitUntil(
      [&] {
        int status;
        return std::filesystem::exists(ready) || waitpid(pid_, &status, WNOHANG) == pid_;
      },
      60);
  if (!started || !std::filesystem::exists(ready)) {
    ADD_FAILURE() << "sway did not start:\n" << ReadAll(runtimeDir + "/log");
    return;
  }
  std::istringstream lines(ReadAll(ready));
  std::getline(lines, waylandDisplay);
  std::getline(lines, display);
  std::getline(lines, swaySocket);
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  setenv("WAYLAND_DISPLAY", waylandDisplay.c_str(), 1);
  if (output.xwayland)
    setenv("DISPLAY", display.c_str(), 1);
  else
    unsetenv("DISPLAY");
  setenv("SWAYSOCK", swaySocket.c_str(), 1);
  // The socket answers a client: swaymsg, over sway's own socket, is
  // answered once the outputs are set up.
  const std::string outputs = Message({"-t", "get_outputs"});
  if (outputs.find("\"width\": " + std::to_string(output.width)) == std::string::npos) {
    ADD_FAILURE() << "sway has no output of the mode asked for:\n" << outputs;
    return;
  }
  if (!output.xwayland || !output.waitForXwayland) {
    ready_ = true;
    return;
  }
  // Xwayland starts on the first X connection and answers it once it runs.
  Display* x = XOpenDisplay(display.c_str());
  if (!x) {
    ADD_FAILURE() << "Xwayland does not answer on " << display << ":\n"
                  << ReadAll(runtimeDir + "/log");
    return;
  }
  XCloseDisplay(x);
  ready_ = true;
}

Sway::~Sway() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // sway ends Xwayland and its own clients' connections as it goes.
    if (WaitForExit(pid_, 30) == -2)
      ADD_FAILURE() << "sway did not end on SIGTERM";
  }
  if (!runtimeDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
  }
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "XDG_RUNTIME_DIR"})
    unsetenv(name);
}

std::string Sway::Message(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"swaymsg"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunOk(argv);
}

void WaylandType(const std::string& text) {
  std::vector<std::string> argv = WtypeCommand();
  for (char c : text) {
    argv.push_back("-k");
    argv.push_back(KeyOfCharacter(c));
  }
  RunWtype(argv);
}

void WaylandKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> argv = WtypeCommand();
  for (const std::string& key : keys) {
    std::vector<std::string> modifiers;
    std::string rest = key;
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();
         rest = rest.substr(plus + 1))
      modifiers.push_back(rest.substr(0, plus));
    for (const std::string& m : modifiers)
      argv.insert(argv.end(), {"-M", m});
    argv.insert(argv.end(), {"-k", rest});
    for (const std::string& m : modifiers)
      argv.insert(argv.end(), {"-m", m});
  }
  RunWtype(argv);
}

StandingKeyboard::StandingKeyboard() {
  int input[2];
  if (pipe(input) != 0) {
    ADD_FAILURE() << "no pipe for the standing keyboard";
    return;
  }
  fcntl(input[1], F_SETFD, FD_CLOEXEC);
  pid_ = StartProcess(WtypeCommand(), Output::Kept, -1, input[0]);
  close(input[0]);
  input_ = input[1];
}

StandingKeyboard::~StandingKeyboard() {
  // With its input closed it types nothing and ends.
  if (input_ >= 0)
    close(input_);
  if (pid_ > 0 && WaitForExit(pid_, 30) != 0)
    ADD_FAILURE() << "the standing keyboard's wtype failed";
}

bool WaitForTypingKeymap(double timeoutSeconds) {
  Display* x = XOpenDisplay(nullptr);
  if (!x)
    return false;
  const bool arrived = WaitUntil(
      [&] {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(x, 9, 2, &perCode);
        const bool ours = syms && perCode > 0 && syms[0] == XK_space && syms[perCode] == XK_exclam;
        if (syms)
          XFree(syms);
        return ours;
      },
      timeoutSeconds);
  XCloseDisplay(x);
  return arrived;
}

ProcessResult WlPaste(double timeoutSeconds) {
  return RunProcess({"wl-paste", "--no-newline"}, {}, {}, timeoutSeconds);
}

void WlCopy(const std::string& text) {
  // wl-copy takes the selection, leaves a process of its own to serve it
  // and ends: the text can be pasted from then on.
  RunOk({"wl-copy"}, text);
}

std::string WlPasteOtherThan(const std::string& before, double timeoutSeconds) {
  std::string text = before;
  WaitUntil(
      [&] {
        const ProcessResult pasted = WlPaste();
        text = pasted.output;
        return pasted.exitStatus == 0 && !text.empty() && text != before;
      },
      timeoutSeconds);
  return text;
}

std::string CopiedText() {
  const std::string marker = "not the window's text";
  WlCopy(marker);
  WaylandKeys({"ctrl+a", "ctrl+c"});
  return WlPasteOtherThan(marker);
}

WaitingReader StartWaitingWlPaste() {
  int out[2];
  if (pipe(out) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execlp("wl-paste", "wl-paste", "--no-newline", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  return {pid, out[0]};
}

std::string ReadToEnd(int fd) {
  std::string got;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    got.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return got;
}

namespace {

// A native window is known by the app id FLTK gives it: the window's class
// (FLTK 1.4.5, Fl_Wayland_Window_Driver::makeWindow()), or the program's
// name, which earlier 1.4 releases take (Debian 13's 1.4.3); an X11 one by
// its class.
constexpr const char* ProgramViewsScript = R"(
import json, sys
def walk(node):
    ours = node.get("app_id") in ("VORNFLTK", "vornfltk") or \
        (node.get("window_properties") or {}).get("class") == "VORNFLTK"
    if ours:
        print(node.get("shell"), "focused" if node.get("focused") else "unfocused")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
)";

} // namespace

std::string ProgramViews(const Sway& sway) {
  return RunOk({"python3", "-c", ProgramViewsScript}, sway.Message({"-t", "get_tree", "--raw"}));
}
