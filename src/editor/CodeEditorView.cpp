#include "CodeEditor.h"

#include "StoredText.h"
#include "WrapLayout.h"

#include <algorithm>

// Placing the view while the editor wraps, where FLTK's resize() (1.3) or
// recalc_display() (1.4) and scroll_() would put it, its rows found in the
// index instead of counted from the start of their line.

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

void CodeEditor::LayOutNow() {
  recalc_display();
}
#else
void CodeEditor::resize(int x, int y, int w, int h) {
  LayOut({this->x(), this->y(), this->w(), this->h()}, {x, y, w, h});
}

void CodeEditor::LayOutAsFltkDoes(const Geometry& to) {
  Fl_Text_Editor::resize(to.x, to.y, to.w, to.h);
}

void CodeEditor::LayOutNow() {
  resize(x(), y(), w(), h());
}
#endif

// FLTK lays out the rows in view from the top row it has, and reaches any
// other by walking from the start of its line. So it lays them out from the
// text's start, which costs it a few rows, and the view then goes where FLTK
// would have put it: to the top row asked for (FLTK's scroll()), kept full,
// and following the cursor where asked (show_insert_position()) or where
// the cursor was in view of an editor that got shorter.
void CodeEditor::LayOut(const Geometry& from, const Geometry& to) {
  TakeOverBufferCallbacks();
  if (!Indexed()) {
    LayOutAsFltkDoes(to);
    laidOut = to;
    return;
  }
  int cursorX = 0, cursorY = 0;
  const bool showCursor = display_insert_position_hint ||
                          (!(from == to) && position_to_xy(insert_position(), &cursorX, &cursorY));
  const int top = mTopLineNumHint - 1;
  const bool asked = mTopLineNumHint != mTopLineNum;
  mFirstChar = 0;
  mTopLineNum = mTopLineNumHint = 1;
  display_insert_position_hint = 0;
  LayOutAsFltkDoes(to);
  laidOut = to;
  Place(top, asked, showCursor);
}

// The view at row `top` (from 0), as FLTK's resize() (1.3) or
// recalc_display() (1.4) ends (src/Fl_Text_Display.cxx): a top row asked
// for is kept within what scroll_() allows; a text that fits is shown from
// its start; the view moves up while the row above its last one is empty;
// it follows the cursor as display_insert() does; and it is scrolled across
// no further than its longest row.
void CodeEditor::Place(int top, bool asked, bool showCursor) {
  if (asked)
    top = ScrollableTop(top);
  if (mNBufferLines + FltkFitSlack < mNVisibleLines)
    top = 0;
  SetTop(std::max(top, 0));
  FillView();
  if (showCursor)
    ShowCursorRow();
  ScrollAcross(mHorizOffset);
  mTopLineNumHint = mTopLineNum;
  mHorizOffsetHint = mHorizOffset;
  if (maintaining_absolute_top_line_number())
    reset_absolute_top_line_number();
  update_v_scrollbar();
  update_h_scrollbar();
  damage(FL_DAMAGE_EXPOSE);
}

// The top row nearest `top` that FLTK's scroll_() allows: the last rows of
// the text fill the view but for its last two rows.
int CodeEditor::ScrollableTop(int top) const {
  return std::max(std::min(top, mNBufferLines + 2 - mNVisibleLines), 0);
}

void CodeEditor::SetTop(int top) {
  const RowIndex::Row row = rows.RowNumbered(*layout, TextPieces(StoredText(*buffer())), top);
  mFirstChar = row.start;
  mTopLineNum = row.number + 1;
  calc_line_starts(0, mNVisibleLines);
  calc_last_char();
}

// FLTK scrolls up a row at a time while the row above the last one in view
// is empty; each row up shows one more row of text.
void CodeEditor::FillView() {
  const int rowsShown = mNVisibleLines;
  int empty = 0;
  while (empty < rowsShown && mLineStarts[rowsShown - 1 - empty] == -1)
    ++empty;
  const int up = std::min(empty - 1, mTopLineNum - 1);
  if (up > 0)
    SetTop(mTopLineNum - 1 - up);
}

// What display_insert() does: a cursor above the view goes to its top row,
// one at or below the end of the row above the last goes to that row, and
// the view scrolls across to it.
void CodeEditor::ShowCursorRow() {
  const int rowsShown = mNVisibleLines;
  const int cursor = insert_position();
  const int top = mTopLineNum - 1;
  int newTop = top;
  if (cursor < mFirstChar) {
    newTop = RowOf(cursor).number;
  } else if (rowsShown >= 2 && mLineStarts[rowsShown - 2] != -1) {
    const int lastChar = line_end(mLineStarts[rowsShown - 2], true);
    if (cursor >= lastChar) {
      const int from = lastChar - (wrap_uses_character(mLastChar) ? 0 : 1);
      newTop = top + RowOf(cursor).number - RowOf(from).number;
    }
  }
  newTop = ScrollableTop(newTop);
  if (newTop != top)
    SetTop(newTop);
  int x = 0, y = 0;
  if (!position_to_xy(cursor, &x, &y))
    return;
  if (x > text_area.x + text_area.w)
    ScrollAcross(mHorizOffset + x - (text_area.x + text_area.w));
  else if (x < text_area.x)
    ScrollAcross(mHorizOffset + x - text_area.x);
}

// The horizontal part of FLTK's scroll_(): no further than the longest row.
void CodeEditor::ScrollAcross(int offset) {
  offset = std::max(std::min(offset, longest_vline() - text_area.w), 0);
  if (offset != mHorizOffset) {
    mHorizOffset = offset;
    damage(FL_DAMAGE_EXPOSE);
  }
}
