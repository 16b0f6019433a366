#include "CodeEditor.h"

#include "CachedWidthDriver.h"
#include "EditorMenu.h"
#include "LongLines.h"
#include "StoredText.h"
#include "WrapLayout.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Enough for an editor made taller by a screen's height at once.
constexpr std::size_t RowsKeptAbove = 256;

// A change of fewer bytes costs FLTK's own handler little, even in a long
// line, since it counts rows only until they meet the rows in view again.
constexpr long long LargeChange = 64 << 10;

// What the display keeps in its cursor hint when there is none: NO_HINT,
// which Fl_Text_Display's constructor and buffer_modified_cb() set
// (src/Fl_Text_Display.cxx).
constexpr int NoCursorHint = -1;

// FLTK's space between the frame and the text, on the left and right:
// LEFT_MARGIN and RIGHT_MARGIN in src/Fl_Text_Display.cxx, taken off the text
// area in Fl_Text_Display::resize() (FLTK 1.3) and recalc_display() (1.4).
constexpr int TextMargins = 3 + 3;

} // namespace

// The starts of the rows that a walk down from the view's last row passes,
// by row number from the view's top row: the view's own rows, then the last
// `kept` rows of the walk.
class CodeEditor::WalkedRows {
public:
  WalkedRows(const int* view, int viewRows, int kept)
      : view(view), viewRows(viewRows), walked(static_cast<std::size_t>(kept)) {}
  int Kept() const { return static_cast<int>(walked.size()); }
  int Start(int row) const { return row < viewRows ? view[row] : walked[Slot(row)]; }
  void Add(int row, int start) { walked[Slot(row)] = start; }

private:
  std::size_t Slot(int row) const { return static_cast<std::size_t>(row) % walked.size(); }

  const int* view;
  int viewRows;
  std::vector<int> walked;
};

// The lines a change touches, in the text as it now reads: only their rows
// can differ.
struct CodeEditor::ChangedLines {
  int from = 0;            // the start of the first line
  int to = 0;              // the end of the last, after its line break
  int oldTo = 0;           // where that end was before the change
  bool whole = false;      // the lines are the whole text
  bool above = false;      // they lay wholly above the view's top row
  bool topChanged = false; // the view's top row lay among them
};

CodeEditor::CodeEditor(int x, int y, int w, int h)
    : Fl_Text_Editor(x, y, w, h), laidOut{x, y, w, h} {
  UseCachedWidths();
  remove_key_binding(FL_End, FL_CTRL);
  add_key_binding(FL_End, FL_CTRL, CtrlEnd);
}

CodeEditor::~CodeEditor() {
  // The display's destructor removes its callbacks and complains if they are
  // not there.
  if (takenOver && takenOver == buffer()) {
    takenOver->remove_modify_callback(BufferModified, this);
    takenOver->add_modify_callback(buffer_modified_cb, this);
    takenOver->add_predelete_callback(buffer_predelete_cb, this);
  }
}

// Attaching a buffer gives it the display's callbacks and then resizes the
// display, which is where this finds the new buffer. The display's handler
// was the last one added, so this one takes its place among the buffer's.
// (FLTK, letting go of a buffer, removes its own handler, misses it and says
// so; the program attaches its one buffer once.)
void CodeEditor::TakeOverBufferCallbacks() {
  if (takenOver == buffer())
    return;
  if (takenOver)
    takenOver->remove_modify_callback(BufferModified, this);
  takenOver = nullptr;
  if (!buffer() || mStyleBuffer)
    return;
  buffer()->remove_predelete_callback(buffer_predelete_cb, this);
  buffer()->remove_modify_callback(buffer_modified_cb, this);
  buffer()->add_modify_callback(BufferModified, this);
  takenOver = buffer();
  edited = false;
}

int CodeEditor::handle(int event) {
  if (EditorMenu::Asked(*this, event)) {
    RunKey(EditorMenu::Open(*this, CanUndo()));
    return 1;
  }
  return Fl_Text_Editor::handle(event);
}

