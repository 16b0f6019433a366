#include "CodeEditor.h"

#include "CachedWidthDriver.h"
#include "EditorMenu.h"
#include "LongLines.h"
#include "StoredText.h"
#include "WrapLayout.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// What the display keeps in its cursor hint when there is none: NO_HINT,
// which Fl_Text_Display's constructor and buffer_modified_cb() set
// (src/Fl_Text_Display.cxx).
constexpr int NoCursorHint = -1;

// FLTK's space between the frame and the text, on the left and right:
// LEFT_MARGIN and RIGHT_MARGIN in src/Fl_Text_Display.cxx, taken off the text
// area in Fl_Text_Display::resize() (FLTK 1.3) and recalc_display() (1.4).
constexpr int TextMargins = 3 + 3;

// The start of the line that holds `from` and the end (before its line
// break) of the line that holds `to`, found with memchr, where the buffer's
// own line_start() and line_end() look at one character at a time.
struct Lines {
  int start, end;
};
Lines LinesAround(const TextPieces& text, int from, int to) {
  const int lineBreak = text.Find('\n', to);
  return {text.FindBackward('\n', 0, from) + 1, lineBreak < 0 ? text.size() : lineBreak};
}

// Whether the key function `f`, run for `key`, takes the selection away
// before it inserts (kill_selection() in FLTK's src/Fl_Text_Editor.cxx).
// The default function inserts only a tab or a printable ASCII character
// (Fl_Text_Editor::kf_default()); other text comes through Fl::compose().
bool RemovesSelection(Fl_Text_Editor::Key_Func f, int key) {
  using Editor = Fl_Text_Editor;
  if (f == Editor::kf_default)
    return key == '\t' || (key >= ' ' && key < 127);
  return f == Editor::kf_delete || f == Editor::kf_backspace || f == Editor::kf_enter ||
         f == Editor::kf_paste;
}

} // namespace

