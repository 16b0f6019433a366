#include "App.h"
#include "Expected.h"
#include "Process.h"
#include "SampleCode.h"
#include "XInput.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

TEST(AppProcess, CloseRequestEndsTheProgramWithStatusZero) {
  App app;
  EXPECT_EQ(app.Close(), 0);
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
         RunOk(MoveCommand(app.xid, OnConvert));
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
    EXPECT_EQ(RunOk({"xclip", "-o", "-selection", "clipboard"}), "kept <x>");
    app.Keys({"ctrl+End"});
  }
  EXPECT_EQ(app.Close(), 0);
}

// No click first: the editor has the keyboard from the start.
TEST(AppProcess, FirstCtrlVAfterStartLandsInTheEditorAndAltCConverts) {
  RunOk({"xclip", "-i", "-selection", "clipboard"}, "first <paste>");
  App app;
  app.Keys({"ctrl+v"});
  app.Keys({"alt+c"});
  EXPECT_EQ(RunOk({"xclip", "-o", "-selection", "clipboard"}),
            "<pre><code class=\"cpp\">first &lt;paste&gt;\n</code></pre>\n");
  EXPECT_EQ(app.Close(), 0);
}

TEST(AppProcess, ToolkitCommandLineOptionsChangeNothing) {
  App app({"-geometry", "640x480+50+60", "-iconic", "-bg", "red", "-title", "Other", "-name",
           "other", "-scheme", "plastic", "-display", ":12345"});
  const std::string info = app.Info();
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 300"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 400"), std::string::npos) << info;
  EXPECT_EQ(RunOk({"xprop", "-id", app.xid, "WM_NAME"}),
            "WM_NAME(STRING) = \"VORN_FLTK for web-safe\"\n");
  EXPECT_EQ(RunOk({"xprop", "-id", app.xid, "WM_CLASS"}),
            "WM_CLASS(STRING) = \"VORNFLTK\", \"VORNFLTK\"\n");
  EXPECT_EQ(app.Close(), 0);
}

TEST(AppProcess, PasteChooseLanguageConvertAndPasteElsewhere) {
  const std::string code = "if [ \"$a\" \\< b ]; then cd /tmp; fi\n";
  RunOk({"xclip", "-i", "-selection", "clipboard"}, code);
  App app;
  app.Click(InEditor); // into the editor
  app.Keys({"ctrl+v"});
  app.Click(OnLanguage); // opens the drop-down
  // Down from the first item to "BASH, SH".
  std::vector<std::string> keys(ExpectedLanguageIndex("bash"), "Down");
  keys.push_back("Return");
  app.Keys(keys);
  app.Click(OnConvert); // Convert
  const std::string first = ExpectedFragment(code, "bash");
  EXPECT_EQ(RunOk({"xclip", "-o", "-selection", "clipboard"}), first);
  // Alt+C is the button's shortcut: a second press converts the result again.
  app.Keys({"alt+c"});
  EXPECT_EQ(RunOk({"xclip", "-o", "-selection", "clipboard"})
                .rfind(ExpectedFragment(first, "bash").substr(0, 40), 0),
            0u);
  EXPECT_EQ(app.Close(), 0);
}

TEST(LargeInputProcess, ClosingTheWindowWithALargeTextEndsWithStatusZero) {
  const std::string code = CodeOfSize(10'000'000);
  RunOk({"xclip", "-i", "-selection", "clipboard"}, code);
  App app;
  app.Click(InEditor);
  SendKeys({"ctrl+v"}, 0);
  // Nothing outside the process tells when the paste has arrived; it takes
  // well under a second here.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  app.Click(OnConvert);
  const std::size_t expected = ExpectedFragment(code).size();
  std::size_t copied = 0;
  WaitUntil(
      [&] {
        copied = RunProcess({"xclip", "-o", "-selection", "clipboard"}).output.size();
        return copied == expected;
      },
      60);
  ASSERT_EQ(copied, expected);
  EXPECT_EQ(app.Close(60), 0);
}

std::vector<std::string> VisibleWindows() {
  std::istringstream found(
      RunProcess({"xdotool", "search", "--onlyvisible", "--class", "VORNFLTK"}).output);
  std::vector<std::string> ids;
  for (std::string id; std::getline(found, id);)
    ids.push_back(id);
  return ids;
}

bool WaitForWindowCount(std::size_t count) {
  return WaitUntil([&] { return VisibleWindows().size() == count; }, 30);
}

// Answers the program's message as a user would, with Return in each window
// beside the main one; true once only the main window is left.
bool DismissMessages(const std::string& window) {
  for (const std::string& id : VisibleWindows())
    if (id != window) {
      RunOk({"xdotool", "windowfocus", "--sync", id});
      SendKeys({"Return"}, 0);
    }
  return WaitForWindowCount(1);
}

// Address space the process has mapped, in bytes.
std::size_t MappedBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0)
      return std::stoul(line.substr(7)) << 10;
  return 0;
}

// Leaves the program `headroom` bytes of address space beyond what it has
// mapped, as `ulimit -v` would before it starts.
void LimitAddressSpace(pid_t pid, std::size_t headroom) {
  RunOk({"prlimit", "--pid", std::to_string(pid),
         "--as=" + std::to_string(MappedBytes(pid) + headroom) + ":unlimited"});
}

