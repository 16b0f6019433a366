#include "Expected.h"
#include "Process.h"
#include "ReferenceFragment.h"
#include "XInput.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string Cmd(const std::vector<std::string>& argv, const std::string& input = {}) {
  ProcessResult r = RunProcess(argv, input, {}, 20);
  EXPECT_EQ(r.exitStatus, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "");
  return r.output;
}

void Settle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The program in a process of its own, found on the display as a window manager would.
class App {
public:
  explicit App(std::vector<std::string> args = {}) {
    args.insert(args.begin(), VORNFLTK_EXE);
    pid = StartProcess(args);
    const std::string found = Cmd({"xdotool", "search", "--sync", "--class", "VORNFLTK"});
    xid = found.substr(0, found.find('\n'));
    Cmd({"xdotool", "windowfocus", "--sync", xid});
    Settle();
  }
  ~App() {
    if (pid > 0)
      WaitForExit(pid, 0);
  }
  int WaitForExitStatus() {
    const int status = WaitForExit(pid, 20);
    pid = -1;
    return status;
  }
  void Click(WindowPoint at) {
    Cmd(ClickCommand(xid, at));
    Settle();
  }
  void Keys(const std::vector<std::string>& keys) {
    Cmd(KeysCommand(keys, 50));
    Settle();
  }
  std::string Info() { return Cmd({"xwininfo", "-id", xid}); }

  pid_t pid = -1;
  std::string xid;
};

TEST(AppProcess, CloseRequestEndsTheProgramWithStatusZero) {
  App app;
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(app.WaitForExitStatus(), 0);
}

// Escape is pressed by reflex: to close the drop-down or a tooltip, or for no
// reason at all. None of these may end the program or touch the editor.
TEST(AppProcess, EscapeLeavesTheWindowOpenWithItsText) {
  struct Case {
    const char* name;
    std::function<void(App&)> before; // what is open when Escape is pressed
  };
  const Case cases[] = {
      {"in the editor", [](App&) {}},
      {"in the open drop-down", [](App& app) { app.Click(OnLanguage); }},
      {"over the Convert button's tooltip",
       [](App& app) {
         Cmd(MoveCommand(app.xid, OnConvert));
         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
       }},
  };
  App app;
  app.Keys({"k", "e", "p", "t", "space", "less", "x", "greater"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before(app);
    app.Keys({"Escape"});
    EXPECT_EQ(waitpid(app.pid, nullptr, WNOHANG), 0) << "the program ended";
    EXPECT_NE(app.Info().find("Map State: IsViewable"), std::string::npos);
    app.Click(InEditor);
    app.Keys({"ctrl+a", "ctrl+c"});
    EXPECT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"}), "kept <x>");
    app.Keys({"ctrl+End"});
  }
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(app.WaitForExitStatus(), 0);
}

// No click first: the editor has the keyboard from the start.
TEST(AppProcess, FirstCtrlVAfterStartLandsInTheEditorAndAltCConverts) {
  Cmd({"xclip", "-i", "-selection", "clipboard"}, "first <paste>");
  App app;
  app.Keys({"ctrl+v"});
  app.Keys({"alt+c"});
  EXPECT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"}),
            "<pre><code class=\"cpp\">first &lt;paste&gt;\n</code></pre>\n");
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(app.WaitForExitStatus(), 0);
}

TEST(AppProcess, ToolkitCommandLineOptionsChangeNothing) {
  App app({"-geometry", "640x480+50+60", "-iconic", "-bg", "red", "-title", "Other", "-name",
           "other", "-scheme", "plastic", "-display", ":12345"});
  const std::string info = app.Info();
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 300"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 400"), std::string::npos) << info;
  EXPECT_EQ(Cmd({"xprop", "-id", app.xid, "WM_NAME"}),
            "WM_NAME(STRING) = \"VORN_FLTK for web-safe\"\n");
  EXPECT_EQ(Cmd({"xprop", "-id", app.xid, "WM_CLASS"}),
            "WM_CLASS(STRING) = \"VORNFLTK\", \"VORNFLTK\"\n");
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(app.WaitForExitStatus(), 0);
}

TEST(AppProcess, PasteChooseLanguageConvertAndPasteElsewhere) {
  const std::string code = "if [ \"$a\" \\< b ]; then cd /tmp; fi\n";
  Cmd({"xclip", "-i", "-selection", "clipboard"}, code);
  App app;
  app.Click(InEditor); // into the editor
  app.Keys({"ctrl+v"});
  app.Click(OnLanguage); // opens the drop-down
  // Down from the first item to "BASH, SH".
  std::vector<std::string> keys(ExpectedLanguageIndex("bash"), "Down");
  keys.push_back("Return");
  app.Keys(keys);
  app.Click(OnConvert); // Convert
  const std::string first = ReferenceFragment(code, "bash");
  EXPECT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"}), first);
  // Alt+C is the button's shortcut: a second press converts the result again.
  app.Keys({"alt+c"});
  EXPECT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"})
                .rfind(ReferenceFragment(first, "bash").substr(0, 40), 0),
            0u);
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(app.WaitForExitStatus(), 0);
}