CodeEditor::CodeEditor(int x, int y, int w, int h)
    : Fl_Text_Editor(x, y, w, h), laidOut{x, y, w, h} {
  UseCachedWidths();
  remove_key_binding(FL_End, FL_CTRL);
  add_key_binding(FL_End, FL_CTRL, CtrlEnd);
  remove_key_binding(FL_End, FL_CTRL | FL_SHIFT);
  add_key_binding(FL_End, FL_CTRL | FL_SHIFT, CtrlShiftEnd);
  for (const int key : {FL_Up, FL_Down, FL_Page_Up, FL_Page_Down}) {
    remove_key_binding(key, 0);
    add_key_binding(key, 0, MoveKey);
    remove_key_binding(key, FL_SHIFT);
    add_key_binding(key, FL_SHIFT, ShiftMoveKey);
  }
  for (const int key : {FL_Home, FL_End}) {
    remove_key_binding(key, 0);
    add_key_binding(key, 0, HomeEndKey);
    remove_key_binding(key, FL_SHIFT);
    add_key_binding(key, FL_SHIFT, ShiftHomeEndKey);
  }
  for (const int key : {FL_Left, FL_Right}) {
    remove_key_binding(key, FL_SHIFT);
    add_key_binding(key, FL_SHIFT, ShiftMove);
  }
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
  switch (event) {
  case FL_KEYBOARD:
    if (KeyWouldRemoveSelection() && !guards.mayRemove(SelectedBytes()))
      return 1;
    break;
  case FL_PASTE:
    // FLTK's paste takes the selection away before it inserts.
    if (guards.mayRemove && buffer() && Fl::event_text() && buffer()->selected() &&
        !guards.mayRemove(SelectedBytes()))
      return 1;
    break;
  case FL_DRAG:
    // A drag from inside the selection hands its text to the drop target;
    // FLTK copies it to do so (Fl_Text_Display::handle(), FL_DRAG, and
    // FLTK 1.4 to the primary selection). Where that copy cannot be had,
    // nothing is dragged.
    if (guards.mayCopyToPrimary && buffer() && dragType == DRAG_START_DND &&
        !Fl::event_is_click() && Fl::dnd_text_ops() && !guards.mayCopyToPrimary(SelectedBytes())) {
      dragType = DRAG_NONE;
      return 1;
    }
    break;
  case FL_RELEASE:
    return Release();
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
  if (f && MayRemoveSelectionFor(f, key))
    f(key, this);
}

void CodeEditor::GuardSelection(const SelectionGuards& with) {
  guards = with;
}

std::size_t CodeEditor::SelectedBytes() const {
  int start = 0, end = 0;
  return buffer() && buffer()->selection_position(&start, &end)
             ? static_cast<std::size_t>(end - start)
             : 0;
}

// False where `f` would remove the selection and its guard says no.
bool CodeEditor::MayRemoveSelectionFor(Key_Func f, int key) {
  return !guards.mayRemove || !buffer() || !buffer()->selected() || !RemovesSelection(f, key) ||
         guards.mayRemove(SelectedBytes());
}

// Whether the key being handled takes the selection away, found as
// Fl_Text_Editor::handle_key() finds what to do: text to insert, which
// Fl::compose() reports first, then the key's function, then the default
// function for a key without modifiers.
bool CodeEditor::KeyWouldRemoveSelection() {
  if (!guards.mayRemove || !buffer() || !buffer()->selected())
    return false;
  // Fl::compose() hands over and clears the length of a composition under
  // way; FLTK asks it again for the same key.
  const int composing = Fl::compose_state;
  int del = 0;
  const bool text = Fl::compose(del) != 0;
  Fl::compose_state = composing;
  if (text)
    return true;
  int key = Fl::event_key();
  const int state = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
  Key_Func f = bound_key_function(key, state, global_key_bindings);
  if (!f)
    f = bound_key_function(key, state, key_bindings);
  if (!f && !state) {
    f = default_key_function_;
    key = static_cast<unsigned char>(Fl::event_text()[0]);
  }
  return f && RemovesSelection(f, key);
}

// FLTK's release of the mouse button (Fl_Text_Display::handle(), FL_RELEASE)
// ends a click, a drag or a Shift+click: a click inside the selection drops
// it; a third click selects its line; and whatever is selected then goes to
// the primary selection. Where the memory for that copy cannot be had, the
// release does the rest without it.
int CodeEditor::Release() {
  const bool inText =
      dragging || Fl::event_inside(text_area.x, text_area.y, text_area.w, text_area.h);
  if (!guards.mayCopyToPrimary || !buffer() || !inText)
    return Fl_Text_Editor::handle(FL_RELEASE);
  Fl_Text_Selection& selection = *buffer()->primary_selection();
  if (Fl::event_is_click() && !Fl::event_clicks() && selection.includes(dragPos) &&
      !(Fl::event_state() & FL_SHIFT))
    return Fl_Text_Editor::handle(FL_RELEASE);
  const bool line = Fl::event_clicks() == DRAG_LINE && Fl::event_button() == FL_LEFT_MOUSE;
  int start = 0, end = 0;
  if (line) {
    const Lines around = LinesAround(TextPieces(StoredText(*buffer())), dragPos, dragPos);
    start = around.start;
    end = buffer()->next_char(around.end);
  } else if (!buffer()->selection_position(&start, &end)) {
    return Fl_Text_Editor::handle(FL_RELEASE);
  }
  if (guards.mayCopyToPrimary(static_cast<std::size_t>(end - start)))
    return Fl_Text_Editor::handle(FL_RELEASE);
  if (line) {
    buffer()->select(start, end);
    dragPos = line_start(dragPos);
    dragType = DRAG_CHAR;
    return 1;
  }
  // With the selection hidden for that moment, FLTK finds nothing to copy.
  selection.selected(false);
  const int handled = Fl_Text_Editor::handle(FL_RELEASE);
  selection.selected(true);
  return handled;
}

// A Shift move's selection goes to the primary selection, unless its guard
// finds no memory for the copy.
void CodeEditor::CopySelectionToPrimary() {
  if (guards.mayCopyToPrimary && buffer()->selected() && !guards.mayCopyToPrimary(SelectedBytes()))
    return;
  if (char* selected = buffer()->selection_text()) {
    Fl::copy(selected, static_cast<int>(std::strlen(selected)), 0);
    std::free(selected);
  }
}

bool CodeEditor::CanUndo() const {
#if EDITOR_ON_FLTK_1_4
  return buffer() && buffer()->can_undo();
#else
  return edited && buffer() == takenOver;
#endif
}

bool CodeEditor::Indexed() const {
  return wrapping && layout && buffer() == takenOver && !mStyleBuffer && mNVisibleLines > 0;
}

RowIndex::Row CodeEditor::RowOf(int pos) const {
  return rows.RowOf(*layout, TextPieces(StoredText(*buffer())), pos);
}

// Every change of the text, before the display sees it. While the editor
// wraps, the change is shown here; the change may also start or end
// wrapping.
void CodeEditor::BufferModified(int pos, int inserted, int deleted, int restyled,
                                const char* deletedText, void* editor) {
  CodeEditor* self = static_cast<CodeEditor*>(editor);
  const bool changed = inserted > 0 || deleted > 0;
  self->edited = self->edited || changed;
  if (!changed) {
    // A selection that comes or goes leaves every row where it was; FLTK's
    // handler would count them from the start of the line first.
    if (self->Indexed())
      self->redisplay_range(pos, pos + restyled);
    else
      buffer_modified_cb(pos, inserted, deleted, restyled, deletedText, editor);
    return;
  }
  const bool longLines = LongLinesNeedWrapping && self->LinesAreLongAfter(pos, inserted, deleted);
  if (self->wrapping && longLines && self->Indexed()) {
    self->ShowChange(pos, inserted, deleted, deletedText);
  } else if (!self->wrapping && longLines) {
    self->StartWrapping(pos, inserted, deleted);
  } else {
    if (self->wrapping && !longLines)
      self->StopWrapping();
    buffer_modified_cb(pos, inserted, deleted, restyled, deletedText, editor);
  }
}

// Whether the text holds a line too long to draw once the change is in.
bool CodeEditor::LinesAreLongAfter(int pos, int inserted, int deleted) const {
  const Fl_Text_Buffer& text = *buffer();
  // Only the lines around the change can have grown.
  const Lines changed = LinesAround(TextPieces(StoredText(text)), pos, pos + inserted);
  if (!wrapping)
    return HasLongLine(text, changed.start, changed.end);
  if (deleted == 0)
    return true;
  // Every byte of a line is a column or more, so a line of more bytes than
  // the limit is long, whatever it holds.
  return changed.end - changed.start > LongLineColumns || HasLongLine(text, 0, text.length());
}

// Wraps the text as FLTK's wrap_mode() does, and shows a change the view
// has not yet seen: every row laid out once into the index, the view's top
// at the row of the line it showed at its top.
void CodeEditor::StartWrapping(int pos, int inserted, int deleted) {
  const int delta = inserted - deleted;
  int first = mFirstChar;
  if (first > pos)
    first = first >= pos + deleted ? first + delta : pos;
  first = LinesAround(TextPieces(StoredText(*buffer())), first, first).start;
  MoveCursorThroughChange(pos, deleted, delta);

  wrapping = true;
  mContinuousWrap = 1;
  mWrapMarginPix = RowWidth();
  layout.emplace(WrapLayout::Of(*this, mWrapMarginPix));
  rows.Build(*layout, TextPieces(StoredText(*buffer())));
  mNBufferLines = rows.RowsWithText();
  mTopLineNum = mTopLineNumHint = RowOf(first).number + 1;
  LayOutNow();
}

void CodeEditor::StopWrapping() {
  wrapping = false;
  layout.reset();
  rows.Clear();
  wrap_mode(WRAP_NONE, 0);
}

// The rows are a pixel narrower than the text area is when wrapping starts,
// with the vertical scrollbar that so long a line brings, and keep that
// width. FLTK wraps at the bounds by counting every row of the whole text
// again whenever the text area's width changes, on each resize and each time
// a scrollbar comes or goes; a fixed width spares all of that, at the price
// of rows that no longer match the window once it has been resized. FLTK
// adds a horizontal scrollbar unless the rows are narrower than the text
// area, hence the pixel: that scrollbar would cost a row of text, and give
// it back on the first resize wider.
int CodeEditor::RowWidth() const {
  const int width = w() - Fl::box_dw(box()) - TextMargins - scrollbar_width() - 1;
  return width > 1 ? width : 1;
}

// What FLTK's handler does for a change of wrapped text, with only the rows
// the change moved laid out again. The view keeps its top row where the
// change leaves it alone; where the change takes it, the view keeps its row
// number, as FLTK's does.
void CodeEditor::ShowChange(int pos, int inserted, int deleted, const char* deletedText) {
  const int top = mTopLineNum - 1, first = mFirstChar;
  const RowIndex::Change change =
      rows.Update(*layout, TextPieces(StoredText(*buffer())), pos, inserted, deleted, deletedText);
  mNBufferLines = rows.RowsWithText();
  int newTop = top;
  if (first >= change.oldTo.start)
    newTop = top + change.newTo.number - change.oldTo.number;
  else if (first > change.from.start)
    newTop = std::clamp(top, change.from.number, change.newTo.number);
  MoveCursorThroughChange(pos, deleted, inserted - deleted);
  mTopLineNum = mTopLineNumHint = newTop + 1;
  LayOutNow();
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

// What FLTK's Ctrl+End does, but the view reaches the end through the
// index instead of counting every row of the text from its start.
int CodeEditor::CtrlEnd(int, Fl_Text_Editor* editor) {
  static_cast<CodeEditor*>(editor)->MoveCursorTo(editor->buffer()->length(), false);
  return 1;
}

// What FLTK's Ctrl+Shift+End does (Fl_Text_Editor::kf_c_s_move()): Ctrl+End
// that selects from where the cursor was.
int CodeEditor::CtrlShiftEnd(int, Fl_Text_Editor* editor) {
  static_cast<CodeEditor*>(editor)->MoveCursorTo(editor->buffer()->length(), true);
  return 1;
}

// A move of the cursor as FLTK's key functions make one (kf_move(),
// kf_shift_move() and kf_ctrl_move() in src/Fl_Text_Editor.cxx): a selection
// starts where the cursor was, and a move without Shift ends it; the view
// shows the cursor; and a Shift move's selection goes to the primary
// selection.
void CodeEditor::MoveCursorTo(int pos, bool select) {
  if (!buffer()->selected())
    dragPos = insert_position();
  buffer()->unselect();
  Fl::copy("", 0, 0);
  insert_position(pos);
  show_insert_position();
  if (!select)
    return;
  fl_text_drag_me(insert_position(), this);
  CopySelectionToPrimary();
}

int CodeEditor::HomeEndKey(int key, Fl_Text_Editor* editor) {
  return static_cast<CodeEditor*>(editor)->GoHomeOrEnd(key, false);
}

int CodeEditor::ShiftHomeEndKey(int key, Fl_Text_Editor* editor) {
  return static_cast<CodeEditor*>(editor)->GoHomeOrEnd(key, true);
}

// What FLTK's Home and End do (Fl_Text_Editor::kf_move()), with the ends
// found without a walk: FLTK 1.3 goes to the ends of the line, which it finds
// a character at a time, and FLTK 1.4 to the ends of the row, which it finds
// by walking the line from its start (FltkGeneration.h).
int CodeEditor::GoHomeOrEnd(int key, bool select) {
  if (!Indexed())
    return select ? ShiftMove(key, this) : kf_move(key, this);
  const int cursor = insert_position();
  int to = 0;
  if (FltkHomeAndEndKeepToTheRow) {
    const int rowStart = RowOf(cursor).start;
    to = key == FL_Home ? rowStart : line_end(rowStart, true);
  } else {
    const Lines line = LinesAround(TextPieces(StoredText(*buffer())), cursor, cursor);
    to = key == FL_Home ? line.start : line.end;
  }
  MoveCursorTo(to, select);
  return 1;
}

int CodeEditor::MoveKey(int key, Fl_Text_Editor* editor) {
  return static_cast<CodeEditor*>(editor)->MoveThroughRows(key, kf_move);
}

int CodeEditor::ShiftMoveKey(int key, Fl_Text_Editor* editor) {
  return static_cast<CodeEditor*>(editor)->MoveThroughRows(key, ShiftMove);
}

// What FLTK's Shift moves do (Fl_Text_Editor::kf_shift_move()), with the
// copy to the primary selection guarded.
int CodeEditor::ShiftMove(int key, Fl_Text_Editor* editor) {
#if EDITOR_ON_FLTK_1_4
  fl_text_drag_prepare(-1, key, editor);
#endif
  kf_move(key, editor);
  fl_text_drag_me(editor->insert_position(), editor);
  static_cast<CodeEditor*>(editor)->CopySelectionToPrimary();
  return 1;
}

// FLTK moves the cursor up or down a row from the rows in view, and walks
// from the start of the line for a row out of view or above the first. So
// its move runs in a view that holds every row the cursor passes, and the
// view then goes where FLTK's would have gone from where it was.
int CodeEditor::MoveThroughRows(int key, Key_Func fltkMove) {
  if (!Indexed() || mNVisibleLines < 2)
    return fltkMove(key, this);
  const bool up = key == FL_Up || key == FL_Page_Up;
  const int span = key == FL_Page_Up || key == FL_Page_Down ? mNVisibleLines - 1 : 1;
  const int top = mTopLineNum - 1;
  const int cursorRow = RowOf(insert_position()).number;
  Place(up ? std::max(cursorRow - span, 0) : cursorRow, false, false);
  const int moved = fltkMove(key, this);
  Place(top, false, true);
  display_insert_position_hint = 0;
  return moved;
}
