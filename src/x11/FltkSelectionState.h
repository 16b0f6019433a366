#pragma once

#include <FL/Fl.H>
#include <FL/x.H>

class Fl_Widget;

// FLTK 1.3's own selection state on X11, slot 0 for PRIMARY and 1 for
// CLIPBOARD: the text this program owns and the widget a paste goes to are
// kept nowhere else, and FLTK 1.3 is a finished series, so these names stay
// as they are.
extern char* fl_selection_buffer[2];
extern int fl_selection_length[2];
extern const char* fl_selection_type[2];
extern char fl_i_own_selection[2];
extern Window fl_message_window;
extern Fl_Widget* fl_selection_requestor;

// The program owns the selection of `slot` with a plain text of its own.
inline bool OwnsPlainText(int slot) {
  return fl_i_own_selection[slot] && fl_selection_type[slot] == Fl::clipboard_plain_text &&
         fl_selection_buffer[slot];
}