// What the key does here, found as Fl_Text_Editor::handle_key (FLTK's
// src/Fl_Text_Editor.cxx) finds it: the global bindings first, then the
// editor's own.
void CodeEditor::RunKey(int shortcut) {
  const int key = shortcut & FL_KEY_MASK, state = shortcut & ~FL_KEY_MASK;
  Key_Func f = bound_key_function(key, state, global_key_bindings);
  if (!f)
    f = bound_key_function(key, state, key_bindings);
  if (f)
    f(key, this);
}

bool CodeEditor::CanUndo() const {
#if EDITOR_ON_FLTK_1_4
  return buffer() && buffer()->can_undo();
#else
  return edited && buffer() == takenOver;
#endif
}

WrapLayout CodeEditor::Layout() const {
  return WrapLayout::Of(*this, mWrapMarginPix != 0 ? mWrapMarginPix : text_area.w);
}

// Every change of the text, before the display sees it: the rows noted
// above the view no longer hold, the change may start or end wrapping, and
// then the display shows the change.
void CodeEditor::BufferModified(int pos, int inserted, int deleted, int restyled,
                                const char* deletedText, void* editor) {
  CodeEditor* self = static_cast<CodeEditor*>(editor);
  self->edited = self->edited || inserted > 0 || deleted > 0;
  self->rowsAboveTop = -1;
  self->WrapWhileLinesAreLong(pos, inserted, deleted);
  if (self->mContinuousWrap && !self->mStyleBuffer && self->mLineStarts &&
      self->mNVisibleLines > 0 && static_cast<long long>(inserted) + deleted >= LargeChange)
    self->ShowLargeChange(pos, inserted, deleted, deletedText);
  else
    buffer_modified_cb(pos, inserted, deleted, restyled, deletedText, editor);
}

void CodeEditor::WrapWhileLinesAreLong(int pos, int inserted, int deleted) {
  if (!LongLinesNeedWrapping || (inserted == 0 && deleted == 0))
    return;
  const Fl_Text_Buffer& text = *buffer();
  if (!wrapping) {
    // Only the lines around the change can have grown.
    if (HasLongLine(text, text.line_start(pos), text.line_end(pos + inserted)))
      Wrap(true);
  } else if (deleted > 0 && !HasLongLine(text, 0, text.length())) {
    Wrap(false);
  }
}

void CodeEditor::Wrap(bool on) {
  wrapping = on;
  if (on)
    wrap_mode(WRAP_AT_PIXEL, RowWidth());
  else
    wrap_mode(WRAP_NONE, 0);
  if (on && FltkEstimatesRows)
    CountRowsExactly();
}

// The rows of the whole text, and the top row's number, as FLTK 1.3's
// wrap_mode() counts them: every row.
void CodeEditor::CountRowsExactly() {
  const int length = buffer()->length();
  RowMarks marks(-1, mFirstChar, 1);
  const int breaks = Layout().CountBreaks(TextPieces(StoredText(*buffer())), marks);
  mNBufferLines = breaks + (marks.StartOf(breaks) < length ? 1 : 0);
  mTopLineNum = marks.RowsUpTo() + 1;
  mTopLineNumHint = mTopLineNum;
  reset_absolute_top_line_number();
}

// The rows are a pixel narrower than the text area is when wrapping starts,
// with the vertical scrollbar that so long a line brings, and keep that
// width. FLTK wraps at the bounds by counting every row of the whole text
// again whenever the text area's width changes, on each resize and each time
// a scrollbar comes or goes; a fixed width spares all of that, at the price
// of rows that no longer match the window once it has been resized. FLTK
// adds a horizontal scrollbar unless the rows are narrower than the text
// area, hence the pixel: that scrollbar would cost a row of text, and give
// it back on the first resize wider, which makes FLTK fill the new row by
// counting rows from the line's start.
int CodeEditor::RowWidth() const {
  const int width = w() - Fl::box_dw(box()) - TextMargins - scrollbar_width() - 1;
  return width > 1 ? width : 1;
}

