#include "LargeSelection.h"

#include "PasteReceiver.h"
#include "ResultServer.h"
#include "SelectionOwnership.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace {

// Looks for stalled transfers about once a second for as long as any
// transfer is under way.
void WatchForStalls_cb(void*) {
  const TransferClock::time_point now = TransferClock::now();
  const bool receiving = GiveUpStalledPaste(now);
  const bool serving = GiveUpStalledRequestors(now);
  if (receiving || serving)
    Fl::repeat_timeout(1.0, WatchForStalls_cb);
}

void WatchForStalls() {
  if (!Fl::has_timeout(WatchForStalls_cb))
    Fl::add_timeout(1.0, WatchForStalls_cb);
}

// Every transfer begins with an event that one of the two sides took, or
// with a paste the toolkit asked for while it handled an event.
int HandleXEvent(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (NoteOwnerChange(event))
    return 1;
  if (!ReceivePasteEvent(event) && !ServeResultEvent(event))
    return 0;
  WatchForStalls();
  return 1;
}

void LookForPasteRequests_cb(void*) {
  if (NoticePasteRequests())
    WatchForStalls();
}

} // namespace

void InstallLargeSelectionTransfers(const TransferHooks& hooks) {
  LendPasteHooks(hooks);
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  WatchSelectionOwners();
  Fl::add_system_handler(HandleXEvent, nullptr);
  Fl::add_check(LookForPasteRequests_cb);
}
