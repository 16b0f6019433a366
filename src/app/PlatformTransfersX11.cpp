#include "PlatformTransfers.h"

#include "ClipboardHandover.h"
#include "LargeSelection.h"
#include "PasteRoom.h"
#include "TransferNotice.h"

// An FLTK with X11 alone: the program's X11 layer takes every transfer over
// from FLTK's, and FLTK's copy gives it the text to serve.
void InstallTransfers(CodeEditor*) {
  InstallLargeSelectionTransfers({RoomForPaste, HasRoomToPaste, TellAboutTransfer});
}

void KeepClipboardAfterExit() {
  HandClipboardToManager();
}
