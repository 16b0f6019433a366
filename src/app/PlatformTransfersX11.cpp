#include "PlatformTransfers.h"

#include "ClipboardHandover.h"
#include "LargeSelection.h"
#include "PasteRoom.h"
#include "TransferNotice.h"

void InstallTransfers() {
  InstallLargeSelectionTransfers({RoomForPaste, HasRoomToPaste, TellAboutTransfer});
}

void KeepClipboardAfterExit() {
  HandClipboardToManager();
}
