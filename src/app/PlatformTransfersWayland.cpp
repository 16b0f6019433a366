#include "PlatformTransfers.h"

#include "ClipboardHandover.h"
#include "ClipboardPaste.h"
#include "ClipboardSource.h"
#include "CodeEditor.h"
#include "DisplayBackend.h"
#include "LargeSelection.h"
#include "PasteRoom.h"
#include "TransferNotice.h"
#include "WaylandSeat.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

// An FLTK with the Wayland and the X11 backends. On X11 (no compositor, or
// FLTK_BACKEND=x11) the program's X11 layer takes every transfer over, as
// with an FLTK for X11 alone. On Wayland FLTK's own transfers read and write
// the other program's pipe blocking, inside the event that asked
// (src/drivers/Wayland/fl_wayland_clipboard_dnd.cxx): a stalled or slow
// program holds the window, a dying one leaves a cut text in silence. None
// of them is left to FLTK there: the program serves its clipboard and reads
// pastes itself (src/wayland), and refuses a drop, saying so: it reads
// only the clipboard's offers, not a drag's.
namespace {

bool onWayland = false;

const std::string AskForX11 = " Started with FLTK_BACKEND=x11 in its environment, the program "
                              "runs through X11, where it does.";

void RefuseCopy() {
  TellUser("The compositor does not let the program put a text on the clipboard; the clipboard "
           "was left as it is." +
           AskForX11);
}

// The program's own text, pasted from the copy it serves, as FLTK pastes a
// text it holds itself (Fl_Wayland_Screen_Driver::paste()); another
// program's, read from it by the program (src/wayland).
int Paste(int, Fl_Text_Editor* editor) {
  const std::shared_ptr<const std::string> text = HeldClipboardText();
  if (!text) {
    PasteOthersText(editor, {RoomForPaste, HasRoomToPaste, TellAboutTransfer});
    return 1;
  }
  const std::size_t room = RoomForPaste(editor);
  if (text->size() > room) {
    TellAboutTransfer({TransferTrouble::TooLarge, false, room});
    return 1;
  }
  if (!HasRoomToPaste(editor, text->size())) {
    TellAboutTransfer({TransferTrouble::OutOfMemory, false, text->size()});
    return 1;
  }
  Fl::e_text = const_cast<char*>(text->data());
  Fl::e_length = static_cast<int>(text->size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  const int previous = Fl::e_number;
  editor->handle(Fl::e_number = FL_PASTE);
  Fl::e_number = previous;
  editor->show_insert_position();
  return 1;
}

void RefuseDrop(CodeEditor*) {
  TellUser("On a Wayland window the program does not take dropped text; nothing was inserted "
           "(paste it with Ctrl+V instead)." +
           AskForX11);
}

// Puts a copy of `text` on the clipboard; false, with the user told, where
// it cannot.
bool Offer(const char* text, std::size_t size) {
  std::shared_ptr<const std::string> copy;
  try {
    copy = std::make_shared<const std::string>(text, size);
  } catch (const std::bad_alloc&) {
    TellUser("There is not enough memory to put the text on the clipboard; the clipboard was left "
             "as it is.");
    return false;
  }
  if (OfferOnClipboard(std::move(copy)))
    return true;
  RefuseCopy();
  return false;
}

// Puts the editor's selection on the clipboard; false when there is none or
// it could not be put there.
bool CopySelection(Fl_Text_Editor* editor) {
  Fl_Text_Buffer* buffer = editor->buffer();
  int start = 0, end = 0;
  if (!buffer || !buffer->selection_position(&start, &end) || start == end)
    return false;
  char* selected = buffer->selection_text();
  const bool offered = Offer(selected, static_cast<std::size_t>(end - start));
  std::free(selected);
  return offered;
}

} // namespace

void InstallTransfers(CodeEditor* editor) {
  onWayland = CurrentDisplayBackend() == DisplayBackend::Wayland;
  if (!onWayland) {
    InstallLargeSelectionTransfers({RoomForPaste, HasRoomToPaste, TellAboutTransfer});
    return;
  }
  WaylandSeat::Start();
  // The keys FLTK binds to its paste (default_key_bindings in
  // src/Fl_Text_Editor.cxx), which the editor's menu runs too.
  editor->add_key_binding('v', FL_CTRL, Paste);
  editor->add_key_binding(FL_Insert, FL_SHIFT, Paste);
  editor->HandDropsTo(RefuseDrop);
  // A drag out of the editor would be served by FLTK's own data source.
  Fl::dnd_text_ops(0);
}

void KeepClipboardAfterExit() {
  if (!onWayland) {
    HandClipboardToManager();
    return;
  }
  // The text leaves the clipboard with the program; the readers under way
  // get it whole first, each as long as it keeps reading.
  while (ClipboardReaders() > 0)
    Fl::wait(1.0);
}

void PutOnClipboard(const char* text, std::size_t size) {
  if (!onWayland) {
    Fl::copy(text, static_cast<int>(size), 1, Fl::clipboard_plain_text);
    return;
  }
  Offer(text, size);
}

int CopyToClipboard(int key, Fl_Text_Editor* editor) {
  if (!onWayland)
    return Fl_Text_Editor::kf_copy(key, editor);
  CopySelection(editor);
  editor->show_insert_position();
  return 1;
}

int CutToClipboard(int key, Fl_Text_Editor* editor) {
  if (!onWayland)
    return Fl_Text_Editor::kf_cut(key, editor);
  // As FLTK's cut does it (kf_cut() and kill_selection() in
  // src/Fl_Text_Editor.cxx); a text that did not reach the clipboard stays.
  if (!CopySelection(editor))
    return 1;
  Fl_Text_Buffer* buffer = editor->buffer();
  editor->insert_position(buffer->primary_selection()->start());
  buffer->remove_selection();
  editor->set_changed();
  if (editor->when() & FL_WHEN_CHANGED)
    editor->do_callback(FL_REASON_CHANGED);
  return 1;
}
