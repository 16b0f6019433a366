#include "LargeSelection.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

// FLTK 1.3's own selection state on X11. The paste receiver and the text this
// program owns are kept nowhere else, and FLTK 1.3 is a finished series, so
// these names stay as they are.
extern Fl_Widget* fl_selection_requestor;
extern char* fl_selection_buffer[2];
extern int fl_selection_length[2];
extern const char* fl_selection_type[2];
extern char fl_i_own_selection[2];
extern Window fl_message_window;

namespace {

using Clock = std::chrono::steady_clock;

struct Atoms {
  Atom incr, clipboard, targets, utf8String, text, compoundText, plain, plainUtf8, plainUtf8Lower;
};

const Atoms& Names() {
  static const Atoms atoms = {
      XInternAtom(fl_display, "INCR", False),
      XInternAtom(fl_display, "CLIPBOARD", False),
      XInternAtom(fl_display, "TARGETS", False),
      XInternAtom(fl_display, "UTF8_STRING", False),
      XInternAtom(fl_display, "TEXT", False),
      XInternAtom(fl_display, "COMPOUND_TEXT", False),
      XInternAtom(fl_display, "text/plain", False),
      XInternAtom(fl_display, "text/plain;charset=UTF-8", False),
      XInternAtom(fl_display, "text/plain;charset=utf-8", False),
  };
  return atoms;
}

// The text targets FLTK itself serves from its selection buffer.
bool IsTextTarget(Atom target) {
  const Atoms& a = Names();
  return target == XA_STRING || target == a.utf8String || target == a.text ||
         target == a.compoundText || target == a.plain || target == a.plainUtf8 ||
         target == a.plainUtf8Lower;
}

// Which of FLTK's two selection slots a selection atom names, or -1.
int SlotOf(Atom selection) {
  if (selection == XA_PRIMARY)
    return 0;
  if (selection == Names().clipboard)
    return 1;
  return -1;
}

// A requestor's window must report property changes for either side of an
// incremental transfer to see the other's steps.
void WatchProperties(Window window, long extra = 0) {
  XWindowAttributes attributes;
  long mask = 0;
  if (XGetWindowAttributes(fl_display, window, &attributes))
    mask = attributes.your_event_mask;
  XSelectInput(fl_display, window, mask | PropertyChangeMask | extra);
}

// A paste from another program that arrives in pieces. The pieces are
// gathered here and handed to the widget FLTK asked for the paste, as FLTK's
// one-piece path does.
struct Incoming {
  bool active = false;
  Window window = 0;
  Atom property = 0;
  std::string text;
};

Incoming incoming;

bool StartReceiving(const XSelectionEvent& event) {
  if (event.property == None || SlotOf(event.selection) < 0 || event.target == Names().targets ||
      Fl::e_clipboard_type != Fl::clipboard_plain_text)
    return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, event.requestor, event.property, 0, 0, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) != Success)
    return false;
  if (data)
    XFree(data);
  if (type != Names().incr)
    return false;
  incoming = Incoming{true, event.requestor, event.property, {}};
  WatchProperties(event.requestor);
  // Deleting the announcement asks the owner for the first piece.
  XDeleteProperty(fl_display, event.requestor, event.property);
  XFlush(fl_display);
  return true;
}

void Deliver(std::string& text) {
  // FLTK turns CR LF into LF on its one-piece path; a paste must not read
  // differently because it happened to be large.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
  Fl_Widget* receiver = fl_selection_requestor;
  if (!receiver)
    return;
  Fl::e_text = text.data();
  Fl::e_length = static_cast<int>(text.size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  const int previous = Fl::e_number;
  receiver->handle(Fl::e_number = FL_PASTE);
  Fl::e_number = previous;
}

void ReceivePiece() {
  std::size_t pieceSize = 0;
  unsigned long after = 0;
  long offset = 0;
  do {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, incoming.window, incoming.property, offset, 1L << 22, True,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success) {
      incoming = Incoming{};
      return;
    }
    const std::size_t bytes = format == 8 ? count : 0;
    incoming.text.append(reinterpret_cast<const char*>(data), bytes);
    pieceSize += bytes;
    offset += static_cast<long>(bytes / 4);
    if (data)
      XFree(data);
  } while (after != 0);
  if (pieceSize != 0)
    return;
  std::string text;
  text.swap(incoming.text);
  incoming = Incoming{};
  Deliver(text);
}