// What FLTK's handler does for a change of wrapped text, with the rows of the
// changed lines laid out once by WrapLayout. The view keeps its top row
// where the change leaves it alone; where the change takes it, the view
// keeps its row number, as FLTK's does, and shows no empty rows at its
// bottom while rows of the change lie above it.
void CodeEditor::ShowLargeChange(int pos, int inserted, int deleted, const char* deletedText) {
  const WrapLayout layout = Layout();
  const TextPieces now(StoredText(*buffer()));
  const ChangedLines lines = LinesOfChange(now, pos, inserted, deleted);

  int rowOfFrom = 1;
  const int oldBreaks = lines.whole ? 0
                                    : CountRowsBefore(layout, now, lines, pos, inserted,
                                                      deletedText, deleted, &rowOfFrom);

  // A view the change takes keeps its row number; its bottom may then show
  // the text's end, and rows above it must fill the view.
  RowMarks marks(lines.topChanged ? mTopLineNum - rowOfFrom : -1, -1, 2 * mNVisibleLines + 2);
  const int breaks = layout.CountBreaks(now.Range(lines.from, lines.to), marks);
  // A whole-text count is FLTK's own: every break, and a last row with text.
  if (lines.whole)
    mNBufferLines = breaks + (marks.StartOf(breaks) < now.size() ? 1 : 0);
  else
    mNBufferLines += breaks - oldBreaks;

  const int delta = inserted - deleted;
  if (lines.above)
    MoveViewBelowChange(delta, breaks - oldBreaks);
  else if (lines.from <= mLastChar)
    PlaceViewInChange(lines, rowOfFrom, breaks, marks);
  // Without this the resize below would scroll back to the old row number.
  mTopLineNumHint = mTopLineNum;

  MoveCursorThroughChange(pos, deleted, delta);
  if (maintaining_absolute_top_line_number())
    reset_absolute_top_line_number();

  // With wrapping on, laying the display out again redraws all of it.
  resize(x(), y(), w(), h());
}

CodeEditor::ChangedLines CodeEditor::LinesOfChange(const TextPieces& now, int pos, int inserted,
                                                   int deleted) const {
  const int length = now.size();
  const int oldLength = length - inserted + deleted;
  ChangedLines lines;
  lines.from = now.FindBackward('\n', 0, pos) + 1;
  const int lineBreak = now.Find('\n', pos + inserted);
  lines.to = lineBreak < 0 ? length : lineBreak + 1;
  lines.oldTo = lines.to - inserted + deleted;
  lines.whole = lines.from == 0 && lines.to == length;
  lines.above = lines.oldTo <= mFirstChar && lines.oldTo < oldLength;
  lines.topChanged = !lines.above && mFirstChar >= lines.from;
  return lines;
}

// The row breaks of the changed lines as they read before the change, put
// together from the text around the change and the replaced text; where the
// view's top row stood among them, `*rowOfFrom` is the row number their
// first row had.
int CodeEditor::CountRowsBefore(const WrapLayout& layout, const TextPieces& now,
                                const ChangedLines& lines, int pos, int inserted,
                                const char* deletedText, int deleted, int* rowOfFrom) const {
  TextPieces before = now.Range(lines.from, pos);
  if (deletedText)
    before.Append({deletedText, static_cast<std::size_t>(deleted)});
  before.Append(now.Range(pos + inserted, lines.to));
  RowMarks marks(-1, lines.topChanged ? mFirstChar - lines.from : -1, 1);
  const int breaks = layout.CountBreaks(before, marks);
  if (lines.topChanged)
    *rowOfFrom = std::max(1, mTopLineNum - marks.RowsUpTo());
  return breaks;
}

// The view shows the same rows as before, each `delta` bytes further on and
// `rowDelta` rows further down the text.
void CodeEditor::MoveViewBelowChange(int delta, int rowDelta) {
  mFirstChar += delta;
  mLastChar += delta;
  for (int i = 0; i < mNVisibleLines; ++i) {
    if (mLineStarts[i] != -1)
      mLineStarts[i] += delta;
  }
  mTopLineNum += rowDelta;
}

