#include "ResultServer.h"

#include "FltkSelectionState.h"
#include "SelectionAtoms.h"
#include "WindowProperty.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using SharedText = std::shared_ptr<const std::string>;

struct Outgoing {
  Window requestor;
  Atom property;
  Atom type;
  SharedText text;
  std::size_t sent;
  TransferClock::time_point lastStep;
};

std::vector<Outgoing> outgoing;

// The copy that requestors of each selection slot share while any of them
// still needs it.
std::weak_ptr<const std::string> shared[2];

// Requestor windows whose structure events now reach this program. The
// toolkit would take their destruction for a crashed input method server.
std::unordered_set<Window> watched;

constexpr std::size_t PieceSize = 1 << 20;

SharedText CopyOf(int slot, const char* data, std::size_t length) {
  SharedText copy = shared[slot].lock();
  if (copy && copy->size() == length && std::memcmp(copy->data(), data, length) == 0)
    return copy;
  copy = std::make_shared<const std::string>(data, length);
  shared[slot] = copy;
  return copy;
}

Atom TypeFor(Atom target) {
  return target == XA_STRING ? XA_STRING : Names().utf8String;
}

// Writes the slot's text into the requestor's property: whole when it fits
// in one piece, or else the announcement of an incremental transfer.
void PutText(Window requestor, Atom property, Atom target, int slot) {
  const std::size_t length = static_cast<std::size_t>(std::max(fl_selection_length[slot], 0));
  const char* const text = fl_selection_buffer[slot];
  if (length <= SelectionOnePieceLimit()) {
    XChangeProperty(fl_display, requestor, property, TypeFor(target), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), static_cast<int>(length));
    return;
  }
  outgoing.erase(std::remove_if(outgoing.begin(), outgoing.end(),
                                [&](const Outgoing& t) {
                                  return t.requestor == requestor && t.property == property;
                                }),
                 outgoing.end());
  outgoing.push_back(Outgoing{requestor, property, TypeFor(target), CopyOf(slot, text, length), 0,
                              TransferClock::now()});
  const long size = static_cast<long>(length);
  XChangeProperty(fl_display, requestor, property, Names().incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
}

// A requestor that asks for several targets at once (MULTIPLE, as clipboard
// managers do) lists pairs of target and property; the toolkit answers such
// a request without writing any of them. A pair whose property then reads
// None tells the requestor that its target could not be had.
bool PutEachText(const XSelectionRequestEvent& request, int slot) {
  if (request.property == None)
    return false;
  const WindowProperty list(request.requestor, request.property, 0, 1 << 16);
  if (!list.read || list.format != 32 || !list.data)
    return false;
  // Format-32 items arrive as longs.
  Atom* const pairs = reinterpret_cast<Atom*>(list.data);
  const unsigned long count = list.count;
  bool refused = false;
  for (unsigned long i = 0; i + 1 < count; i += 2) {
    if (pairs[i + 1] == None || !IsTextTarget(pairs[i])) {
      pairs[i + 1] = None;
      refused = true;
      continue;
    }
    PutText(request.requestor, pairs[i + 1], pairs[i], slot);
  }
  if (refused)
    XChangeProperty(fl_display, request.requestor, request.property, list.type, 32, PropModeReplace,
                    list.data, static_cast<int>(count));
  return true;
}

bool StartSending(const XSelectionRequestEvent& request) {
  const int slot = SlotOf(request.selection);
  if (slot < 0 || request.owner != fl_message_window || !OwnsPlainText(slot))
    return false;
  const bool multiple = request.target == Names().multiple;
  if (!multiple && (!IsTextTarget(request.target) ||
                    static_cast<std::size_t>(std::max(fl_selection_length[slot], 0)) <=
                        SelectionOnePieceLimit()))
    return false;

  // A request that names no window of another program, live now, is not
  // answered and costs nothing: there is nobody to take the text.
  if (request.requestor == fl_message_window || fl_find(request.requestor) ||
      !WatchProperties(request.requestor, StructureNotifyMask))
    return true;
  watched.insert(request.requestor);

  Atom property = request.property != None ? request.property : request.target;
  if (multiple) {
    if (!PutEachText(request, slot))
      property = None;
  } else {
    PutText(request.requestor, property, request.target, slot);
  }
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
    const std::size_t n = std::min(PieceSize, t->text->size() - t->sent);
    XChangeProperty(fl_display, t->requestor, t->property, t->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t->text->data() + t->sent),
                    static_cast<int>(n));
    XFlush(fl_display);
    t->sent += n;
    t->lastStep = TransferClock::now();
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

} // namespace

bool ServeResultEvent(const XEvent& event) {
  switch (event.type) {
  case SelectionRequest:
    return StartSending(event.xselectionrequest);
  case PropertyNotify:
    return event.xproperty.state == PropertyDelete && SendNextPiece(event.xproperty);
  case DestroyNotify:
    return ForgetRequestor(event.xdestroywindow.window);
  default:
    return false;
  }
}

bool GiveUpStalledRequestors(TransferClock::time_point now) {
  outgoing.erase(
      std::remove_if(outgoing.begin(), outgoing.end(),
                     [now](const Outgoing& t) { return now - t.lastStep > TransferStallLimit; }),
      outgoing.end());
  return !outgoing.empty();
}
