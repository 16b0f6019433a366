#pragma once

#include <FL/Fl_Text_Editor.H>

// The program's text editor: FLTK's, with two changes that keep a wrapped
// line of megabytes cheap to show (see LongLines.h for when the editor
// wraps). Character widths are measured once per font and size instead of
// once per use, and a resize keeps the view's top line where it is.
//
// Why the resize: FLTK remembers the top line last asked for by scroll() and
// goes back to it on every resize, but moving the cursor scrolls without
// updating it. Going back means counting the wrapped rows of the line from
// its start, twice, which for a long line costs more than anything else a
// resize does, and it jumps the view away from the cursor.
class CodeEditor : public Fl_Text_Editor {
public:
  CodeEditor(int x, int y, int w, int h);
  void resize(int x, int y, int w, int h) override;
};