// The change reaches into the view. Where it took the view's top row, the
// view keeps its row number among the changed lines' `breaks` rows, and moves
// up by the rows it would show empty while rows of the change lie above it.
void CodeEditor::PlaceViewInChange(const ChangedLines& lines, int rowOfFrom, int breaks,
                                   const RowMarks& marks) {
  const int rows = mNVisibleLines;
  if (lines.topChanged) {
    const int row = std::clamp(mTopLineNum - rowOfFrom, 0, breaks);
    mFirstChar = lines.from + marks.StartOf(row);
    mTopLineNum = rowOfFrom + row;
  }
  calc_line_starts(0, rows);
  calc_last_char();
  int empty = 0;
  while (empty < rows && mLineStarts[rows - 1 - empty] == -1)
    ++empty;
  const int up = lines.topChanged ? std::min(empty - 1, mTopLineNum - rowOfFrom) : 0;
  const int start = up > 0 ? marks.StartOf(mTopLineNum - rowOfFrom - up) : -1;
  if (start >= 0) {
    mTopLineNum -= up;
    mFirstChar = lines.from + start;
    calc_line_starts(0, rows);
    calc_last_char();
  }
}

// The cursor goes where FLTK's handler puts it: to the position asked for
// with the change, or with the text it stood behind.
void CodeEditor::MoveCursorThroughChange(int pos, int deleted, int delta) {
  mCursorPreferredXPos = -1;
  if (mCursorToHint != NoCursorHint) {
    mCursorPos = mCursorToHint;
    mCursorToHint = NoCursorHint;
  } else if (mCursorPos > pos) {
    mCursorPos = mCursorPos < pos + deleted ? pos : mCursorPos + delta;
  }
}

// FLTK 1.3 lays the display out in resize(), from the geometry it still has
// to the one it is given; FLTK 1.4 in recalc_display(), from the geometry of
// the last layout to the one it has by then (FltkGeneration.h).
#if EDITOR_ON_FLTK_1_4
void CodeEditor::resize(int x, int y, int w, int h) {
  Fl_Text_Editor::resize(x, y, w, h);
}

void CodeEditor::display_needs_recalc() {
  TakeOverBufferCallbacks();
  Fl_Text_Editor::display_needs_recalc();
}

void CodeEditor::recalc_display() {
  LayOut(laidOut, {x(), y(), w(), h()});
}

void CodeEditor::LayOutAsFltkDoes(const Geometry&) {
  Fl_Text_Editor::recalc_display();
}
#else
void CodeEditor::resize(int x, int y, int w, int h) {
  LayOut({this->x(), this->y(), this->w(), this->h()}, {x, y, w, h});
}

void CodeEditor::LayOutAsFltkDoes(const Geometry& to) {
  Fl_Text_Editor::resize(to.x, to.y, to.w, to.h);
}
#endif

void CodeEditor::LayOut(const Geometry& from, const Geometry& to) {
  TakeOverBufferCallbacks();
  // show_insert_position() asks for the view to follow the cursor through a
  // layout at the same size.
  const bool sameSize = from == to;
  if (display_insert_position_hint && mContinuousWrap && buffer() && sameSize && FollowCursorDown())
    display_insert_position_hint = 0;
  // A cursor in view stays in view when the editor gets shorter.
  int cursorX = 0, cursorY = 0;
  const bool cursorShown = !sameSize && mContinuousWrap && buffer() &&
                           position_to_xy(insert_position(), &cursorX, &cursorY);
  if (!sameSize && to.h > from.h && mContinuousWrap && buffer())
    ShowRowsAbove((to.h - from.h) / (mMaxsize > 0 ? mMaxsize : 1) + 1);
  LayOutAsFltkDoes(to);
  laidOut = to;
  if (cursorShown && FollowCursorDown())
    update_v_scrollbar();
}

