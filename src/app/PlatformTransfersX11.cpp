#include "PlatformTransfers.h"

#include "ClipboardHandover.h"
#include "LargeSelection.h"
#include "PasteRoom.h"
#include "TransferNotice.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Editor.H>

// An FLTK with X11 alone: the program's X11 layer takes every transfer over
// from FLTK's, and FLTK's copy gives it the text to serve.
void InstallTransfers(CodeEditor*) {
  InstallLargeSelectionTransfers({RoomForPaste, HasRoomToPaste, TellAboutTransfer});
}

void KeepClipboardAfterExit() {
  HandClipboardToManager();
}

void PutOnClipboard(const char* text, std::size_t size) {
  Fl::copy(text, static_cast<int>(size), 1, Fl::clipboard_plain_text);
}

int CopyToClipboard(int key, Fl_Text_Editor* editor) {
  return Fl_Text_Editor::kf_copy(key, editor);
}

int CutToClipboard(int key, Fl_Text_Editor* editor) {
  return Fl_Text_Editor::kf_cut(key, editor);
}
