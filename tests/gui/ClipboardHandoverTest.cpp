// What the clipboard holds after the program has ended: handed over to a
// clipboard manager when there is one, and no wait when there is none or it
// does not answer. The program runs in its own process.
#include "App.h"
#include "Clipboard.h"
#include "Expected.h"
#include "Process.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Clipboard managers take the clipboard over by the freedesktop convention:
// the owner asks CLIPBOARD_MANAGER's owner to SAVE_TARGETS before it exits.
TEST(ClipboardHandover, WithoutAClipboardManagerClosingEndsTheProgramAtOnce) {
  App app;
  app.Keys({"x", "less", "y", "alt+c"});
  ASSERT_EQ(ReadClipboard(), "<pre><code class=\"cpp\">x&lt;y\n</code></pre>\n");
  EXPECT_EQ(app.Close(), 0);
}

// A manager that owns its selection but never answers.
TEST(ClipboardHandover, AClipboardManagerThatNeverAnswersDelaysTheEndOnlyBriefly) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD_MANAGER", False), window,
                     CurrentTime);
  XSync(display, False);
  App app;
  app.Keys({"x", "less", "y", "alt+c"});
  // Asked to take the clipboard, never answering: the program gives up and ends.
  EXPECT_EQ(app.Close(), 0);
  XSync(display, False);
  XEvent request;
  ASSERT_TRUE(XCheckTypedWindowEvent(display, window, SelectionRequest, &request))
      << "the manager was not asked";
  EXPECT_EQ(request.xselectionrequest.target, XInternAtom(display, "SAVE_TARGETS", False));
  XCloseDisplay(display);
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
    bus = StartProcess({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"},
                       Output::Discarded, fds[1]);
    close(fds[1]);
    std::string address;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      address += c;
    close(fds[0]);
    ASSERT_FALSE(address.empty()) << "no session bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    manager = StartProcess({"xfsettingsd", "--disable-wm-check"}, Output::Discarded);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom selection = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const bool running =
        WaitUntil([&] { return XGetSelectionOwner(display, selection) != None; }, 30);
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
    const std::string expected = ExpectedFragment(c.code, "cpp");
    {
      App app;
      app.Keys(c.typed);
      std::vector<std::string> keys;
      for (int i = 0; i < c.doublings; ++i)
        keys.insert(keys.end(), {"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"});
      keys.push_back("alt+c");
      app.Keys(keys);
      // Answered once the keys before it have been handled.
      const std::string own = ReadClipboard();
      ASSERT_EQ(own.size(), expected.size());
      ASSERT_TRUE(own == expected);
      ASSERT_EQ(app.Close(), 0);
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
  OfferOnClipboard("copied elsewhere");
  EXPECT_EQ(app.Close(), 0);
  EXPECT_EQ(ReadClipboard(), "copied elsewhere");
}

} // namespace