// A request from another program for a text too large for one piece: the
// text goes out in pieces, each written once the requestor has taken the one
// before.
struct Outgoing {
  Window requestor;
  Atom property;
  Atom type;
  std::string text;
  std::size_t sent;
  Clock::time_point lastStep;
};

std::vector<Outgoing> outgoing;

// Requestor windows whose structure events now reach this program. FLTK
// would take their destruction for a crashed input method server.
std::unordered_set<Window> watched;

constexpr std::size_t PieceSize = 1 << 20;

// A requestor that vanished without deleting its property never asks again.
void ForgetStalledTransfers() {
  const Clock::time_point now = Clock::now();
  outgoing.erase(std::remove_if(outgoing.begin(), outgoing.end(),
                                [now](const Outgoing& t) {
                                  return now - t.lastStep > std::chrono::seconds(60);
                                }),
                 outgoing.end());
}

bool StartSending(const XSelectionRequestEvent& request) {
  const int slot = SlotOf(request.selection);
  if (slot < 0 || request.owner != fl_message_window || !IsTextTarget(request.target) ||
      !fl_i_own_selection[slot] || fl_selection_type[slot] != Fl::clipboard_plain_text ||
      !fl_selection_buffer[slot])
    return false;
  const std::size_t length = static_cast<std::size_t>(std::max(fl_selection_length[slot], 0));
  if (length <= SelectionOnePieceLimit())
    return false;

  ForgetStalledTransfers();
  const Atom property = request.property != None ? request.property : request.target;
  outgoing.erase(std::remove_if(outgoing.begin(), outgoing.end(),
                                [&](const Outgoing& t) {
                                  return t.requestor == request.requestor && t.property == property;
                                }),
                 outgoing.end());
  // The text is copied: a Convert during the transfer must not change what
  // the requestor is already receiving.
  outgoing.push_back(Outgoing{request.requestor, property,
                              request.target == XA_STRING ? XA_STRING : Names().utf8String,
                              std::string(fl_selection_buffer[slot], length), 0, Clock::now()});

  WatchProperties(request.requestor, StructureNotifyMask);
  watched.insert(request.requestor);
  const long size = static_cast<long>(length);
  XChangeProperty(fl_display, request.requestor, property, Names().incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = property;
  notify.xselection.time = request.time;
  XSendEvent(fl_display, request.requestor, False, NoEventMask, &notify);
  XFlush(fl_display);
  return true;
}

// Called when a requestor has deleted the property: writes the next piece,
// or the empty piece that ends the transfer.
bool SendNextPiece(const XPropertyEvent& event) {
  for (auto t = outgoing.begin(); t != outgoing.end(); ++t) {
    if (t->requestor != event.window || t->property != event.atom)
      continue;
    const std::size_t n = std::min(PieceSize, t->text.size() - t->sent);
    XChangeProperty(fl_display, t->requestor, t->property, t->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t->text.data() + t->sent),
                    static_cast<int>(n));
    XFlush(fl_display);
    t->sent += n;
    t->lastStep = Clock::now();
    if (n == 0)
      outgoing.erase(t);
    return true;
  }
  return false;
}

bool ForgetRequestor(Window window) {
  outgoing.erase(std::remove_if(outgoing.begin(), outgoing.end(),
                                [window](const Outgoing& t) { return t.requestor == window; }),
                 outgoing.end());
  return watched.erase(window) != 0;
}

int HandleXEvent(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  switch (event.type) {
  case SelectionNotify:
    return StartReceiving(event.xselection);
  case SelectionRequest:
    return StartSending(event.xselectionrequest);
  case PropertyNotify:
    if (incoming.active && event.xproperty.state == PropertyNewValue &&
        event.xproperty.window == incoming.window && event.xproperty.atom == incoming.property) {
      ReceivePiece();
      return 1;
    }
    if (event.xproperty.state == PropertyDelete)
      return SendNextPiece(event.xproperty);
    return 0;
  case DestroyNotify:
    return ForgetRequestor(event.xdestroywindow.window);
  default:
    return 0;
  }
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