// What FLTK's Ctrl+End does, but the view reaches the end through
// FollowCursorDown instead of counting every row of the text from its start.
int CodeEditor::CtrlEnd(int, Fl_Text_Editor* editor) {
  CodeEditor* self = static_cast<CodeEditor*>(editor);
  if (!self->buffer()->selected())
    self->dragPos = self->insert_position();
  self->buffer()->unselect();
  Fl::copy("", 0, 0);
  self->insert_position(self->buffer()->length());
  self->show_insert_position();
  return 1;
}

// Brings the cursor into view when it lies at or below the last row shown,
// putting it on the row above the last as FLTK does. Returns false, leaving
// the view to FLTK, for a cursor above the view.
bool CodeEditor::FollowCursorDown() {
  const int rows = mNVisibleLines;
  const int cursor = insert_position();
  if (rows < 3 || cursor < mFirstChar)
    return false;
  // Rows left empty show that the text's end is in view.
  if (mLineStarts[rows - 1] == -1 || cursor < mLineStarts[rows - 1])
    return true;
  WalkedRows walked(mLineStarts, rows, rows + static_cast<int>(RowsKeptAbove));
  const int cursorRow = WalkDownTo(cursor, walked);
  if (cursorRow > rows - 2)
    ScrollDown(cursorRow - (rows - 2), cursorRow, walked);
  return true;
}

// Lays out rows from the view's last one down to the row that holds
// `cursor`, and returns that row's number.
int CodeEditor::WalkDownTo(int cursor, WalkedRows& walked) const {
  const WrapLayout layout = Layout();
  const TextPieces text(StoredText(*buffer()));
  const int length = buffer()->length();
  int row = mNVisibleLines - 1;
  for (;;) {
    const int start = walked.Start(row);
    int end = 0;
    const int next = layout.NextRow(text, start, &end);
    if (next <= start || cursor < next || next >= length) {
      // After a final line break the text's end is a row of its own.
      if (cursor == length && end < length && next >= length && start < length)
        walked.Add(++row, length);
      return row;
    }
    walked.Add(++row, next);
  }
}

// Moves the view's top down by `top` rows, to a row the walk to `lastRow`
// passed, and notes the rows it passed above the new top for ShowRowsAbove,
// joined to those noted before when they meet.
void CodeEditor::ScrollDown(int top, int lastRow, const WalkedRows& walked) {
  std::vector<int> above;
  for (int r = top - 1; r >= 0 && r > lastRow - walked.Kept() && above.size() < RowsKeptAbove; --r)
    above.push_back(walked.Start(r));
  if (above.size() < RowsKeptAbove && above.size() == static_cast<std::size_t>(top) &&
      rowsAboveTop == mFirstChar)
    above.insert(above.end(), rowsAbove.begin(),
                 rowsAbove.begin() + static_cast<std::ptrdiff_t>(
                                         std::min(rowsAbove.size(), RowsKeptAbove - above.size())));

  mFirstChar = walked.Start(top);
  mTopLineNum += top;
  mTopLineNumHint = mTopLineNum;
  calc_line_starts(0, mNVisibleLines);
  calc_last_char();
  damage(FL_DAMAGE_EXPOSE);

  rowsAbove.swap(above);
  rowsAboveTop = mFirstChar;
}

// A taller editor whose view shows the text's end would have FLTK fill the
// new rows by scrolling up a row at a time, each costing a count from the
// line's start; the view moves up by those rows first, where they are known.
void CodeEditor::ShowRowsAbove(int extra) {
  const int rows = mNVisibleLines;
  if (rows < 1 || mLastChar < buffer()->length() || rowsAboveTop != mFirstChar)
    return;
  const int up = std::min(extra, static_cast<int>(rowsAbove.size()));
  if (up <= 0)
    return;
  mFirstChar = rowsAbove[static_cast<std::size_t>(up - 1)];
  mTopLineNum -= up;
  mTopLineNumHint = mTopLineNum;
  rowsAbove.erase(rowsAbove.begin(), rowsAbove.begin() + up);
  rowsAboveTop = mFirstChar;
  calc_line_starts(0, rows);
  calc_last_char();
}
