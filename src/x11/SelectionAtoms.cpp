#include "SelectionAtoms.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>

const SelectionAtoms& Names() {
  static const SelectionAtoms atoms = {
      XInternAtom(fl_display, "INCR", False),
      XInternAtom(fl_display, "CLIPBOARD", False),
      XInternAtom(fl_display, "TARGETS", False),
      XInternAtom(fl_display, "UTF8_STRING", False),
      XInternAtom(fl_display, "TEXT", False),
      XInternAtom(fl_display, "COMPOUND_TEXT", False),
      XInternAtom(fl_display, "text/plain", False),
      XInternAtom(fl_display, "text/plain;charset=UTF-8", False),
      XInternAtom(fl_display, "text/plain;charset=utf-8", False),
      XInternAtom(fl_display, "XdndSelection", False),
      XInternAtom(fl_display, "XdndDrop", False),
      XInternAtom(fl_display, "XdndFinished", False),
      XInternAtom(fl_display, "XdndActionCopy", False),
      XInternAtom(fl_display, "MULTIPLE", False),
      XInternAtom(fl_display, "TIMESTAMP", False),
  };
  return atoms;
}

std::size_t SelectionOnePieceLimit() {
  fl_open_display();
  long units = XExtendedMaxRequestSize(fl_display);
  if (units == 0)
    units = XMaxRequestSize(fl_display);
  // A ChangeProperty request of the big-requests form spends 28 bytes on its
  // header (X protocol and BIG-REQUESTS extension); the rest carries the text.
  return static_cast<std::size_t>(units) * 4 - 28;
}

const Atom* TextTargets() {
  const SelectionAtoms& a = Names();
  static const Atom targets[TextTargetCount] = {
      a.utf8String, XA_STRING, a.text, a.compoundText, a.plain, a.plainUtf8, a.plainUtf8Lower,
  };
  return targets;
}

bool IsTextTarget(Atom target) {
  const Atom* const targets = TextTargets();
  return std::find(targets, targets + TextTargetCount, target) != targets + TextTargetCount;
}

int SlotOf(Atom selection) {
  if (selection == XA_PRIMARY)
    return 0;
  if (selection == Names().clipboard)
    return 1;
  return -1;
}

namespace {

bool failed = false;

int NoteFailure(Display*, XErrorEvent*) {
  failed = true;
  return 0;
}

// Asks the server about `window` and, where it exists, has it report
// property changes and `extra` when `watch` is set.
bool LookAt(Window window, bool watch, long extra) {
  // Another client's window can vanish at any moment; asking about one that
  // is gone must not end up as a warning from the toolkit's error handler.
  XSync(fl_display, False);
  failed = false;
  XErrorHandler previous = XSetErrorHandler(NoteFailure);
  XWindowAttributes attributes;
  const bool exists = XGetWindowAttributes(fl_display, window, &attributes) != 0 && !failed;
  if (exists && watch)
    XSelectInput(fl_display, window, attributes.your_event_mask | PropertyChangeMask | extra);
  XSync(fl_display, False);
  XSetErrorHandler(previous);
  return exists && !failed;
}

} // namespace

bool WatchProperties(Window window, long extra) {
  return LookAt(window, true, extra);
}

bool WindowExists(Window window) {
  return LookAt(window, false, 0);
}
