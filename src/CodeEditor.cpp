#include "CodeEditor.h"

#include "CachedWidthDriver.h"

#include <FL/Fl.H>

#include <vector>

CodeEditor::CodeEditor(int x, int y, int w, int h) : Fl_Text_Editor(x, y, w, h) {
  UseCachedWidths();
  remove_key_binding(FL_End, FL_CTRL);
  add_key_binding(FL_End, FL_CTRL, CtrlEnd);
}

void CodeEditor::resize(int x, int y, int w, int h) {
  mTopLineNumHint = mTopLineNum;
  mHorizOffsetHint = mHorizOffset;
  // show_insert_position() asks for the view to follow the cursor through a
  // resize to the same size.
  const bool sameSize = x == this->x() && y == this->y() && w == this->w() && h == this->h();
  if (display_insert_position_hint && mContinuousWrap && buffer() && sameSize && FollowCursorDown())
    display_insert_position_hint = 0;
  // A cursor in view stays in view when the editor gets shorter.
  int cursorX = 0, cursorY = 0;
  const bool cursorShown = !sameSize && mContinuousWrap && buffer() &&
                           position_to_xy(insert_position(), &cursorX, &cursorY);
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
// the view to FLTK, where that is cheap anyway: a cursor above the view, or
// a view that is not full.
bool CodeEditor::FollowCursorDown() {
  const int rows = mNVisibleLines;
  const int cursor = insert_position();
  const int length = buffer()->length();
  if (rows < 3 || cursor < mFirstChar || mLineStarts[rows - 1] == -1)
    return false;
  if (cursor < mLineStarts[rows - 1])
    return true;

  // Starts of the last `rows` rows passed, by row number from the top row.
  std::vector<int> starts(static_cast<std::size_t>(rows));
  auto at = [&](int row) -> int& { return starts[static_cast<std::size_t>(row % rows)]; };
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
  mFirstChar = top <= rows - 1 ? mLineStarts[top] : at(top);
  mTopLineNum += top;
  mTopLineNumHint = mTopLineNum;
  calc_line_starts(0, rows);
  calc_last_char();
  damage(FL_DAMAGE_EXPOSE);
  return true;
}
