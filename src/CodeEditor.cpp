#include "CodeEditor.h"

#include "CachedWidthDriver.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Enough for an editor made taller by a screen's height at once.
constexpr std::size_t RowsKeptAbove = 256;

} // namespace

CodeEditor::CodeEditor(int x, int y, int w, int h) : Fl_Text_Editor(x, y, w, h) {
  UseCachedWidths();
  remove_key_binding(FL_End, FL_CTRL);
  add_key_binding(FL_End, FL_CTRL, CtrlEnd);
}

CodeEditor::~CodeEditor() {
  if (watched && watched == buffer())
    watched->remove_modify_callback(ForgetRows, this);
  // The display's destructor removes its callback and complains if it is
  // not there.
  if (measuredAfterwards && measuredAfterwards == buffer())
    measuredAfterwards->add_predelete_callback(buffer_predelete_cb, this);
}

// Attaching a buffer gives it the display's callbacks and then resizes the
// display, which is where this finds the new buffer.
void CodeEditor::MeasureDeletedRowsAfterwards() {
  if (!buffer() || measuredAfterwards == buffer() || mStyleBuffer)
    return;
  buffer()->remove_predelete_callback(buffer_predelete_cb, this);
  measuredAfterwards = buffer();
}

void CodeEditor::ForgetRows(int, int, int, int, const char*, void* editor) {
  static_cast<CodeEditor*>(editor)->rowsAboveTop = -1;
}

void CodeEditor::resize(int x, int y, int w, int h) {
  MeasureDeletedRowsAfterwards();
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
  const int kept = rows + RowsKeptAbove;
  std::vector<int> walked(static_cast<std::size_t>(kept));
  auto at = [&](int row) -> int& { return walked[static_cast<std::size_t>(row % kept)]; };
  auto start = [&](int row) { return row < rows ? mLineStarts[row] : at(row); };
  int row = rows - 1;
  at(row) = mLineStarts[row];
  for (;;) {
    int end = 0, next = 0;
    find_line_end(at(row), true, &end, &next);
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
