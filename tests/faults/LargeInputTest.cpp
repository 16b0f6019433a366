// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "Expected.h"
#include "HeapInUse.h"
#include "LargeSelection.h"
#include "LongLines.h"
#include "Process.h"
#include "ReferenceFragment.h"
#include "WindowTest.h"
#include "XInput.h"
#include "Xvfb.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Valuator.H>
#include <FL/x.H>

#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string Expected(const std::string& code, const std::string& className = "cpp") {
  return ReferenceFragment(code, className);
}

std::string CodeOfSize(std::size_t size) {
  const std::string line = "  if (a < b && c > d) x = y / 2; // \"q\" \xC3\xA9\xE2\x82\xAC\n";
  std::string code;
  code.reserve(size + line.size());
  while (code.size() < size)
    code += line;
  code.resize(size);
  return code;
}

// Lines of plain letters: nothing to escape, nothing for the editor to wrap.
std::string Filler(std::size_t size) {
  std::string text(size, 'x');
  for (std::size_t i = 79; i < size; i += 80)
    text[i] = '\n';
  return text;
}

// The editor's vertical scrollbar, by what it is: FLTK 1.3 creates it before
// the horizontal one, FLTK 1.4 after.
const Fl_Valuator* VerticalScrollbar(const Fl_Text_Editor* editor) {
  for (int i = 0; i < editor->children(); ++i) {
    const auto* bar = dynamic_cast<const Fl_Scrollbar*>(editor->child(i));
    if (bar && bar->type() == FL_VERTICAL)
      return bar;
  }
  ADD_FAILURE() << "the editor has no vertical scrollbar";
  return nullptr;
}

// What count_lines(0, length, true) gives: the rows of the editor's whole
// text that hold text (or a line break), each found by FLTK's own walk from
// the one before. FLTK 1.4's count_lines() estimates the rows of a long text
// outside the view instead.
int RowsWithText(Fl_Text_Editor* editor) {
  const int length = editor->buffer()->length();
  int rows = 0;
  for (int row = 0; row < length; ++rows) {
    const int next = editor->skip_lines(row, 1, true);
    if (next <= row)
      break;
    row = next;
  }
  return rows;
}

class LargeInputTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    X({"xdotool", "windowfocus", "--sync", xid});
    Click(InEditor); // into the editor
  }

  void Keys(const std::vector<std::string>& keys) {
    X(KeysCommand(keys, 30));
    Settle();
  }
  // Line breaks go as Return keys, as a person types them.
  void Type(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      if (end > start)
        X(TypeCommand(text.substr(start, end - start), 10));
      X(KeysCommand({"Return"}, 0));
    }
    if (start < text.size())
      X(TypeCommand(text.substr(start), 10));
    Settle();
  }
  void ClickConvert() { Click(OnConvert); }

  // Ctrl+V at the end of the editor's text (a press of Convert has taken the
  // focus), then waits until `length` bytes are there.
  void PasteAndWait(std::size_t length) {
    Click(InEditor);
    Keys({"ctrl+End", "ctrl+v"});
    const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
    while (static_cast<std::size_t>(app->codeBuffer->length()) < length && Clock::now() < end)
      Pump();
    Settle();
  }

  void WaitForLengthOtherThan(std::size_t length) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
    while (static_cast<std::size_t>(app->codeBuffer->length()) == length && Clock::now() < end)
      Pump();
  }

  // Pixel rows of the editor's text area that hold dark (text) pixels, read
  // from the server as any screenshot would.
  int InkRows() {
    Fl::flush();
    XSync(fl_display, False);
    Display* display = XOpenDisplay(nullptr);
    const int x = app->codeEditor->x() + 4, y = app->codeEditor->y() + 4;
    const int w = app->codeEditor->w() - 24, h = app->codeEditor->h() - 24;
    XImage* image = XGetImage(display, fl_xid(app->mainWindow), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    int rows = 0;
    for (int row = 0; image && row < h; ++row) {
      int dark = 0;
      for (int col = 0; col < w; ++col) {
        const unsigned long p = XGetPixel(image, col, row);
        dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 100;
      }
      rows += dark > 1; // the text cursor alone is one pixel wide
    }
    if (image)
      XDestroyImage(image);
    XCloseDisplay(display);
    return rows;
  }
};

