#include "ClipboardHandover.h"

#ifdef _WIN32

void HandClipboardToManager() {}

#else

#include "LargeSelection.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

// FLTK 1.3's record of the text this program owns on X11; it keeps it nowhere
// else.
extern char* fl_selection_buffer[2];
extern int fl_selection_length[2];
extern const char* fl_selection_type[2];
extern char fl_i_own_selection[2];
extern Window fl_message_window;

namespace {

using Clock = std::chrono::steady_clock;

// A manager that is still at work takes its next step well within this.
constexpr std::chrono::milliseconds Patience(1000);
// However busy a manager keeps it, the process ends after this.
constexpr std::chrono::seconds Longest(30);
constexpr std::size_t PieceSize = 1 << 20;

// The text targets the program serves while it runs, FLTK's own and those of
// the larger transfers; the manager stores and later serves each of them.
const char* const TextTargetNames[] = {
    "UTF8_STRING",
    "STRING",
    "TEXT",
    "COMPOUND_TEXT",
    "text/plain",
    "text/plain;charset=UTF-8",
    "text/plain;charset=utf-8",
};

struct Atoms {
  Atom clipboard, manager, saveTargets, multiple, incr, utf8String, offer;
};

// A target of the manager's request whose text goes out in pieces, each one
// written once the manager has taken the one before.
struct Piecewise {
  Window requestor;
  Atom property;
  Atom type;
  std::size_t sent;
};

struct Handover {
  Atoms atoms{};
  std::vector<Atom> targets;
  // FLTK's own buffer: it stays as it is after the manager has taken the
  // clipboard over, until a copy that no longer comes.
  std::string_view text;
  std::vector<Piecewise> sending;
  bool answered = false;
  Clock::time_point lastStep;
};

Handover* handover = nullptr;

Atom TypeFor(Atom target) {
  return target == XA_STRING ? XA_STRING : handover->atoms.utf8String;
}

bool Put(Window requestor, Atom target, Atom property) {
  const std::vector<Atom>& targets = handover->targets;
  if (property == None || std::find(targets.begin(), targets.end(), target) == targets.end())
    return false;
  const std::string_view text = handover->text;
  if (text.size() <= SelectionOnePieceLimit()) {
    XChangeProperty(fl_display, requestor, property, TypeFor(target), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    return true;
  }
  const long size = static_cast<long>(text.size());
  XChangeProperty(fl_display, requestor, property, handover->atoms.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  handover->sending.push_back(Piecewise{requestor, property, TypeFor(target), 0});
  return true;
}

// A manager asks for all the targets in one request (MULTIPLE), which FLTK
// does not serve: it would answer without writing any of them.
void ServeMultiple(const XSelectionRequestEvent& request) {
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = request.property;
  notify.xselection.time = request.time;

  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (request.property == None ||
      XGetWindowProperty(fl_display, request.requestor, request.property, 0, 1 << 16, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
      format != 32 || !data) {
    notify.xselection.property = None;
  } else {
    // The manager's window must report when it has taken a piece.
    XWindowAttributes attributes;
    long mask = 0;
    if (XGetWindowAttributes(fl_display, request.requestor, &attributes))
      mask = attributes.your_event_mask;
    XSelectInput(fl_display, request.requestor, mask | PropertyChangeMask);
    // Format-32 items arrive as longs: pairs of target and property.
    Atom* pairs = reinterpret_cast<Atom*>(data);
    bool refused = false;
    for (unsigned long i = 0; i + 1 < count; i += 2) {
      if (!Put(request.requestor, pairs[i], pairs[i + 1])) {
        pairs[i + 1] = None;
        refused = true;
      }
    }
    // A pair whose property reads None tells the requestor that this target
    // could not be had.
    if (refused)
      XChangeProperty(fl_display, request.requestor, request.property, type, 32, PropModeReplace,
                      data, static_cast<int>(count));
  }
  if (data)
    XFree(data);
  XSendEvent(fl_display, request.requestor, False, NoEventMask, &notify);
  XFlush(fl_display);
}

bool SendNextPiece(const XPropertyEvent& event) {
  std::vector<Piecewise>& sending = handover->sending;
  for (auto t = sending.begin(); t != sending.end(); ++t) {
    if (t->requestor != event.window || t->property != event.atom)
      continue;
    const std::string_view text = handover->text;
    const std::size_t n = std::min(PieceSize, text.size() - t->sent);
    XChangeProperty(fl_display, t->requestor, t->property, t->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data() + t->sent),
                    static_cast<int>(n));
    XFlush(fl_display);
    t->sent += n;
    if (n == 0)
      sending.erase(t);
    return true;
  }
  return false;
}

// Every request and every piece taken, the manager's or another program's,
// counts as progress; FLTK and the larger transfers go on serving those that
// are not the manager's MULTIPLE.
int HandleXEvent(void* native, void*) {
  if (!handover)
    return 0;
  const XEvent& event = *static_cast<const XEvent*>(native);
  const Atoms& a = handover->atoms;
  switch (event.type) {
  case SelectionNotify:
    if (event.xselection.requestor != fl_message_window || event.xselection.selection != a.manager)
      return 0;
    handover->answered = true;
    return 1;
  case SelectionRequest:
    handover->lastStep = Clock::now();
    if (event.xselectionrequest.owner != fl_message_window ||
        event.xselectionrequest.selection != a.clipboard ||
        event.xselectionrequest.target != a.multiple)
      return 0;
    ServeMultiple(event.xselectionrequest);
    return 1;
  case PropertyNotify:
    if (event.xproperty.state != PropertyDelete)
      return 0;
    handover->lastStep = Clock::now();
    return SendNextPiece(event.xproperty);
  default:
    return 0;
  }
}

} // namespace

void HandClipboardToManager() {
  if (!fl_display || !fl_message_window || !fl_i_own_selection[1] ||
      fl_selection_type[1] != Fl::clipboard_plain_text || !fl_selection_buffer[1] ||
      fl_selection_length[1] <= 0)
    return;
  Handover state;
  Atoms& a = state.atoms;
  a.clipboard = XInternAtom(fl_display, "CLIPBOARD", False);
  a.manager = XInternAtom(fl_display, "CLIPBOARD_MANAGER", False);
  // Another program may have copied since; the server knows, FLTK may not yet.
  if (XGetSelectionOwner(fl_display, a.clipboard) != fl_message_window ||
      XGetSelectionOwner(fl_display, a.manager) == None)
    return;
  a.saveTargets = XInternAtom(fl_display, "SAVE_TARGETS", False);
  a.multiple = XInternAtom(fl_display, "MULTIPLE", False);
  a.incr = XInternAtom(fl_display, "INCR", False);
  a.utf8String = XInternAtom(fl_display, "UTF8_STRING", False);
  a.offer = XInternAtom(fl_display, "VORNFLTK_SAVE_TARGETS", False);
  for (const char* name : TextTargetNames)
    state.targets.push_back(XInternAtom(fl_display, name, False));
  state.text =
      std::string_view(fl_selection_buffer[1], static_cast<std::size_t>(fl_selection_length[1]));

  XChangeProperty(fl_display, fl_message_window, a.offer, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state.targets.data()),
                  static_cast<int>(state.targets.size()));
  XConvertSelection(fl_display, a.manager, a.saveTargets, a.offer, fl_message_window,
                    fl_event_time ? fl_event_time : CurrentTime);
  XFlush(fl_display);

  handover = &state;
  Fl::add_system_handler(HandleXEvent, nullptr);
  const Clock::time_point start = Clock::now();
  state.lastStep = start;
  while (!state.answered) {
    const Clock::time_point now = Clock::now();
    if (now - state.lastStep > Patience || now - start > Longest)
      break;
    Fl::wait(0.05);
  }
  Fl::remove_system_handler(HandleXEvent);
  handover = nullptr;
  XDeleteProperty(fl_display, fl_message_window, a.offer);
  XFlush(fl_display);
}

#endif
