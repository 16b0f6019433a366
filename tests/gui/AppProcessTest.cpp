#include "App.h"
#include "Clipboard.h"
#include "Expected.h"
#include "MappedBytes.h"
#include "Process.h"
#include "SampleCode.h"
#include "SharedBehaviour.h"
#include "XInput.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// X11 as the shared cases meet it: the program owns the clipboard as soon
// as it has handled the keys that copy (App::Sync waits for that), X's
// clipboard is the desktop's own, the window's class is the one the program
// gives, and only a window manager turns a key into a close.
const Platform& ThisPlatform() {
  static const Platform x11 = {
      [](const std::vector<std::string>& args) { return std::make_unique<App>(args); },
      [](const std::string&) { return ReadClipboard(); },
      {},
      "\n",
      "WM_CLASS(STRING) = \"VORNFLTK\", \"VORNFLTK\"\n",
      {},
  };
  return x11;
}

INSTANTIATE_TEST_SUITE_P(AppProcess, SharedBehaviour, ::testing::ValuesIn(SharedCases()),
                         SharedCaseName);

namespace {

// A click with Shift held, in one xdotool run.
std::vector<std::string> ShiftClickCommand(const std::string& xid, WindowPoint at) {
  std::vector<std::string> argv = {"xdotool", "keydown", "shift"};
  const std::vector<std::string> click = ClickCommand(xid, at);
  argv.insert(argv.end(), click.begin() + 1, click.end());
  argv.insert(argv.end(), {"keyup", "shift"});
  return argv;
}

// What a Shift move or a Shift+click selects goes to the primary selection,
// where another program reads it.
TEST(AppProcess, ShiftMovesAndShiftClicksPutTheSelectionInThePrimarySelection) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool shiftClickBelowTheText;
    std::string primary;
  };
  // Each starts at the end of the text, with nothing selected.
  const Case cases[] = {
      {"Shift+Left twice", {"shift+Left", "shift+Left"}, false, "ef"},
      {"Shift+Up", {"shift+Up"}, false, "\ndef"},
      {"Shift+Home", {"shift+Home"}, false, "def"},
      {"Ctrl+Home, then Shift+Ctrl+End", {"ctrl+Home", "shift+ctrl+End"}, false, "abc\ndef"},
      {"Shift+Right from the start, then a Shift+click below the text",
       {"ctrl+Home", "shift+Right", "shift+Right"},
       true,
       "abc\ndef"},
  };
  App app;
  app.Keys({"a", "b", "c", "Return", "d", "e", "f"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> keys = {"ctrl+End", "End"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    SendKeys(keys, 30);
    if (c.shiftClickBelowTheText) {
      RunOk(ShiftClickCommand(app.xid, InEditor));
    }
    EXPECT_EQ(RunOk({"xclip", "-o", "-selection", "primary"}), c.primary);
  }
  EXPECT_EQ(app.Close(), 0);
}

// With no display to open its window on, the program says in one line what
// it needs and which variables it looked at, and ends with an error.
TEST(AppProcess, WithoutADisplayItSaysWhatItNeedsInOneLineAndFails) {
  struct Case {
    const char* name;
    std::vector<std::string> env; // for env(1): what is unset or set
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"neither variable set",
       {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"},
       {"DISPLAY is not set", "WAYLAND_DISPLAY is not set"}},
      {"each naming a display that does not answer",
       {"DISPLAY=/nonexistent/x11:0", "WAYLAND_DISPLAY=/nonexistent/wayland-0"},
       {"DISPLAY is \"/nonexistent/x11:0\"", "WAYLAND_DISPLAY is \"/nonexistent/wayland-0\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {"env"};
    argv.insert(argv.end(), c.env.begin(), c.env.end());
    // No runtime directory, where a compositor's default socket would be.
    argv.insert(argv.end(),
                {"XDG_RUNTIME_DIR=/nonexistent", "sh", "-c", "exec \"$0\" 2>&1", VORNFLTK_EXE});
    const ProcessResult run = RunProcess(argv, {}, {}, 30);
    EXPECT_GT(run.exitStatus, 0);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    std::vector<std::string> said = {"graphical session", "X11 or Wayland"};
    said.insert(said.end(), c.said.begin(), c.said.end());
    for (const std::string& words : said)
      EXPECT_NE(run.output.find(words), std::string::npos) << words << " in: " << run.output;
  }
}

TEST(LargeInputProcess, ClosingTheWindowWithALargeTextEndsWithStatusZero) {
  const std::string code = CodeOfSize(10'000'000);
  OfferForOnePaste offer(code);
  App app;
  app.Click(InEditor);
  app.Keys({"ctrl+v"});
  ASSERT_TRUE(offer.Taken());
  app.Sync();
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

// Leaves the program `headroom` bytes of address space beyond what it has
// mapped, as `ulimit -v` would before it starts.
void LimitAddressSpace(pid_t pid, std::size_t headroom) {
  RunOk({"prlimit", "--pid", std::to_string(pid),
         "--as=" + std::to_string(MappedBytes(std::to_string(pid)) + headroom) + ":unlimited"});
}

// Keeps the programs started while it lives to one malloc arena. glibc gives
// each thread that allocates an arena of its own, with 64 MiB of address
// space reserved at once, which any thread's allocations may later fill
// without mapping more: a program whose libraries ran threads as it started
// (the font loading of Pango, which FLTK 1.4 draws text with where it is
// built as distributions build it) has that much room beyond any limit set
// on what it has mapped.
class OneMallocArena {
public:
  OneMallocArena() { setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=1", 1); }
  ~OneMallocArena() { unsetenv("GLIBC_TUNABLES"); }
  OneMallocArena(const OneMallocArena&) = delete;
  OneMallocArena& operator=(const OneMallocArena&) = delete;
};

// Expects one message and the program still running, answers the message as
// a user would, lifts the memory limit and gives the main window the focus.
void ExpectMessageThenLiftLimit(const App& app) {
  ASSERT_TRUE(WaitForWindowCount(2)) << "no message";
  EXPECT_EQ(waitpid(app.pid, nullptr, WNOHANG), 0) << "the program ended";
  ASSERT_TRUE(DismissMessages(app.xid));
  RunOk({"prlimit", "--pid", std::to_string(app.pid), "--as=unlimited:unlimited"});
  RunOk({"xdotool", "windowfocus", "--sync", app.xid});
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
  const OneMallocArena oneArena;
  App app;
  const pid_t pid = app.pid;
  const std::string window = app.xid;

  const std::string code = TypeAndDouble();
  // Answered once the keys before it have been handled.
  ASSERT_TRUE(ReadClipboard() == code);

  const std::string before = "on the clipboard before Convert";
  OfferOnClipboard(before);
  // Room for the result alone, not for the editor's copies besides it.
  LimitAddressSpace(pid, 2 * code.size());
  SendKeys({"alt+c"}, 0);
  ASSERT_TRUE(WaitForWindowCount(2)) << "no message";
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the program ended";
  EXPECT_EQ(ReadClipboard(), before);
  ASSERT_TRUE(DismissMessages(window));

  RunOk({"prlimit", "--pid", std::to_string(pid), "--as=unlimited:unlimited"});
  RunOk({"xdotool", "windowfocus", "--sync", window});
  SendKeys({"alt+c"}, 0);
  // xclip still owns the clipboard until the program has converted.
  std::string converted = before;
  const auto convertedNow = [&] { return (converted = ReadClipboard()) != before; };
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
  const OneMallocArena oneArena;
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
    OfferOnClipboard(pasted);
    LimitAddressSpace(app.pid, c.headroom);
    SendKeys({"ctrl+End", "ctrl+v"}, 30);
    ASSERT_NO_FATAL_FAILURE(ExpectMessageThenLiftLimit(app));
    EXPECT_EQ(app.EditorText(), kept);
    EXPECT_EQ(app.Close(60), 0);
  }
}

// An edit that copies, removes or gives back a large text.
struct LargeEdit {
  std::string name; // the test's name: letters and digits
  std::function<void(App&)> edit;
};

// Names the case in the test list.
void PrintTo(const LargeEdit& c, std::ostream* os) {
  *os << c.name;
}

std::vector<LargeEdit> LargeEdits() {
  const auto keys = [](std::vector<std::string> keys) {
    return [keys](App&) { SendKeys(keys, 30); };
  };
  // The whole text is selected, the cursor is at its end, and the last
  // change is a paste of half of it, when the edit comes.
  return {
      {"SelectAllCopyingToTheSelection", keys({"ctrl+a"})},
      {"Copy", keys({"ctrl+c"})},
      {"Cut", keys({"ctrl+x"})},
      {"UndoOfThePaste", keys({"ctrl+z"})},
      // Each selects most of the text, and would copy it to the primary
      // selection.
      {"CtrlHomeThenShiftCtrlEnd", keys({"ctrl+Home", "shift+ctrl+End"})},
      {"ShiftLeft", keys({"shift+Left"})},
      {"ShiftUp", keys({"shift+Up"})},
      {"ShiftClick", [](App& app) { RunOk(ShiftClickCommand(app.xid, InEditor)); }},
      // The drag hands its text to the drop target, FLTK 1.4 through the
      // primary selection.
      {"ADragFromInsideTheSelection",
       [](App& app) {
         std::vector<std::string> drag = MoveCommand(app.xid, InEditor);
         const std::vector<std::string> away = MoveCommand(app.xid, OnFirstRow);
         drag.insert(drag.end(), {"mousedown", "1"});
         drag.insert(drag.end(), away.begin() + 1, away.end());
         drag.insert(drag.end(), {"mouseup", "1"});
         RunOk(drag);
       }},
      // Each would remove the selection.
      {"Delete", keys({"Delete"})},
      {"BackSpace", keys({"BackSpace"})},
      {"ACharacterTypedOverIt", keys({"x"})},
      {"Return", keys({"Return"})},
      {"Tab", keys({"Tab"})},
      {"APasteOverIt", keys({"ctrl+v"})},
      {"TheMenusDelete",
       [](App& app) {
         RunOk(ClickCommand(app.xid, InEditor, 3));
         SendKeys({"d"}, 0);
       }},
  };
}

// Under a memory limit, with 50 MB of code in the editor, each edit that
// copies, removes or gives back a large text changes nothing (a selection
// made stays, uncopied), says so, and leaves the program running with its
// text. Each case is a test of its own, so that they run side by side.
class EditWithoutTheMemory : public ::testing::TestWithParam<LargeEdit> {};

TEST_P(EditWithoutTheMemory, ChangesNothingAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps far more address space than any limit allows";
#endif
  const OneMallocArena oneArena;
  App app;
  const std::string code = TypeAndDouble();
  ASSERT_TRUE(ReadClipboard() == code);
  LimitAddressSpace(app.pid, 30u << 20);
  GetParam().edit(app);
  ASSERT_NO_FATAL_FAILURE(ExpectMessageThenLiftLimit(app));
  EXPECT_TRUE(app.EditorText() == code);
  EXPECT_EQ(app.Close(60), 0);
}

INSTANTIATE_TEST_SUITE_P(LargeInputProcess, EditWithoutTheMemory, ::testing::ValuesIn(LargeEdits()),
                         [](const ::testing::TestParamInfo<LargeEdit>& info) {
                           return info.param.name;
                         });

} // namespace
