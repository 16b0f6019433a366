#include "CodeEditor.h"

#include "CachedWidthDriver.h"
#include "EditorMenu.h"
#include "StoredText.h"
#include "WrapLayout.h"

#include <FL/Fl.H>

// The editor's construction, its handling of events with the guards on the
// selection, and what the other parts share. Taking the buffer's changes is
// in CodeEditorChanges.cpp, placing the view in CodeEditorView.cpp and the
// key moves in CodeEditorMoves.cpp.

namespace {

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
  case FL_DND_RELEASE:
    // Refused, the toolkit drops the drop without reading its text
    // (data_device_handle_drop() in FLTK's
    // src/drivers/Wayland/fl_wayland_clipboard_dnd.cxx).
    if (takeDrop) {
      takeDrop(this);
      return 0;
    }
    break;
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

void CodeEditor::HandDropsTo(void (*take)(CodeEditor* editor)) {
  takeDrop = take;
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
    const Lines around = LinesAround(dragPos, dragPos);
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

// The start of the line that holds `from` and the end (before its line
// break) of the line that holds `to`, found with memchr, where the buffer's
// own line_start() and line_end() look at one character at a time.
CodeEditor::Lines CodeEditor::LinesAround(int from, int to) const {
  const TextPieces text(StoredText(*buffer()));
  const int lineBreak = text.Find('\n', to);
  return {text.FindBackward('\n', 0, from) + 1, lineBreak < 0 ? text.size() : lineBreak};
}
