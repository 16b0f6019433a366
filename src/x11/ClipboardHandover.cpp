#include "ClipboardHandover.h"

#include "FltkSelectionState.h"
#include "ResultServer.h"
#include "SelectionAtoms.h"
#include "TransferClock.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <vector>

namespace {

// A manager that is still at work takes its next step well within this.
constexpr std::chrono::milliseconds Patience(1000);
// However busy a manager keeps it, the process ends after this.
constexpr std::chrono::seconds Longest(30);

struct Handover {
  Atom manager;
  bool answered = false;
  TransferClock::time_point lastStep;
};

// The manager takes the text through the program's ordinary serving, which
// also answers its request for all the targets at once; every request and
// every piece taken counts as progress, and each goes on to be served.
int WatchManager_cb(void* native, void* data) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  Handover* const handover = static_cast<Handover*>(data);
  switch (event.type) {
  case SelectionNotify:
    if (event.xselection.requestor != fl_message_window ||
        event.xselection.selection != handover->manager)
      return 0;
    handover->answered = true;
    return 1;
  case SelectionRequest:
    handover->lastStep = TransferClock::now();
    return 0;
  case PropertyNotify:
    if (event.xproperty.state == PropertyDelete)
      handover->lastStep = TransferClock::now();
    return 0;
  default:
    return 0;
  }
}

} // namespace

void HandClipboardToManager() {
  if (!fl_display || !fl_message_window || !OwnsPlainText(1) || fl_selection_length[1] <= 0)
    return;
  Handover state;
  state.manager = XInternAtom(fl_display, "CLIPBOARD_MANAGER", False);
  // Another program may have copied since; the server knows, FLTK may not yet.
  if (XGetSelectionOwner(fl_display, Names().clipboard) != fl_message_window ||
      XGetSelectionOwner(fl_display, state.manager) == None)
    return;
  const Atom saveTargets = XInternAtom(fl_display, "SAVE_TARGETS", False);
  const Atom offer = XInternAtom(fl_display, "VORNFLTK_SAVE_TARGETS", False);
  const std::vector<Atom> targets = ServedTextTargets(1);
  XChangeProperty(fl_display, fl_message_window, offer, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(targets.data()),
                  static_cast<int>(targets.size()));
  XConvertSelection(fl_display, state.manager, saveTargets, offer, fl_message_window,
                    fl_event_time ? fl_event_time : CurrentTime);
  XFlush(fl_display);

  // Handlers added later see each event first.
  Fl::add_system_handler(WatchManager_cb, &state);
  const TransferClock::time_point start = TransferClock::now();
  state.lastStep = start;
  // One event can bring many requests, each served before the loop looks
  // at the time again: the server refuses what comes past the end.
  ServeNothingAfter(start + Longest);
  while (!state.answered) {
    const TransferClock::time_point now = TransferClock::now();
    if (now - state.lastStep > Patience || now - start > Longest)
      break;
    Fl::wait(0.05);
  }
  Fl::remove_system_handler(WatchManager_cb);
  XDeleteProperty(fl_display, fl_message_window, offer);
  XFlush(fl_display);
}
