// The editor with lines too long for FLTK's own drawing: wrapped while they
// last, the view and the cursor on rows the editor counts, through the real
// window and real input events.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "Expected.h"
#include "LongLines.h"
#include "Pixels.h"
#include "Process.h"
#include "SampleCode.h"
#include "WindowTest.h"
#include "XInput.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Valuator.H>
#include <FL/x.H>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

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

// The middle of a vertical scrollbar's knob, where FLTK draws it
// (Fl_Scrollbar::draw() and Fl_Slider::draw() in FLTK's src/): between the
// two arrows, as long as its share of the trough but no shorter than half
// the bar's width and one pixel. A press beside it would page instead, again
// and again while held.
int KnobMiddle(const Fl_Slider& bar) {
  const int y = bar.y() + Fl::box_dy(bar.box());
  const int w = bar.w() - Fl::box_dw(bar.box()), h = bar.h() - Fl::box_dh(bar.box());
  const int trough = h - 2 * w;
  const double range = bar.maximum() - bar.minimum();
  const double at = std::clamp(range != 0 ? (bar.value() - bar.minimum()) / range : 0.5, 0.0, 1.0);
  const int knob = std::max(static_cast<int>(bar.slider_size() * trough + .5), w / 2 + 1);
  return y + w + static_cast<int>(at * (trough - knob) + .5) + knob / 2;
}

class LongLinesTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    FocusEditor();
  }

  // Pixel rows of the editor's text area that hold dark (text) pixels, read
  // from the server as any screenshot would.
  int InkRows() {
    Fl::flush();
    XSync(fl_display, False);
    const Fl_Text_Editor* editor = app->codeEditor;
    const std::vector<int> dark =
        DarkPixelsPerRow(fl_xid(app->mainWindow), editor->x() + 4, editor->y() + 4,
                         editor->w() - 24, editor->h() - 24);
    // The text cursor alone is one pixel wide.
    return static_cast<int>(std::count_if(dark.begin(), dark.end(), [](int n) { return n > 1; }));
  }
};

TEST_F(LongLinesTest, VeryLongLinesAreWrappedWhileTheyLastAndNeverBlank) {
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
  Click(OnConvert);
  EXPECT_EQ(ReadClipboard(), ExpectedFragment("short<line>"));
}

TEST_F(LongLinesTest, ALongLineFollowsTheCursorWithItsRowsWhereTheEditorPutsThem) {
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

  RunOk({"xdotool", "windowsize", xid, "400", "500"});
  HandlePending();
  expectCursorShownOnItsRow("wider and taller");
  RunOk({"xdotool", "windowsize", xid, "300", "400"});
  HandlePending();
  expectCursorShownOnItsRow("back to the first size");

  Click(OnConvert);
  const std::string converted = ExpectedFragment(text);
  EXPECT_TRUE(BufferText(app->codeBuffer) == converted);
  EXPECT_TRUE(ReadClipboard() == converted);
  Click(InEditor);
  Keys({"ctrl+End", "z"});
  expectCursorShownOnItsRow("a letter after Convert");
  EXPECT_TRUE(BufferText(app->codeBuffer) == converted + "z");
}

TEST_F(LongLinesTest, LargeChangesOfLongLinesKeepTheViewOnRowsTheEditorCounts) {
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
    HandlePending();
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

  Click(OnConvert);
  text = ExpectedFragment(text);
  expectViewOnCountedRows("Convert");
  Click(InEditor);
  Keys({"ctrl+End", "ctrl+z"});
  text = BufferText(buffer);
  ASSERT_LT(text.size(), ExpectedFragment("").size() + buffer->length());
  expectViewOnCountedRows("undo of the Convert");
}

// FLTK's own editor, with where its view starts in reach.
class FltkEditor : public Fl_Text_Editor {
public:
  using Fl_Text_Editor::Fl_Text_Editor;
  int FirstChar() const { return mFirstChar; }
};

