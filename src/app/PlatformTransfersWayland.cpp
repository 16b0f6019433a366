#include "PlatformTransfers.h"

#include "ClipboardHandover.h"
#include "CodeEditor.h"
#include "DisplayBackend.h"
#include "LargeSelection.h"
#include "PasteRoom.h"
#include "TransferNotice.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Editor.H>

#include <string>

// An FLTK with the Wayland and the X11 backends. On X11 (no compositor, or
// FLTK_BACKEND=x11) the program's X11 layer takes every transfer over, as
// with an FLTK for X11 alone. On Wayland FLTK's own transfers read and write
// the other program's pipe blocking, inside the event that asked
// (src/drivers/Wayland/fl_wayland_clipboard_dnd.cxx): a stalled or slow
// program holds the window, a dying one leaves a cut text in silence. None
// of them is left to FLTK there; what the program does not yet do itself
// on Wayland it refuses, and says so.
namespace {

bool onWayland = false;

const std::string AskForX11 = " Started with FLTK_BACKEND=x11 in its environment, the program "
                              "runs through X11, where it does.";

int RefusePaste(int, Fl_Text_Editor*) {
  TellUser("On Wayland the program cannot yet paste from the clipboard; nothing was pasted." +
           AskForX11);
  return 1;
}

void RefuseDrop(CodeEditor*) {
  TellUser("On Wayland the program cannot yet take a dropped text; nothing was inserted." +
           AskForX11);
}

void RefuseCopy() {
  TellUser("On Wayland the program cannot yet put a text on the clipboard; the clipboard was "
           "left as it is." +
           AskForX11);
}

} // namespace

void InstallTransfers(CodeEditor* editor) {
  onWayland = CurrentDisplayBackend() == DisplayBackend::Wayland;
  if (!onWayland) {
    InstallLargeSelectionTransfers({RoomForPaste, HasRoomToPaste, TellAboutTransfer});
    return;
  }
  // The keys FLTK binds to its paste (default_key_bindings in
  // src/Fl_Text_Editor.cxx), which the editor's menu runs too.
  editor->add_key_binding('v', FL_CTRL, RefusePaste);
  editor->add_key_binding(FL_Insert, FL_SHIFT, RefusePaste);
  editor->HandDropsTo(RefuseDrop);
  // A drag out of the editor would be served by FLTK's own data source.
  Fl::dnd_text_ops(0);
}

void KeepClipboardAfterExit() {
  if (!onWayland)
    HandClipboardToManager();
}

void PutOnClipboard(const char* text, std::size_t size) {
  if (!onWayland) {
    Fl::copy(text, static_cast<int>(size), 1, Fl::clipboard_plain_text);
    return;
  }
  RefuseCopy();
}

int CopyToClipboard(int key, Fl_Text_Editor* editor) {
  if (!onWayland)
    return Fl_Text_Editor::kf_copy(key, editor);
  if (editor->buffer() && editor->buffer()->selected())
    RefuseCopy();
  return 1;
}

int CutToClipboard(int key, Fl_Text_Editor* editor) {
  if (!onWayland)
    return Fl_Text_Editor::kf_cut(key, editor);
  // Cut without the copy would lose the text: it stays.
  if (editor->buffer() && editor->buffer()->selected())
    RefuseCopy();
  return 1;
}
