#include "Process.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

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
  void Click(int x, int y) {
    Cmd({"xdotool", "mousemove", "--window", xid, std::to_string(x), std::to_string(y), "click",
         "1"});
    Settle();
  }
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "50"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    Cmd(argv);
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
      {"in the open drop-down", [](App& app) { app.Click(235, 15); }},
      {"over the Convert button's tooltip",
       [](App& app) {
         Cmd({"xdotool", "mousemove", "--window", app.xid, "45", "15"});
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
    app.Click(150, 200);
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
  Cmd({"xclip", "-i", "-selection", "clipboard"}, "if [ \"$a\" \\< b ]; then cd /tmp; fi\n");
  App app;
  app.Click(150, 200); // into the editor
  app.Keys({"ctrl+v"});
  app.Click(235, 15);                                   // opens the drop-down
  app.Keys({"Down", "Down", "Down", "Down", "Return"}); // "BASH, SH"
  app.Click(45, 15);                                    // Convert
  EXPECT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"}),
            "<pre><code class=\"bash\">if [ \"$a\" \\&lt; b ]; then cd &#x2F;tmp; fi\n"
            "\n</code></pre>\n");
  // Alt+C is the button's shortcut: a second press converts the result again.
  app.Keys({"alt+c"});
  EXPECT_EQ(Cmd({"xclip", "-o", "-selection", "clipboard"})
                .rfind("<pre><code class=\"bash\">&lt;pre&gt;", 0),
            0u);
  SendCloseRequest(std::stoul(app.xid));
  EXPECT_EQ(app.WaitForExitStatus(), 0);
}

} // namespace
