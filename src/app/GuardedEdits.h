#pragma once

class CodeEditor;
class Fl_Text_Editor;

// FLTK 1.3's editor copies, cuts, selects all (which copies to the
// selection), copies what a Shift move or the mouse selects to the primary
// selection, removes a selection (Delete, BackSpace, a key typed over it)
// and undoes with memory it takes without checking that it got it: with too
// little, the program ends and the user's text with it. These take the
// editor's keys for those edits, and its guards of the selection, and do
// each only when the memory is there; otherwise nothing changes (but for a
// selection made and not copied) and the user is told.
void GuardMemoryHungryEdits(CodeEditor* editor);

// The same edits, for a menu to call as the keys do.
int GuardedCopy(int key, Fl_Text_Editor* editor);
int GuardedCut(int key, Fl_Text_Editor* editor);
int GuardedSelectAll(int key, Fl_Text_Editor* editor);
int GuardedUndo(int key, Fl_Text_Editor* editor);
