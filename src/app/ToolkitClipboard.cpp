#include "PlatformTransfers.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Editor.H>

// The clipboard's copy and cut as FLTK makes them: on Windows, which takes a
// text of any size in one piece, and on X11, where FLTK's copy hands the
// program's X11 layer the text it then serves.
void PutOnClipboard(const char* text, std::size_t size) {
  Fl::copy(text, static_cast<int>(size), 1, Fl::clipboard_plain_text);
}

int CopyToClipboard(int key, Fl_Text_Editor* editor) {
  return Fl_Text_Editor::kf_copy(key, editor);
}

int CutToClipboard(int key, Fl_Text_Editor* editor) {
  return Fl_Text_Editor::kf_cut(key, editor);
}
