#include "SelectionOwnership.h"

#include "FltkSelectionState.h"
#include "SelectionAtoms.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

namespace {

struct Holding {
  Atom selection;
  bool ours;
  Time since;
};

// PRIMARY, CLIPBOARD and the drag-and-drop selection, filled in once the
// display is open.
Holding held[3];
bool watching = false;
int eventBase = 0;

Holding* Find(Atom selection) {
  for (Holding& h : held)
    if (watching && h.selection == selection)
      return &h;
  return nullptr;
}

} // namespace

void WatchSelectionOwners() {
  if (watching)
    return;
  fl_open_display();
  int errorBase = 0;
  if (!XFixesQueryExtension(fl_display, &eventBase, &errorBase))
    return;
  int major = 0, minor = 0;
  XFixesQueryVersion(fl_display, &major, &minor);
  const Atom selections[3] = {XA_PRIMARY, Names().clipboard, Names().xdndSelection};
  for (int i = 0; i < 3; ++i) {
    held[i] = Holding{selections[i], false, CurrentTime};
    // The toolkit's hidden window, which it never asks this of itself: the
    // events for it are this code's alone.
    XFixesSelectSelectionInput(fl_display, fl_message_window, selections[i],
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  watching = true;
}

bool NoteOwnerChange(const XEvent& event) {
  if (!watching || event.type != eventBase + XFixesSelectionNotify)
    return false;
  const XFixesSelectionNotifyEvent& change =
      reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
  // Only the server reports owners; another client's word is not taken.
  if (change.send_event)
    return change.window == fl_message_window;
  if (Holding* h = Find(change.selection)) {
    h->ours = change.subtype == XFixesSetSelectionOwnerNotify && change.owner != None &&
              (change.owner == fl_message_window || fl_find(change.owner));
    h->since = h->ours ? change.selection_timestamp : CurrentTime;
  }
  // The toolkit asks the same for its own windows, and reads those itself.
  return change.window == fl_message_window;
}

bool HoldsSelection(Atom selection) {
  const Holding* h = Find(selection);
  return h && h->ours;
}

Time TakenAt(Atom selection) {
  const Holding* h = Find(selection);
  return h && h->ours ? h->since : CurrentTime;
}

bool OwnersReported() {
  return watching;
}