TEST_F(LongLinesTest, EveryMoveThroughALongLineLandsWhereFltksOwnEditorLandsIt) {
  std::string code = CodeOfSize(300'000);
  std::replace(code.begin(), code.end(), '\n', ' ');
  OfferOnClipboard(code);
  PasteAndWait(code.size());
  Fl_Text_Editor* editor = app->codeEditor;
  const Fl_Valuator* bar = VerticalScrollbar(editor);
  ASSERT_NE(bar, nullptr);

  // FLTK's editor beside it, in a window of the same size (the pointer's
  // events go to the window under it), the same place, font and rows: the
  // program's rows are a pixel narrower than its text area, with the
  // vertical scrollbar.
  Fl_Text_Buffer text;
  text.text(code.c_str());
  Fl_Double_Window window(app->mainWindow->x() + app->mainWindow->w() + 10, app->mainWindow->y(),
                          app->mainWindow->w(), app->mainWindow->h(), "FLTK's own");
  auto* fltk = new FltkEditor(editor->x(), editor->y(), editor->w(), editor->h());
  window.end();
  fltk->box(editor->box());
  fltk->textfont(editor->textfont());
  fltk->textsize(editor->textsize());
  fltk->buffer(&text);
  fltk->wrap_mode(Fl_Text_Display::WRAP_AT_PIXEL,
                  editor->w() - Fl::box_dw(editor->box()) - 6 - editor->scrollbar_width() - 1);
  window.show();
  HandlePending();
  const std::string fltkXid = std::to_string(fl_xid(&window));

  // FLTK's own count of every row gives the scrollbar's range, and its walk
  // from the text's start to the scrollbar's row the view's top row.
  const int beyond = RowsWithText(editor) - static_cast<int>(bar->maximum() - bar->minimum());
  auto topRowStart = [&] {
    return editor->skip_lines(0, static_cast<int>(bar->value()) - 1, true);
  };
  // FLTK 1.4 numbers rows by estimate, so its own editor lands elsewhere
  // after a jump by row number (the wheel, the scrollbar).
  constexpr bool FltkNumbersExactly = FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION < 4;

  // What of FLTK's own editor the program's must match after a move: all of
  // its view; the view where FLTK numbers its rows exactly, after a jump to
  // a row by its number (the wheel, the scrollbar); only the cursor; or
  // only the selection and the rows, after a move that depends on time.
  enum Match { View, ViewByRowNumber, Cursor, Rows };
  // Each move goes to both editors, FLTK's first, which may take a while.
  auto both = [&](const char* name, const std::function<void(const std::string&)>& move,
                  Match match = View) {
    SCOPED_TRACE(name);
    for (const std::string* id : {&fltkXid, static_cast<const std::string*>(&xid)}) {
      RunOk({"xdotool", "windowfocus", "--sync", *id});
      move(*id);
      // Every event of the move handled; the scrolls that run while a button
      // is held end with its release (Fl_Text_Display.cxx, Fl_Scrollbar.cxx).
      HandlePending();
    }
    EXPECT_TRUE(BufferText(app->codeBuffer) == BufferText(&text));
    const int top = topRowStart();
    int x = 0, y = 0;
    EXPECT_TRUE(editor->position_to_xy(top, &x, &y));
    if (top > 0) {
      EXPECT_FALSE(editor->position_to_xy(editor->rewind_lines(top, 1), &x, &y));
    }
    EXPECT_EQ(RowsWithText(editor) - static_cast<int>(bar->maximum() - bar->minimum()), beyond);
    if (match == Rows)
      return;
    int start = 0, end = 0, fltkStart = 0, fltkEnd = 0;
    EXPECT_EQ(app->codeBuffer->selection_position(&start, &end),
              text.selection_position(&fltkStart, &fltkEnd));
    EXPECT_EQ(start, fltkStart);
    EXPECT_EQ(end, fltkEnd);
    if (match == View || (match == ViewByRowNumber && FltkNumbersExactly)) {
      EXPECT_EQ(top, fltk->FirstChar());
    }
    if (match != ViewByRowNumber || FltkNumbersExactly) {
      EXPECT_EQ(editor->insert_position(), fltk->insert_position());
    }
  };
  auto keys = [](std::vector<std::string> pressed) {
    return [pressed](const std::string&) {
      if (!pressed.empty())
        SendKeys(pressed, 30);
    };
  };
  // A click's press and release are handled in one pass, once xdotool has
  // ended: FLTK does not handle events while it runs. A press on the
  // scrollbar's trough or arrow held past its first repeat (INITIALREPEAT,
  // 0.5 s, Fl_Scrollbar.cxx) steps once more, and a busy machine can hold
  // the release back that long.
  auto click = [](WindowPoint at, int button) {
    return [at, button](const std::string& id) {
      EXPECT_EQ(RunProcess(ClickCommand(id, at, button), {}, {}, 30).exitStatus, 0);
    };
  };
  const WindowPoint barTop{bar->x() + bar->w() / 2, bar->y() + bar->w() + 4};
  const WindowPoint barArrowDown{bar->x() + bar->w() / 2, bar->y() + bar->h() - bar->w() / 2};

  // Both views at a share of the line: the cursor is put there and shown,
  // where FLTK's own view may differ (its count of the rows between the
  // cursor and its view is one short at some places, and leaves the cursor
  // a row outside its view), then Page Up puts it on the top row of both.
  // The moves that leave the two views apart start both anew.
  auto startAt = [&](int percent) {
    both("Ctrl+Home", keys({"ctrl+Home"}));
    for (Fl_Text_Editor* e : {editor, static_cast<Fl_Text_Editor*>(fltk)}) {
      e->insert_position(static_cast<int>(code.size() * static_cast<std::size_t>(percent) / 100));
      e->show_insert_position();
    }
    both("the cursor shown a share into the line", keys({}), Cursor);
    int x = 0, y = 0;
    EXPECT_TRUE(editor->position_to_xy(editor->insert_position(), &x, &y));
    both("Page Up there", keys({"Prior"}));
  };
  startAt(40);
  both("Page Up", keys({"Prior"}));
  both("Up from the top row", keys({"Up", "Up", "Up"}));
  both("Page Down", keys({"Next"}));
  both("Down from the last rows", keys({"Down", "Down", "Down"}));
  both("Shift+Page Up", keys({"shift+Prior"}));
  both("a letter on the top row", keys({"Prior", "x"}));
  both("BackSpace and Delete", keys({"BackSpace", "BackSpace", "Delete"}));
  both("a notch of the wheel up", click(InEditor, 4), ViewByRowNumber);
  both("a notch down", click(InEditor, 5), ViewByRowNumber);
  both("a click above the scrollbar's knob", click(barTop, 1), ViewByRowNumber);
  both("the scrollbar's arrow down", click(barArrowDown, 1), ViewByRowNumber);
  const int beforeDrag = topRowStart();
  both(
      "dragging the scrollbar's knob",
      [&](const std::string& id) {
        const int knob = KnobMiddle(*static_cast<const Fl_Slider*>(bar));
        const std::string x = std::to_string(bar->x() + bar->w() / 2);
        const std::string y = std::to_string(knob);
        RunOk({"xdotool", "mousemove", "--window", id, x, y, "mousedown", "1", "sleep", "0.1"});
        for (int down : {10, 30, 60}) {
          RunOk({"xdotool", "mousemove", "--window", id, x, std::to_string(knob + down), "sleep",
                 "0.1"});
        }
        RunOk({"xdotool", "mouseup", "1"});
      },
      ViewByRowNumber);
  EXPECT_GT(topRowStart(), beforeDrag);
  both("a click in the view", click(InEditor, 1));
  both("Ctrl+Shift+End", keys({"ctrl+shift+End"}), Cursor);
  startAt(70);
  both("Shift+End", keys({"shift+End"}), Cursor);
  both("Shift+Home", keys({"shift+Home"}), Cursor);
  startAt(50);
  both("End of the line", keys({"End"}));
  // Home goes to the line's start with FLTK 1.3 (to the row's with 1.4),
  // where FLTK 1.3's own editor leaves the cursor a row above its view; the
  // program's shows it on its top row.
  both("Home", keys({"Home"}), Cursor);
  if (editor->insert_position() == 0) {
    EXPECT_EQ(topRowStart(), 0);
  }
  both("a letter after Home", keys({"y"}), Cursor);
  startAt(60);
  // Held above the view, a drag-selection scrolls up for as long as it is
  // held, at the timer's pace: no two editors scroll alike.
  both(
      "a drag-selection that scrolls up",
      [](const std::string& id) {
        RunOk({"xdotool",   "mousemove", "--window",  id,         "150", "200",
               "mousedown", "1",         "mousemove", "--window", id,    "150",
               "100",       "mousemove", "--window",  id,         "150", "20",
               "sleep",     "0.3",       "mouseup",   "1"});
      },
      Rows);
}

} // namespace
