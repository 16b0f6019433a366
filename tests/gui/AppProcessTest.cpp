#include "Expected.h"
#include "Process.h"
#include "ReferenceFragment.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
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

TEST(AppProcess, EscapeEndsTheProgramWithStatusZero) {
  App app;
  app.Keys({"Escape"});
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
  app.Click(150, 200); // into the editor
  app.Keys({"ctrl+v"});
  app.Click(235, 15); // opens the drop-down
  // Down from the first item to "BASH, SH".
  std::vector<std::string> keys(ExpectedLanguageIndex("bash"), "Down");
  keys.push_back("Return");
  app.Keys(keys);
  app.Click(45, 15); // Convert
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

} // namespace
