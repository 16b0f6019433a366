/*
 * Puts a memory check in front of the editor's copy, cut, select all, undo and, on FLTK 1.4, redo.
 * Each key function measures the buffer, asks the matching check, and then either runs the real
 * edit or tells the user and returns 1, so that the key counts as handled and is not passed on.
 * Undo and redo also need the longest length seen, which a modify callback keeps up to date and
 * the guarded buffers share.
 */
#include "GuardedEdits.h"

#include "CodeEditor.h"
#include "FltkGeneration.h"
#include "MemoryHeadroom.h"
#include "PlatformTransfers.h"
#include "TransferNotice.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <algorithm>
#include <cstddef>

namespace {

// The longest text any guarded buffer has held: an undo restores text the
// buffer once held, and FLTK keeps how much to itself.
std::size_t longest = 0;

// Runs after a change, when the new length plus the bytes deleted equals the old length plus the
// bytes inserted, so the sum covers the text both before and after. Replacing 10 of 100 bytes by 3
// leaves 93, and 93 + 10 notes 103, no less than the 100 held before.
void note_length_cb(int, int, int deleted, int, const char*, void* buffer) {
  const int length = static_cast<Fl_Text_Buffer*>(buffer)->length();
  longest = std::max(longest, static_cast<std::size_t>(length) + static_cast<std::size_t>(deleted));
}

std::size_t Selected(Fl_Text_Buffer* buffer) {
  int start = 0, end = 0;
  return buffer->selection_position(&start, &end) ? static_cast<std::size_t>(end - start) : 0;
}

std::size_t Length(Fl_Text_Buffer* buffer) {
  return static_cast<std::size_t>(buffer->length());
}

bool MayCopyToPrimary(std::size_t bytes) {
  if (HasRoomToCopy(bytes))
    return true;
  TellUser("There is not enough memory to copy the selected text to the selection; it was "
           "selected but not copied.");
  return false;
}

bool MayRemove(std::size_t bytes) {
  if (HasRoomToRemove(bytes))
    return true;
  TellUser("There is not enough memory to remove the selected text; the text was left as it is.");
  return false;
}

} // namespace

int GuardedCopy(int key, Fl_Text_Editor* editor) {
  if (!editor->buffer() || HasRoomToCopy(Selected(editor->buffer())))
    return CopyToClipboard(key, editor);
  TellUser("There is not enough memory to copy the selected text; the clipboard was left as it "
           "is.");
  return 1;
}

// One check covers both halves of the cut, the copy and the removal, so a refusal comes before
// either has begun.
int GuardedCut(int key, Fl_Text_Editor* editor) {
  if (!editor->buffer() || HasRoomToCut(Selected(editor->buffer())))
    return CutToClipboard(key, editor);
  TellUser("There is not enough memory to cut the selected text; the text and the clipboard were "
           "left as they are.");
  return 1;
}

int GuardedSelectAll(int key, Fl_Text_Editor* editor) {
  // The whole text is about to be selected and copied, so the room is measured against the
  // buffer's length, not the present selection.
  if (!editor->buffer() || HasRoomToCopy(Length(editor->buffer())))
    return Fl_Text_Editor::kf_select_all(key, editor);
  // Selecting needs no memory; only the copy to the selection is left out.
  editor->buffer()->select(0, editor->buffer()->length());
  TellUser("There is not enough memory to copy all the text to the selection; it was selected "
           "but not copied.");
  return 1;
}

int GuardedUndo(int key, Fl_Text_Editor* editor) {
  if (!editor->buffer() || HasRoomToUndo(Length(editor->buffer()), longest))
    return Fl_Text_Editor::kf_undo(key, editor);
  TellUser("There is not enough memory to undo the last change; the text was left as it is.");
  return 1;
}

#if EDITOR_ON_FLTK_1_4
namespace {

int GuardedRedo(int key, Fl_Text_Editor* editor) {
  if (!editor->buffer() || HasRoomToUndo(Length(editor->buffer()), longest))
    return Fl_Text_Editor::kf_redo(key, editor);
  TellUser("There is not enough memory to redo the change; the text was left as it is.");
  return 1;
}

} // namespace
#endif

void GuardMemoryHungryEdits(CodeEditor* editor) {
  CodeEditor::SelectionGuards guards;
  guards.mayCopyToPrimary = MayCopyToPrimary;
  guards.mayRemove = MayRemove;
  editor->GuardSelection(guards);
  // The keys FLTK binds to these edits (default_key_bindings in
  // src/Fl_Text_Editor.cxx); the editor looks its own bindings up first.
  editor->add_key_binding('c', FL_CTRL, GuardedCopy);
  editor->add_key_binding(FL_Insert, FL_CTRL, GuardedCopy);
  editor->add_key_binding('x', FL_CTRL, GuardedCut);
  editor->add_key_binding(FL_Delete, FL_SHIFT, GuardedCut);
  editor->add_key_binding('a', FL_CTRL, GuardedSelectAll);
  editor->add_key_binding('z', FL_CTRL, GuardedUndo);
  editor->add_key_binding('/', FL_CTRL, GuardedUndo);
#if EDITOR_ON_FLTK_1_4
  editor->add_key_binding('z', FL_CTRL | FL_SHIFT, GuardedRedo);
  editor->add_key_binding('?', FL_CTRL, GuardedRedo);
#endif
  // Text already in the buffer arrived before the callback, so its length is counted here. A
  // buffer attached after this call is not watched.
  if (Fl_Text_Buffer* buffer = editor->buffer()) {
    longest = std::max(longest, Length(buffer));
    buffer->add_modify_callback(note_length_cb, buffer);
  }
}