// Expects one message and the program still running, answers the message as
// a user would, lifts the memory limit and gives the main window the focus.
void ExpectMessageThenLiftLimit(const App& app) {
  ASSERT_TRUE(WaitForWindowCount(2)) << "no message";
  EXPECT_EQ(waitpid(app.pid, nullptr, WNOHANG), 0) << "the program ended";
  ASSERT_TRUE(DismissMessages(app.xid));
  RunOk({"prlimit", "--pid", std::to_string(app.pid), "--as=unlimited:unlimited"});
  RunOk({"xdotool", "windowfocus", "--sync", app.xid});
}

// The editor's whole text, as another program gets it from the clipboard.
std::string TextOnClipboardAfterSelectAll() {
  SendKeys({"ctrl+a", "ctrl+c"}, 30);
  return RunOk({"xclip", "-o", "-selection", "clipboard"});
}

// Types one line into the focused editor and doubles it twenty times by copy
// and paste inside the editor, to 50 MB of code; ends with the whole text
// selected and on the clipboard. Gives the code.
std::string TypeAndDouble() {
  const std::string line = "    if (a < b && c > d) { x = y / 2; } // note";
  std::string code = line + "\n";
  std::vector<std::string> keys = {"Return"};
  for (int i = 0; i < 20; ++i) {
    code += code;
    keys.insert(keys.end(), {"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"});
  }
  keys.insert(keys.end(), {"ctrl+a", "ctrl+c"});
  RunOk(TypeCommand(line, 10));
  SendKeys(keys, 30);
  return code;
}

// Under a memory limit (set on the running program, as `ulimit -v` would
// before it starts), a Convert of 50 MB of code that cannot have the memory
// for its result leaves the code and the clipboard as they were, says so and
// goes on running; once the memory is there, the same code converts.
TEST(LargeInputProcess, ConvertWithoutTheMemoryForItChangesNothingAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps far more address space than any limit allows";
#endif
  App app;
  const pid_t pid = app.pid;
  const std::string window = app.xid;

  const std::string code = TypeAndDouble();
  // Answered once the keys before it have been handled.
  ASSERT_TRUE(RunOk({"xclip", "-o", "-selection", "clipboard"}) == code);

  const std::string before = "on the clipboard before Convert";
  RunOk({"xclip", "-i", "-selection", "clipboard"}, before);
  // Room for the result alone, not for the editor's copies besides it.
  LimitAddressSpace(pid, 2 * code.size());
  SendKeys({"alt+c"}, 0);
  ASSERT_TRUE(WaitForWindowCount(2)) << "no message";
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the program ended";
  EXPECT_EQ(RunOk({"xclip", "-o", "-selection", "clipboard"}), before);
  ASSERT_TRUE(DismissMessages(window));

  RunOk({"prlimit", "--pid", std::to_string(pid), "--as=unlimited:unlimited"});
  RunOk({"xdotool", "windowfocus", "--sync", window});
  SendKeys({"alt+c"}, 0);
  // xclip still owns the clipboard until the program has converted.
  std::string converted = before;
  const auto convertedNow = [&] {
    return (converted = RunOk({"xclip", "-o", "-selection", "clipboard"})) != before;
  };
  WaitUntil(convertedNow, 60);
  const std::string expected = ExpectedFragment(code);
  EXPECT_EQ(converted.size(), expected.size());
  EXPECT_TRUE(converted == expected);
  EXPECT_EQ(app.Close(60), 0);
}

// Under a memory limit, a paste of 50 MB from another program that cannot
// have the memory to be read, or to be inserted, inserts nothing, says so,
// and leaves the program running with the text it had.
TEST(LargeInputProcess, PasteWithoutTheMemoryForItChangesNothingAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps far more address space than any limit allows";
#endif
  std::string pasted;
  while (pasted.size() < 50'000'000)
    pasted += std::string(79, 'p') + "\n";
  struct Case {
    const char* name;
    std::size_t headroom;
  };
  // Room for less than the text; room for the text, not for the editor's
  // copy of it.
  const Case cases[] = {{"cannot be read", 30u << 20}, {"cannot be inserted", 110u << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    const std::string kept = "kept <text> & more";
    RunOk(TypeCommand(kept, 10));
    RunOk({"xclip", "-i", "-selection", "clipboard"}, pasted);
    LimitAddressSpace(app.pid, c.headroom);
    SendKeys({"ctrl+End", "ctrl+v"}, 30);
    ASSERT_NO_FATAL_FAILURE(ExpectMessageThenLiftLimit(app));
    EXPECT_EQ(TextOnClipboardAfterSelectAll(), kept);
    EXPECT_EQ(app.Close(60), 0);
  }
}

// Under a memory limit, with 50 MB of code in the editor, the edits that
// copy or give back a large text change nothing, say so, and leave the
// program running with its text.
TEST(LargeInputProcess, EditsWithoutTheMemoryForThemChangeNothingAndSaySo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps far more address space than any limit allows";
#endif
  struct Case {
    const char* name;
    std::string key;
  };
  // The whole text is selected, and the last change is a paste of half of
  // it, when the key comes.
  const Case cases[] = {{"select all, copying to the selection", "ctrl+a"},
                        {"copy", "ctrl+c"},
                        {"cut", "ctrl+x"},
                        {"undo of the paste", "ctrl+z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    const std::string code = TypeAndDouble();
    ASSERT_TRUE(RunOk({"xclip", "-o", "-selection", "clipboard"}) == code);
    LimitAddressSpace(app.pid, 30u << 20);
    SendKeys({c.key}, 30);
    ASSERT_NO_FATAL_FAILURE(ExpectMessageThenLiftLimit(app));
    EXPECT_TRUE(TextOnClipboardAfterSelectAll() == code);
    EXPECT_EQ(app.Close(60), 0);
  }
}

} // namespace
