#include "LargeSelection.h"

#include "PasteReceiver.h"
#include "ResultServer.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace {

int HandleXEvent(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  return ReceivePasteEvent(event) || ServeResultEvent(event);
}

} // namespace

void InstallLargeSelectionTransfers() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  Fl::add_system_handler(HandleXEvent, nullptr);
}

std::size_t SelectionOnePieceLimit() {
  fl_open_display();
  long units = XExtendedMaxRequestSize(fl_display);
  if (units == 0)
    units = XMaxRequestSize(fl_display);
  // A ChangeProperty request of the big-requests form spends 28 bytes on its
  // header; the rest of the request carries the text.
  return static_cast<std::size_t>(units) * 4 - 28;
}
