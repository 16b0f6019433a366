#include "CodeEditor.h"

#include "CachedWidthDriver.h"
#include "EditorMenu.h"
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

// What the display keeps in its cursor hint when there is none.
constexpr int NoCursorHint = -1;

} // namespace

CodeEditor::CodeEditor(int x, int y, int w, int h) : Fl_Text_Editor(x, y, w, h) {
  UseCachedWidths();
  remove_key_binding(FL_End, FL_CTRL);
  add_key_binding(FL_End, FL_CTRL, CtrlEnd);
}

CodeEditor::~CodeEditor() {
  if (watched && watched == buffer())
    watched->remove_modify_callback(ForgetRows, this);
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
#if FL_API_VERSION >= 10400
  return buffer() && buffer()->can_undo();
#else
  return edited && buffer() == takenOver;
#endif
}

WrapLayout CodeEditor::Layout() const {
  return WrapLayout::Of(*this, mWrapMarginPix != 0 ? mWrapMarginPix : text_area.w);
}

void CodeEditor::BufferModified(int pos, int inserted, int deleted, int restyled,
                                const char* deletedText, void* editor) {
  CodeEditor* self = static_cast<CodeEditor*>(editor);
  self->edited = self->edited || inserted > 0 || deleted > 0;
  if (self->mContinuousWrap && !self->mStyleBuffer && self->mLineStarts &&
      self->mNVisibleLines > 0 && static_cast<long long>(inserted) + deleted >= LargeChange)
    self->ShowLargeChange(pos, inserted, deleted, deletedText);
  else
    buffer_modified_cb(pos, inserted, deleted, restyled, deletedText, editor);
}

// What FLTK's handler does for a change of wrapped text, with the rows of the
// changed lines laid out once by WrapLayout. The view keeps its top row
// where the change leaves it alone; where the change takes it, the view
// keeps its row number, as FLTK's does, and shows no empty rows at its
// bottom while rows of the change lie above it.
void CodeEditor::ShowLargeChange(int pos, int inserted, int deleted, const char* deletedText) {
  const Fl_Text_Buffer& text = *buffer();
  const int length = text.length();
  const int oldLength = length - inserted + deleted;
  const WrapLayout layout = Layout();
  const TextPieces now(StoredText(text));

  // Only the rows of the lines the change touches can differ.
  const int from = now.FindBackward('\n', 0, pos) + 1;
  const int lineBreak = now.Find('\n', pos + inserted);
  const int to = lineBreak < 0 ? length : lineBreak + 1;
  const int oldTo = to - inserted + deleted;
  const bool whole = from == 0 && to == length;
  const bool above = oldTo <= mFirstChar && oldTo < oldLength;
  const bool topChanged = !above && mFirstChar >= from;
  const int rowsInView = mNVisibleLines;

  // The same lines as they read before the change, and where the view's
  // top row stands among them.
  int oldBreaks = 0;
  int rowOfFrom = 1;
  if (!whole) {
    TextPieces before = now.Range(from, pos);
    if (deletedText)
      before.Append({deletedText, static_cast<std::size_t>(deleted)});
    before.Append(now.Range(pos + inserted, to));
    RowMarks marks(-1, topChanged ? mFirstChar - from : -1, 1);
    oldBreaks = layout.CountBreaks(before, marks);
    if (topChanged)
      rowOfFrom = std::max(1, mTopLineNum - marks.RowsUpTo());
  }

  // A view the change takes keeps its row number; its bottom may then show
  // the text's end, and rows above it must fill the view.
  RowMarks marks(topChanged ? mTopLineNum - rowOfFrom : -1, -1, 2 * rowsInView + 2);
  const int breaks = layout.CountBreaks(now.Range(from, to), marks);
  // A whole-text count is FLTK's own: every break, and a last row with text.
  if (whole)
    mNBufferLines = breaks + (marks.StartOf(breaks) < length ? 1 : 0);
  else
    mNBufferLines += breaks - oldBreaks;

  const int delta = inserted - deleted;
  if (above) {
    mFirstChar += delta;
    mLastChar += delta;
    for (int i = 0; i < rowsInView; ++i) {
      if (mLineStarts[i] != -1)
        mLineStarts[i] += delta;
    }
    mTopLineNum += breaks - oldBreaks;
  } else if (from <= mLastChar) {
    if (topChanged) {
      const int row = std::clamp(mTopLineNum - rowOfFrom, 0, breaks);
      mFirstChar = from + marks.StartOf(row);
      mTopLineNum = rowOfFrom + row;
    }
    calc_line_starts(0, rowsInView);
    calc_last_char();
    int empty = 0;
    while (empty < rowsInView && mLineStarts[rowsInView - 1 - empty] == -1)
      ++empty;
    const int up = topChanged ? std::min(empty - 1, mTopLineNum - rowOfFrom) : 0;
    const int start = up > 0 ? marks.StartOf(mTopLineNum - rowOfFrom - up) : -1;
    if (start >= 0) {
      mTopLineNum -= up;
      mFirstChar = from + start;
      calc_line_starts(0, rowsInView);
      calc_last_char();
    }
  }
  // Without this the resize below would scroll back to the old row number.
  mTopLineNumHint = mTopLineNum;

  mCursorPreferredXPos = -1;
  if (mCursorToHint != NoCursorHint) {
    mCursorPos = mCursorToHint;
    mCursorToHint = NoCursorHint;
  } else if (mCursorPos > pos) {
    mCursorPos = mCursorPos < pos + deleted ? pos : mCursorPos + delta;
  }
  if (maintaining_absolute_top_line_number())
    reset_absolute_top_line_number();

  // With wrapping on, the display's resize redraws all of it.
  resize(x(), y(), w(), h());
}