TEST_F(LargeInputTest, HostileBytesArePastedConvertedAndCopiedAsTheEditorHoldsThem) {
  struct Case {
    const char* name;
    std::string offered;
    std::string pasted; // what the editor holds afterwards
  };
  std::string controls;
  for (char c = 0x01; c < 0x20; ++c)
    if (c != '\r')
      controls += c;
  controls += '\x7F';
  const Case cases[] = {
      {"invalid UTF-8", "a\xFF\xFE<b\xC3(", "a\xFF\xFE<b\xC3("},
      {"lone continuation byte", "x\x80y/", "x\x80y/"},
      {"overlong form", "\xC0\xAF\xE0\x80\xAF&", "\xC0\xAF\xE0\x80\xAF&"},
      {"control bytes", controls, controls},
      // FLTK's buffer holds C strings: a paste ends at its first NUL.
      {"NUL", std::string("before<\0after", 13), "before<"},
      // FLTK turns CR LF into LF when pasting; a lone CR stays.
      {"CR LF", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"lone CR", "one\rtwo\r", "one\rtwo\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfferOnClipboard(c.offered);
    app->codeBuffer->text("");
    PasteAndWait(c.pasted.size());
    ASSERT_EQ(BufferText(app->codeBuffer), c.pasted);
    ClickConvert();
    EXPECT_EQ(BufferText(app->codeBuffer), Expected(c.pasted));
    EXPECT_EQ(ReadClipboard(), Expected(c.pasted));
  }
}

// xclip hands a text over in pieces from about 1 MiB; the results of the two
// larger ones exceed what the display carries in one piece.
TEST_F(LargeInputTest, LargePastesArriveWholeAndTheirResultsReachOtherPrograms) {
  for (std::size_t size : {1u << 20, 10'000'000u, 50'000'000u}) {
    SCOPED_TRACE(size);
    // Offered with CR LF line ends, which arrive as LF however large the paste.
    const std::string code = CodeOfSize(size);
    std::string offered;
    offered.reserve(size + size / 32);
    for (char c : code) {
      if (c == '\n')
        offered += '\r';
      offered += c;
    }
    OfferOnClipboard(offered);
    app->codeBuffer->text("");
    PasteAndWait(size);
    ASSERT_EQ(static_cast<std::size_t>(app->codeBuffer->length()), size);
    ASSERT_TRUE(BufferText(app->codeBuffer) == code);
    ClickConvert();
    const std::string expected = Expected(code);
    EXPECT_EQ(static_cast<std::size_t>(app->codeBuffer->length()), expected.size());
    const std::string copied = ReadClipboard();
    EXPECT_EQ(copied.size(), expected.size());
    EXPECT_TRUE(copied == expected);
  }
}

TEST_F(LargeInputTest, ResultsOnBothSidesOfTheDisplaysLimitReachOtherProgramsWhole) {
  const std::size_t limit = SelectionOnePieceLimit();
  ASSERT_GT(limit, 1u << 16);
  const std::size_t tags = Expected("").size();
  for (std::size_t size : {limit, limit + 1, std::size_t{20'000'000}, std::size_t{50'000'000}}) {
    SCOPED_TRACE(size);
    const std::string code = Filler(size - tags);
    app->codeBuffer->text(code.c_str());
    ClickConvert();
    const std::string copied = ReadClipboard();
    EXPECT_EQ(copied.size(), size);
    EXPECT_TRUE(copied == Expected(code));
  }
}

TEST_F(LargeInputTest, VeryLongLinesAreWrappedWhileTheyLastAndNeverBlank) {
  // A short line needs a single row of text; past the limit the same line is
  // drawn over many rows instead of blank (or not at all).
  OfferOnClipboard(std::string(100, 'W'));
  PasteAndWait(100);
  const int oneRow = InkRows();
  EXPECT_GT(oneRow, 3);
  EXPECT_LT(oneRow, 20);

  for (std::size_t size : {std::size_t{LongLineColumns + 1}, std::size_t{1} << 20}) {
    SCOPED_TRACE(size);
    app->codeBuffer->text("");
    OfferOnClipboard(std::string(size, 'W'));
    PasteAndWait(size);
    ASSERT_EQ(static_cast<std::size_t>(app->codeBuffer->length()), size);
    EXPECT_GT(InkRows(), 10 * oneRow);
    // Typing, moving and scrolling draw the line again and again.
    Keys({"ctrl+End", "x", "ctrl+Home", "Next", "Next", "End", "Prior", "y", "BackSpace"});
    EXPECT_EQ(static_cast<std::size_t>(app->codeBuffer->length()), size + 1);
    EXPECT_GT(InkRows(), 10 * oneRow);
  }

  // Once the long line is gone the editor no longer wraps.
  Keys({"ctrl+a", "Delete"});
  Type("short<line>");
  EXPECT_EQ(BufferText(app->codeBuffer), "short<line>");
  EXPECT_LT(InkRows(), 20);
  ClickConvert();
  EXPECT_EQ(ReadClipboard(), Expected("short<line>"));
}

TEST_F(LargeInputTest, ALongLineFollowsTheCursorWithItsRowsWhereTheEditorPutsThem) {
  // Code minified into one line of a megabyte, with spaces to wrap at.
  std::string code = CodeOfSize(1 << 20);
  for (char& c : code)
    c = c == '\n' ? ' ' : c;
  OfferOnClipboard(code);
  PasteAndWait(code.size());
  ASSERT_TRUE(BufferText(app->codeBuffer) == code);

  Fl_Text_Editor* editor = app->codeEditor;
  // Rows of the whole text by the editor's own count from the top, less the
  // range of its vertical scrollbar, which the editor keeps from the rows
  // each change adds and removes: the same at every step of one size.
  auto rowsBeyondScrollRange = [&] {
    const Fl_Valuator* bar = VerticalScrollbar(editor);
    return RowsWithText(editor) - static_cast<int>(bar->maximum() - bar->minimum());
  };
  const int beyond = rowsBeyondScrollRange();
  // The cursor is shown, and the rows around it start where the editor's own
  // count from the line's beginning says: the row above begins at the left
  // edge one row higher, and the character before it ends the row above that.
  auto expectCursorShownOnItsRow = [&](const char* step) {
    SCOPED_TRACE(step);
    const int cursor = editor->insert_position();
    int x = 0, y = 0;
    ASSERT_TRUE(editor->position_to_xy(cursor, &x, &y));
    const int rowStart = editor->line_start(cursor);
    int startX = 0, startY = 0;
    ASSERT_TRUE(editor->position_to_xy(rowStart, &startX, &startY));
    EXPECT_EQ(startY, y);
    if (rowStart > 0) {
      const int above = editor->rewind_lines(cursor, 1);
      int aboveX = 0, aboveY = 0;
      ASSERT_TRUE(editor->position_to_xy(above, &aboveX, &aboveY));
      EXPECT_LT(aboveY, y);
      EXPECT_EQ(aboveX, startX);
      int beforeX = 0, beforeY = 0;
      if (above > 0 && editor->position_to_xy(above - 1, &beforeX, &beforeY)) {
        EXPECT_LT(beforeY, aboveY);
      }
    }
    EXPECT_GT(InkRows(), 10);
  };

  expectCursorShownOnItsRow("after the paste");
  std::string text = code;
  auto append = [](const char* tail) { return [tail](std::string& t) { t += tail; }; };
  struct Step {
    const char* name;
    std::vector<std::string> keys;
    std::function<void(std::string&)> edit;
  };
  const Step steps[] = {
      {"a letter at the end", {"ctrl+End", "x"}, append("x")},
      {"Ctrl+End from the top", {"ctrl+Home", "ctrl+End"}, append("")},
      {"a letter after coming back", {"ctrl+Home", "Next", "Next", "ctrl+End", "y"}, append("y")},
      {"Ctrl+End at the end", {"ctrl+End", "ctrl+End"}, append("")},
      {"Ctrl+Home", {"ctrl+Home"}, append("")},
      {"a letter at the top", {"ctrl+Home", "w"}, [](std::string& t) { t.insert(0, "w"); }},
      {"Delete at the top",
       {"ctrl+Home", "Delete", "Delete"},
       [](std::string& t) { t.erase(0, 2); }},
      {"back to the end", {"ctrl+End"}, append("")},
  };
  for (const Step& step : steps) {
    Keys(step.keys);
    step.edit(text);
    expectCursorShownOnItsRow(step.name);
    EXPECT_EQ(rowsBeyondScrollRange(), beyond) << step.name;
  }
  EXPECT_TRUE(BufferText(app->codeBuffer) == text);

  X({"xdotool", "windowsize", xid, "400", "500"});
  Settle();
  expectCursorShownOnItsRow("wider and taller");
  X({"xdotool", "windowsize", xid, "300", "400"});
  Settle();
  expectCursorShownOnItsRow("back to the first size");

  ClickConvert();
  const std::string converted = Expected(text);
  EXPECT_TRUE(BufferText(app->codeBuffer) == converted);
  EXPECT_TRUE(ReadClipboard() == converted);
  Click(InEditor);
  Keys({"ctrl+End", "z"});
  expectCursorShownOnItsRow("a letter after Convert");
  EXPECT_TRUE(BufferText(app->codeBuffer) == converted + "z");
}

TEST_F(LargeInputTest, LargeChangesOfLongLinesKeepTheViewOnRowsTheEditorCounts) {
  // Two lines of minified code, in characters of one width, so that FLTK's
  // count from the text's start is the measure of every row.
  auto minified = [](std::size_t size) {
    std::string text;
    while (text.size() < size)
      text += "if (a < b && c > d) x = y / 2; /* note */ ";
    text.resize(size);
    return text;
  };
  const std::string chunk = minified(200'000);
  std::string text = minified(600'000) + "\n" + minified(600'000);
  OfferOnClipboard(text);
  PasteAndWait(text.size());
  ASSERT_TRUE(BufferText(app->codeBuffer) == text);

  Fl_Text_Editor* editor = app->codeEditor;
  Fl_Text_Buffer* buffer = app->codeBuffer;
  const Fl_Valuator* bar = VerticalScrollbar(editor);
  auto rowsBeyondScrollRange = [&] {
    return RowsWithText(editor) - static_cast<int>(bar->maximum() - bar->minimum());
  };
  const int beyond = rowsBeyondScrollRange();
  auto topRowStart = [&] {
    return editor->skip_lines(0, static_cast<int>(bar->value()) - 1, true);
  };
  // The row the scrollbar names is the top one in view, the row above it is
  // out of view, the whole text's rows are the scrollbar's, and rows show.
  auto expectViewOnCountedRows = [&](const char* step) {
    SCOPED_TRACE(step);
    Settle();
    EXPECT_TRUE(BufferText(buffer) == text);
    const int top = topRowStart();
    int x = 0, y = 0, aboveX = 0, aboveY = 0;
    EXPECT_TRUE(editor->position_to_xy(top, &x, &y));
    if (top > 0) {
      EXPECT_FALSE(editor->position_to_xy(editor->rewind_lines(top, 1), &aboveX, &aboveY));
    }
    EXPECT_EQ(rowsBeyondScrollRange(), beyond);
    EXPECT_GT(InkRows(), 10);
    return top;
  };
  const int secondLine = 600'001;
  int top = expectViewOnCountedRows("after the paste");
  ASSERT_GT(top, secondLine);

  // The view shows the end of the second line; the first one grows.
  buffer->insert(1000, chunk.c_str());
  text.insert(1000, chunk);
  EXPECT_EQ(expectViewOnCountedRows("a large insert in a line above the view"),
            top + static_cast<int>(chunk.size()));
  buffer->remove(1000, 1000 + static_cast<int>(chunk.size()));
  text.erase(1000, chunk.size());
  EXPECT_EQ(expectViewOnCountedRows("a large removal in a line above the view"), top);

  // The view shows the top; the second line grows, then the first.
  Keys({"ctrl+Home"});
  buffer->insert(buffer->length(), chunk.c_str());
  text += chunk;
  EXPECT_EQ(expectViewOnCountedRows("a large insert in a line below the view"), 0);
  buffer->insert(10, chunk.c_str());
  text.insert(10, chunk);
  EXPECT_EQ(expectViewOnCountedRows("a large insert in the line in view"), 0);

  // Back at the end, most of the line in view goes, and its rows with it.
  Keys({"ctrl+End"});
  top = expectViewOnCountedRows("at the end");
  const int cut = buffer->length() - 700'000;
  buffer->remove(cut, cut + 690'000);
  text.erase(static_cast<std::size_t>(cut), 690'000);
  EXPECT_LT(expectViewOnCountedRows("a large removal in the line in view"), top);
  EXPECT_EQ(editor->insert_position(), buffer->length());

  ClickConvert();
  text = Expected(text);
  expectViewOnCountedRows("Convert");
  Click(InEditor);
  Keys({"ctrl+End", "ctrl+z"});
  text = BufferText(buffer);
  ASSERT_LT(text.size(), Expected("").size() + buffer->length());
  expectViewOnCountedRows("undo of the Convert");
}

TEST_F(LargeInputTest, HundredPressesGrowTheTextByTheRulesAndMemoryStaysLevel) {
  auto growth = [](const std::string& text) { return Expected("").size() + ExpectedGrowth(text); };
  std::size_t levels[2] = {};
  for (int round = 0; round < 2; ++round) {
    app->codeBuffer->text("a<b");
    std::string before = BufferText(app->codeBuffer);
    for (int press = 0; press < 100; ++press) {
      X(KeysCommand({"alt+c"}, 0));
      WaitForLengthOtherThan(before.size());
      const std::string after = BufferText(app->codeBuffer);
      ASSERT_EQ(after.size(), before.size() + growth(before)) << "press " << press + 1;
      if (round == 0 && press == 99) {
        EXPECT_TRUE(ReadClipboard() == after);
      }
      before = after;
    }
    app->codeBuffer->text("a<b");
    Settle();
    levels[round] = HeapInUse();
  }
  // A second round of presses leaves no more memory in use than the first.
  EXPECT_LE(levels[1], levels[0] + (256u << 10)) << levels[0] << " then " << levels[1];
}

TEST_F(LargeInputTest, UndoAfterConvertBringsBackTheCodeAsItWas) {
  const std::string typed = "if (a < b && c) {\nx = y / 2;\n}";
  Type(typed);
  ASSERT_EQ(BufferText(app->codeBuffer), typed);
  ClickConvert();
  ASSERT_EQ(BufferText(app->codeBuffer), Expected(typed));
  Keys({"ctrl+z"});
  EXPECT_EQ(BufferText(app->codeBuffer), typed);

  // Typing more, pasting and converting twice: undo goes back one press.
  Keys({"End"});
  Type(" // done");
  OfferOnClipboard("\n<pasted & kept>");
  PasteAndWait(typed.size() + 8 + 16);
  const std::string code = typed + " // done\n<pasted & kept>";
  ASSERT_EQ(BufferText(app->codeBuffer), code);
  ClickConvert();
  ClickConvert();
  Keys({"ctrl+z"});
  EXPECT_EQ(BufferText(app->codeBuffer), Expected(code));
}

TEST(LargeInputProcess, ClosingTheWindowWithALargeTextEndsWithStatusZero) {
  const std::string code = CodeOfSize(10'000'000);
  RunProcess({"xclip", "-i", "-selection", "clipboard"}, code);
  const pid_t pid = StartProcess({VORNFLTK_EXE});
  const std::string found =
      RunProcess({"xdotool", "search", "--sync", "--class", "VORNFLTK"}).output;
  const std::string window = found.substr(0, found.find('\n'));
  RunProcess({"xdotool", "windowfocus", "--sync", window});
  RunProcess(ClickCommand(window, InEditor));
  RunProcess(KeysCommand({"ctrl+v"}, 0));
  // Nothing outside the process tells when the paste has arrived; it takes
  // well under a second here.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  RunProcess(ClickCommand(window, OnConvert));
  const std::size_t expected = Expected(code).size();
  std::size_t copied = 0;
  for (const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
       copied != expected && Clock::now() < end;)
    copied = RunProcess({"xclip", "-o", "-selection", "clipboard"}).output.size();
  ASSERT_EQ(copied, expected);
  SendCloseRequest(std::stoul(window));
  EXPECT_EQ(WaitForExit(pid, 60), 0);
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
  for (const Clock::time_point end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(100)))
    if (VisibleWindows().size() == count)
      return true;
  return false;
}

// Address space the process has mapped, in bytes.
std::size_t MappedBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0)
      return std::stoul(line.substr(7)) << 10;
  return 0;
}

// Under a memory limit (set on the running program, as `ulimit -v` would
// before it starts), a Convert of 50 MB of code that cannot have the memory
// for its result leaves the code and the clipboard as they were, says so and
// goes on running; once the memory is there, the same code converts.
TEST(LargeInputProcess, ConvertWithoutTheMemoryForItChangesNothingAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps far more address space than any limit allows";
#endif
  auto run = [](const std::vector<std::string>& argv, const std::string& input = {}) {
    const ProcessResult r = RunProcess(argv, input, {}, 120);
    EXPECT_EQ(r.exitStatus, 0) << argv[0] << " " << argv[1];
    return r.output;
  };
  const pid_t pid = StartProcess({VORNFLTK_EXE});
  const std::string found = run({"xdotool", "search", "--sync", "--class", "VORNFLTK"});
  const std::string window = found.substr(0, found.find('\n'));
  run({"xdotool", "windowfocus", "--sync", window});

  // One typed line, doubled twenty times by copy and paste inside the editor.
  const std::string line = "    if (a < b && c > d) { x = y / 2; } // note";
  std::string code = line + "\n";
  std::vector<std::string> keys = {"Return"};
  for (int i = 0; i < 20; ++i) {
    code += code;
    keys.insert(keys.end(), {"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"});
  }
  keys.insert(keys.end(), {"ctrl+a", "ctrl+c"});
  run(TypeCommand(line, 10));
  run(KeysCommand(keys, 30));
  // Answered once the keys before it have been handled.
  ASSERT_TRUE(run({"xclip", "-o", "-selection", "clipboard"}) == code);

  const std::string before = "on the clipboard before Convert";
  run({"xclip", "-i", "-selection", "clipboard"}, before);
  // Room for the result alone, not for the editor's copies besides it.
  const std::size_t limit = MappedBytes(pid) + 2 * code.size();
  run({"prlimit", "--pid", std::to_string(pid), "--as=" + std::to_string(limit) + ":unlimited"});
  run(KeysCommand({"alt+c"}, 0));
  ASSERT_TRUE(WaitForWindowCount(2)) << "no message";
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the program ended";
  EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), before);
  for (const std::string& id : VisibleWindows())
    if (id != window) {
      run({"xdotool", "windowfocus", "--sync", id});
      run(KeysCommand({"Return"}, 0));
    }
  ASSERT_TRUE(WaitForWindowCount(1));

  run({"prlimit", "--pid", std::to_string(pid), "--as=unlimited:unlimited"});
  run({"xdotool", "windowfocus", "--sync", window});
  run(KeysCommand({"alt+c"}, 0));
  // xclip still owns the clipboard until the program has converted.
  std::string converted = before;
  for (const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
       converted == before && Clock::now() < end;)
    converted = run({"xclip", "-o", "-selection", "clipboard"});
  const std::string expected = Expected(code);
  EXPECT_EQ(converted.size(), expected.size());
  EXPECT_TRUE(converted == expected);
  SendCloseRequest(std::stoul(window));
  EXPECT_EQ(WaitForExit(pid, 60), 0);
}

} // namespace
