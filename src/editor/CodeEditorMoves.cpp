#include "CodeEditor.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The key moves the editor makes itself: Up, Down, Page Up and Page Down
// through rows in view, Home and End, Ctrl+End and Ctrl+Shift+End through the
// index, and the Shift moves, whose copy to the primary selection is guarded.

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
    const Lines line = LinesAround(cursor, cursor);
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
