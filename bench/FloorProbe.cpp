// The floor under Convert: the same window size, an editor that takes the code
// by the same paste as the program's, and a button where Convert is. A click
// sets the editor's text to the fragment Convert would make, prepared before
// the click, and puts it on the clipboard through the same selection handling
// as the program. What is left is what FLTK and the X server cost for a text
// of that size, from the state a paste leaves the editor in.
//
//   vornfltk_floor_probe FRAGMENT_FILE

#include "LargeSelection.h"
#include "PasteRoom.h"
#include "TransferNotice.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Probe {
  Fl_Text_Buffer* buffer = nullptr;
  std::string fragment;
};

void SetAndCopy(Fl_Widget*, void* data) {
  Probe* probe = static_cast<Probe*>(data);
  probe->buffer->text(probe->fragment.c_str());
  Fl::copy(probe->fragment.data(), static_cast<int>(probe->fragment.size()), 1,
           Fl::clipboard_plain_text);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FRAGMENT_FILE\n", argv[0]);
    return 2;
  }
  Probe probe;
  probe.fragment = ReadFile(argv[1]);

  Fl_Window::default_xclass("VORNFLTK_FLOOR");
  Fl_Double_Window window(300, 400, "floor");
  Fl_Button button(5, 5, 80, 20, "Copy");
  button.callback(SetAndCopy, &probe);
  Fl_Text_Editor editor(5, 30, 290, 365);
  editor.textfont(FL_COURIER);
  editor.textsize(11);
  probe.buffer = new Fl_Text_Buffer();
  editor.buffer(probe.buffer);
  window.end();
  window.resizable(editor);
  window.show();
  InstallLargeSelectionTransfers({RoomForPaste, HasRoomToPaste, TellAboutTransfer});
  return Fl::run();
}