void CodeEditor::ForgetRows(int, int, int, int, const char*, void* editor) {
  static_cast<CodeEditor*>(editor)->rowsAboveTop = -1;
}

void CodeEditor::resize(int x, int y, int w, int h) {
  TakeOverBufferCallbacks();
  // show_insert_position() asks for the view to follow the cursor through a
  // resize to the same size.
  const bool sameSize = x == this->x() && y == this->y() && w == this->w() && h == this->h();
  if (display_insert_position_hint && mContinuousWrap && buffer() && sameSize && FollowCursorDown())
    display_insert_position_hint = 0;
  // A cursor in view stays in view when the editor gets shorter.
  int cursorX = 0, cursorY = 0;
  const bool cursorShown = !sameSize && mContinuousWrap && buffer() &&
                           position_to_xy(insert_position(), &cursorX, &cursorY);
  if (!sameSize && h > this->h() && mContinuousWrap && buffer())
    ShowRowsAbove((h - this->h()) / (mMaxsize > 0 ? mMaxsize : 1) + 1);
  Fl_Text_Editor::resize(x, y, w, h);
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
  const int length = buffer()->length();
  if (rows < 3 || cursor < mFirstChar)
    return false;
  // Rows left empty show that the text's end is in view.
  if (mLineStarts[rows - 1] == -1 || cursor < mLineStarts[rows - 1])
    return true;

  // Starts of the rows passed, by row number from the top row: those of the
  // view, then the last `kept` of the walk.
  const WrapLayout layout = Layout();
  const TextPieces text(StoredText(*buffer()));
  const int kept = rows + RowsKeptAbove;
  std::vector<int> walked(static_cast<std::size_t>(kept));
  auto at = [&](int row) -> int& { return walked[static_cast<std::size_t>(row % kept)]; };
  auto start = [&](int row) { return row < rows ? mLineStarts[row] : at(row); };
  int row = rows - 1;
  at(row) = mLineStarts[row];
  for (;;) {
    int end = 0;
    const int next = layout.NextRow(text, at(row), &end);
    if (next <= at(row) || cursor < next || next >= length) {
      // After a final line break the text's end is a row of its own.
      if (cursor == length && end < length && next >= length && at(row) < length) {
        ++row;
        at(row) = length;
      }
      break;
    }
    ++row;
    at(row) = next;
  }
  if (row <= rows - 2)
    return true;
  const int top = row - (rows - 2);

  std::vector<int> above;
  for (int r = top - 1; r >= 0 && r > row - kept && above.size() < RowsKeptAbove; --r)
    above.push_back(start(r));
  if (above.size() < RowsKeptAbove && above.size() == static_cast<std::size_t>(top) &&
      rowsAboveTop == mFirstChar)
    above.insert(above.end(), rowsAbove.begin(),
                 rowsAbove.begin() + static_cast<std::ptrdiff_t>(
                                         std::min(rowsAbove.size(), RowsKeptAbove - above.size())));

  mFirstChar = start(top);
  mTopLineNum += top;
  mTopLineNumHint = mTopLineNum;
  calc_line_starts(0, rows);
  calc_last_char();
  damage(FL_DAMAGE_EXPOSE);

  rowsAbove.swap(above);
  rowsAboveTop = mFirstChar;
  if (watched != buffer()) {
    if (watched)
      watched->remove_modify_callback(ForgetRows, this);
    watched = buffer();
    watched->add_modify_callback(ForgetRows, this);
  }
  return true;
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