// Clipboard managers take the clipboard over by the freedesktop convention:
// the owner asks CLIPBOARD_MANAGER's owner to SAVE_TARGETS before it exits.
TEST(AppProcess, WithoutAClipboardManagerClosingEndsTheProgramAtOnce) {
  App app;
  app.Keys({"x", "less", "y", "alt+c"});
  ASSERT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"}),
            "<pre><code class=\"cpp\">x&lt;y\n</code></pre>\n");
  SendCloseRequest(std::stoul(app.xid));
  // Generous: only a program that waited for a manager that is not there
  // would take this long.
  EXPECT_EQ(WaitForExit(app.pid, 5), 0);
  app.pid = -1;
}

// A manager that owns its selection but never answers.
TEST(AppProcess, AClipboardManagerThatNeverAnswersDelaysTheEndOnlyBriefly) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD_MANAGER", False), window,
                     CurrentTime);
  XSync(display, False);
  App app;
  app.Keys({"x", "less", "y", "alt+c"});
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(WaitForExit(app.pid, 10), 0);
  app.pid = -1;
  XCloseDisplay(display);
}

// Starts argv with its output discarded; with `addressFd`, the child's file
// descriptor 3 is that pipe's end.
pid_t StartQuietly(const std::vector<std::string>& argv, int addressFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    if (addressFd >= 0)
      dup2(addressFd, 3);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// A real clipboard manager: Xfce's settings daemon, which takes that part on
// the private display. It needs a session bus (its settings store is reached
// over it); both get a bus and a home of their own, so no setting of this
// machine's user is read or changed.
class WithClipboardManager : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornfltk-manager-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home = pattern;
    const std::pair<const char*, const char*> dirs[] = {
        {"XDG_CONFIG_HOME", "config"},  {"XDG_CONFIG_DIRS", "no-defaults"},
        {"XDG_DATA_HOME", "data"},      {"XDG_CACHE_HOME", "cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    setenv("HOME", home.c_str(), 1);
    for (const auto& [name, dir] : dirs) {
      const std::string path = home + "/" + dir;
      mkdir(path.c_str(), 0700);
      setenv(name, path.c_str(), 1);
    }
    unsetenv("SESSION_MANAGER");

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    bus = StartQuietly({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"},
                       fds[1]);
    close(fds[1]);
    std::string address;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      address += c;
    close(fds[0]);
    ASSERT_FALSE(address.empty()) << "no session bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    manager = StartQuietly({"xfsettingsd", "--disable-wm-check"});
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom selection = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    for (int i = 0; i < 300 && XGetSelectionOwner(display, selection) == None; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool running = XGetSelectionOwner(display, selection) != None;
    XCloseDisplay(display);
    ASSERT_TRUE(running) << "xfsettingsd took no CLIPBOARD_MANAGER";
  }
  static void TearDownTestSuite() {
    for (pid_t* pid : {&manager, &bus}) {
      if (*pid > 0) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }

  static inline pid_t bus = -1;
  static inline pid_t manager = -1;
  static inline std::string home;
};

TEST_F(WithClipboardManager, FragmentCanBePastedWholeAfterTheProgramHasEnded) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::string code;
    int doublings; // select all, copy, go to the end, paste
  };
  const std::string line = "</>&\n";
  std::string large = line;
  for (int i = 0; i < 20; ++i)
    large += large;
  const Case cases[] = {
      {"small", {"a", "space", "less", "space", "b"}, "a < b", 0},
      // 5 MiB of code whose result the display can carry only in pieces.
      {"larger than one request", {"less", "slash", "greater", "ampersand", "Return"}, large, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = ReferenceFragment(c.code, "cpp");
    {
      App app;
      app.Keys(c.typed);
      std::vector<std::string> keys;
      for (int i = 0; i < c.doublings; ++i)
        keys.insert(keys.end(), {"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"});
      keys.push_back("alt+c");
      app.Keys(keys);
      // Answered once the keys before it have been handled.
      const ProcessResult own = RunProcess({"xclip", "-o", "-selection", "clipboard"}, {}, {}, 120);
      ASSERT_EQ(own.output.size(), expected.size());
      ASSERT_TRUE(own.output == expected);
      SendCloseRequest(std::stoul(app.xid));
      ASSERT_EQ(app.WaitForExitStatus(), 0);
    }
    // In the forms other programs ask for, as the program served them.
    for (const char* target : {"UTF8_STRING", "STRING", "text/plain;charset=utf-8"}) {
      SCOPED_TRACE(target);
      const ProcessResult kept =
          RunProcess({"xclip", "-o", "-selection", "clipboard", "-t", target}, {}, {}, 120);
      EXPECT_EQ(kept.exitStatus, 0);
      EXPECT_EQ(kept.output.size(), expected.size());
      EXPECT_TRUE(kept.output == expected);
    }
  }
}

TEST_F(WithClipboardManager, WhenSomethingElseWasCopiedSinceNothingIsHandedOver) {
  App app;
  app.Keys({"x", "less", "y", "alt+c"});
  Cmd({"xclip", "-i", "-selection", "clipboard"}, "copied elsewhere");
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(WaitForExit(app.pid, 5), 0);
  app.pid = -1;
  EXPECT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"}), "copied elsewhere");
}

} // namespace
