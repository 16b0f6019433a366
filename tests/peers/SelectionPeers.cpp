/*
 * Plays the other side of X selection transfers for the tests: owners and a drag source that hand
 * text over, and requestors that ask for it or forge messages. An owner takes its selection, says
 * it is ready and stays in Serve, which answers requests as the Plan directs. An INCR transfer is
 * driven by the requestor: each time it deletes the property, Serve writes the next piece, keeping
 * its place in a map between events. Progress goes to the test through Say, so a body that uses it
 * must run in an XPeer child.
 */
#include "SelectionPeers.h"

#include "XPeer.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

Atom A(Display* d, const char* name) {
  return XInternAtom(d, name, False);
}

// Progress of one INCR transfer. The offer points into the Plan's vector, which stays valid
// because Serve holds the plan by reference and does not return.
struct Outgoing {
  const Offer* offer;
  std::uint64_t sent = 0;
  int pieces = 0;
};

// A non-zero generated size wins over any text given alongside it.
std::uint64_t SizeOf(const Offer& offer) {
  return offer.generated ? offer.generated : offer.text.size();
}

// Starting exactly at the end of a given text yields an empty string, which is what closes an INCR
// transfer. Generated text has no end of its own, so the caller must bound `n`.
std::string Piece(const Offer& offer, std::uint64_t from, std::size_t n) {
  if (offer.generated)
    return NumberedLines(from, n);
  return offer.text.substr(static_cast<std::size_t>(from), n);
}

// Call this after the property is written, because the requestor reads it as soon as the event
// arrives. A property of None means the request is refused. The other fields are copied from the
// request so that the requestor can match the answer to it.
void Notify(Display* d, const XSelectionRequestEvent& request, Atom property) {
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = property;
  notify.xselection.time = request.time;
  XSendEvent(d, request.requestor, False, NoEventMask, &notify);
  XFlush(d);
}

Atom GoOnName(Display* d) {
  return A(d, "PEER_GO_ON");
}

// Says "paused" and waits for GoOn, leaving every other event queued.
void WaitToGoOn(Display* d) {
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, PropertyChangeMask);
  // The server must know of the interest in root properties before "paused" is said; otherwise a
  // GoOn that follows at once could be missed.
  XSync(d, False);
  Say("paused");
  XEvent event;
  XIfEvent(
      d, &event,
      [](Display* display, XEvent* e, XPointer) -> Bool {
        return e->type == PropertyNotify && e->xproperty.atom == GoOnName(display) &&
               e->xproperty.state == PropertyNewValue;
      },
      nullptr);
}

// Answers requests for `selection` by `plan` until the process is ended;
// `onEvent` sees every other event.
template <typename Other> void Serve(Display* d, Atom selection, const Plan& plan, Other onEvent) {
  // Keyed by window and property because a PropertyNotify names just these two, and one window may
  // receive several transfers through different properties. A new request with the same key starts
  // over at byte 0.
  std::map<std::pair<Window, Atom>, Outgoing> outgoing;
  // Shared by all transfers of this owner: "stalled" is said once and a pause happens once,
  // however many requestors there are.
  bool faulted = false;
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == SelectionRequest && event.xselectionrequest.selection == selection) {
      const XSelectionRequestEvent& r = event.xselectionrequest;
      // Old-style requestors may leave the property as None; the ICCCM convention is then to use
      // the target atom as the property.
      const Atom property = r.property != None ? r.property : r.target;
      if (r.target == A(d, "TARGETS")) {
        // This sleep holds up the whole loop, so other requests and running transfers wait as
        // well.
        std::this_thread::sleep_for(std::chrono::milliseconds(plan.millisecondsBeforeTargets));
        if (plan.targets != Plan::Targets::Listed) {
          if (plan.targets == Plan::Targets::Refused)
            Notify(d, r, None);
          Say("asked for targets");
          continue;
        }
        // With targetsBefore 2 and one UTF8_STRING offer the list is image/png, image/png,
        // TARGETS, UTF8_STRING.
        std::vector<Atom> targets(plan.targetsBefore, A(d, "image/png"));
        targets.push_back(A(d, "TARGETS"));
        for (const Offer& o : plan.offers)
          targets.push_back(A(d, o.target.c_str()));
        // Xlib takes format 32 data as an array of longs, which is how Atom is stored, so the
        // vector can be passed as it is.
        XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()),
                        static_cast<int>(targets.size()));
        Notify(d, r, property);
        continue;
      }
      if (plan.silent) {
        Say("asked for text");
        // With a non-zero interval this loop does not end, and the owner serves nothing else from
        // then on. With 0 it goes straight back to waiting for events.
        while (plan.millisecondsBetweenForgedWrites) {
          XEvent forged{};
          forged.xproperty.type = PropertyNotify;
          forged.xproperty.window = r.requestor;
          forged.xproperty.atom = property;
          forged.xproperty.state = PropertyNewValue;
          // The property itself is not touched. With an empty event mask the server delivers the
          // event to the client that created the window, whatever that client has selected.
          XSendEvent(d, r.requestor, False, NoEventMask, &forged);
          XFlush(d);
          std::this_thread::sleep_for(
              std::chrono::milliseconds(plan.millisecondsBetweenForgedWrites));
        }
        continue;
      }
      const Offer* offer = nullptr;
      // The loop runs to the end, so if two offers share a target the later one is used.
      for (const Offer& o : plan.offers)
        if (A(d, o.target.c_str()) == r.target)
          offer = &o;
      if (!offer) {
        Notify(d, r, None);
        continue;
      }
      if (!plan.incremental && plan.millisecondsToWrite) {
        const std::uint64_t size = SizeOf(*offer);
        // Rounded up so that a short last part counts too: 150000 bytes in parts of 60000 make 3,
        // and a millisecondsToWrite of 900 then sleeps 300 before each. pieceSize must not be 0.
        const std::uint64_t parts = (size + plan.pieceSize - 1) / plan.pieceSize;
        // Clears old contents and sets type and format first, since an append must match those
        // already on the property.
        XChangeProperty(d, r.requestor, property, r.target, 8, PropModeReplace, nullptr, 0);
        for (std::uint64_t sent = 0; sent < size; sent += plan.pieceSize) {
          std::this_thread::sleep_for(std::chrono::milliseconds(plan.millisecondsToWrite /
                                                                std::max<std::uint64_t>(parts, 1)));
          const std::string part =
              Piece(*offer, sent,
                    static_cast<std::size_t>(std::min<std::uint64_t>(plan.pieceSize, size - sent)));
          XChangeProperty(d, r.requestor, property, r.target, 8, PropModeAppend,
                          reinterpret_cast<const unsigned char*>(part.data()),
                          static_cast<int>(part.size()));
          XFlush(d);
        }
        // The requestor hears of the property only now, after the last part, so it never reads
        // half a text.
        Notify(d, r, property);
        Say("written");
        continue;
      }
      if (!plan.incremental) {
        // The whole text travels in one request, so it has to fit the server's maximum request
        // size.
        const std::string text = Piece(*offer, 0, static_cast<std::size_t>(SizeOf(*offer)));
        XChangeProperty(d, r.requestor, property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        Notify(d, r, property);
        continue;
      }
      // Must come before the announcement: the requestor starts the transfer by deleting the
      // property, and that deletion would otherwise go unseen. Event masks are kept per client, so
      // the requestor's own selection is not disturbed.
      XSelectInput(d, r.requestor, PropertyChangeMask);
      const long size = static_cast<long>(plan.announced ? plan.announced : SizeOf(*offer));
      XChangeProperty(d, r.requestor, property, A(d, "INCR"), 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
      outgoing[{r.requestor, property}] = Outgoing{offer};
      Notify(d, r, property);
      continue;
    }
    // A deletion means the requestor has read what was there, first the INCR announcement and then
    // each piece. The owner's own writes come back as PropertyNewValue and go to `onEvent` below.
    if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
      auto found = outgoing.find({event.xproperty.window, event.xproperty.atom});
      // Reached for unrelated properties, and for the deletion of the closing empty piece, whose
      // entry is already erased.
      if (found == outgoing.end())
        continue;
      Outgoing& t = found->second;
      // `pieces` counts pieces already written: with piecesBeforeFault 2, two go out and the third
      // deletion brings the fault. A stalled transfer keeps its count, so later deletions end here
      // too.
      if ((plan.fault == Fault::Stall || plan.fault == Fault::Die) &&
          t.pieces == plan.piecesBeforeFault) {
        if (plan.fault == Fault::Die) {
          Say("dying");
          _exit(0);
        }
        if (!faulted)
          Say("stalled");
        faulted = true;
        continue;
      }
      // Kept in a variable because `faulted` changes before the piece is written, while "going on"
      // must be said after it.
      const bool pausing =
          plan.fault == Fault::Pause && t.pieces == plan.piecesBeforeFault && !faulted;
      if (pausing) {
        faulted = true;
        WaitToGoOn(d);
      }
      if (plan.millisecondsBetweenPieces)
        std::this_thread::sleep_for(std::chrono::milliseconds(plan.millisecondsBetweenPieces));
      onEvent(event);
      // A text of 150000 bytes with pieceSize 60000 goes out as 60000, 60000, 30000 and then 0
      // bytes; the empty piece is the INCR end mark. Endless keeps the remainder huge, so that
      // mark does not come.
      const std::uint64_t size = plan.fault == Fault::Endless ? UINT64_MAX : SizeOf(*t.offer);
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(plan.pieceSize, size - t.sent));
      const std::string piece = Piece(*t.offer, t.sent, n);
      // Applies to each piece from the fault on, including the empty one at the end.
      const bool retyped = plan.fault == Fault::Retyped && t.pieces >= plan.piecesBeforeFault;
      const Atom type = retyped ? XA_STRING : A(d, t.offer->target.c_str());
      // The halves of a piece split in two go in under one grab of the
      // server, so that the program reads both or neither.
      const std::size_t first = plan.splitPieces ? n / 2 : n;
      // A piece of 5 bytes is split into 2 and 3, and one of 1 byte into 0 and 1. An empty piece
      // has equal halves and stays a single write.
      if (first != n)
        XGrabServer(d);
      XChangeProperty(d, event.xproperty.window, event.xproperty.atom, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(piece.data()),
                      static_cast<int>(first));
      if (first != n)
        XChangeProperty(d, event.xproperty.window, event.xproperty.atom, type, 8, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(piece.data() + first),
                        static_cast<int>(n - first));
      if (first != n)
        XUngrabServer(d);
      // Also carries the ungrab to the server; until it arrives, other clients stay blocked.
      XFlush(d);
      t.sent += n;
      ++t.pieces;
      if (pausing)
        Say("going on");
      if (plan.sayAfterPieces && t.pieces == plan.sayAfterPieces)
        Say("sent " + std::to_string(t.pieces));
      // Erasing comes last because `t` refers into the map entry.
      if (n == 0) {
        outgoing.erase(found);
        Say("done");
      }
      continue;
    }
    onEvent(event);
  }
}

} // namespace

void OwnClipboard(Display* d, const Plan& plan) {
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, A(d, "CLIPBOARD"), w, CurrentTime);
  // Ownership must be in force at the server before "ready", or a paste right after it could still
  // find the old owner.
  XSync(d, False);
  Say("ready");
  Serve(d, A(d, "CLIPBOARD"), plan, [](const XEvent&) {});
}

void GoOn() {
  Display* const d = XOpenDisplay(nullptr);
  const unsigned char on = 1;
  // Replacing the value raises PropertyNewValue even when it is already 1, so an earlier call does
  // not spoil this one. A call made before the peer has selected root events is not noticed.
  XChangeProperty(d, DefaultRootWindow(d), GoOnName(d), XA_INTEGER, 8, PropModeReplace, &on, 1);
  XCloseDisplay(d);
}

void DragAndDrop(Display* d, Window target, int x, int y, const Plan& plan) {
  const Window root = DefaultRootWindow(d);
  const Window source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  // Owned before the first message, as the target may ask for the data once the drag has entered.
  XSetSelectionOwner(d, A(d, "XdndSelection"), source, CurrentTime);
  int rootX = 0, rootY = 0;
  Window child;
  XTranslateCoordinates(d, target, root, x, y, &rootX, &rootY, &child);
  XWarpPointer(d, None, root, 0, 0, 0, 0, rootX, rootY);

  auto send = [&](const char* message, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = A(d, message);
    e.xclient.format = 32;
    // XDND puts the source window first in each message, and the target sends its replies there.
    e.xclient.data.l[0] = static_cast<long>(source);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);
  };
  const Atom type = A(d, plan.offers.at(0).target.c_str());
  // The top byte is the protocol version, 5. The low bit stays clear, meaning the types are in the
  // message itself; just the first offer's is named.
  send("XdndEnter", 5L << 24, static_cast<long>(type), 0, 0);
  // The root position is packed as x in the high 16 bits and y in the low: 300, 200 becomes
  // 19661000.
  send("XdndPosition", 0, rootX << 16 | rootY, CurrentTime,
       static_cast<long>(A(d, "XdndActionCopy")));
  for (;;) {
    // Other events that arrive before the status are dropped. The status is not examined, so the
    // drop follows whether or not the target accepts.
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == ClientMessage && event.xclient.message_type == A(d, "XdndStatus"))
      break;
  }
  send("XdndDrop", 0, CurrentTime, 0, 0);
  Say("ready");
  int step = 0;
  Serve(d, A(d, "XdndSelection"), plan, [&](const XEvent& event) {
    // Both the deletion that asks for a piece and the new value it causes arrive here, so the
    // pointer moves more than once per piece. It stays within 39 pixels right of and 29 below the
    // drop point.
    if (event.type == PropertyNotify && plan.movePointer) {
      ++step;
      XWarpPointer(d, None, root, 0, 0, 0, 0, rootX + step % 40, rootY + step % 30);
    }
    if (event.type == ClientMessage && event.xclient.message_type == A(d, "XdndFinished"))
      Say("finished " + std::to_string(event.xclient.data.l[1] & 1));
  });
}

namespace {

Window RequestFromNewWindow(Display* d, Atom property) {
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // Selected before the request goes out so that no change to the property is missed.
  // SelectionNotify needs no mask.
  XSelectInput(d, w, PropertyChangeMask);
  XConvertSelection(d, A(d, "CLIPBOARD"), A(d, "UTF8_STRING"), property, w, CurrentTime);
  XFlush(d);
  return w;
}

// Waits for the answer to `w`'s request; true when it announced INCR.
bool AnnouncedIncr(Display* d, Window w, Atom property) {
  XEvent event;
  // Events passed over here are lost, including answers to other windows and the PropertyNotify of
  // the announcement.
  do
    XNextEvent(d, &event);
  while (event.type != SelectionNotify || event.xselection.requestor != w);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // One unit is enough, as just the type matters. The property is not deleted, because deleting it
  // would ask the owner for the first piece.
  XGetWindowProperty(d, w, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                     &data);
  if (data)
    XFree(data);
  return type == A(d, "INCR");
}

} // namespace

void StallingRequestors(Display* d, int count) {
  const Atom property = A(d, "PEER_TEXT");
  std::vector<Window> windows;
  for (int i = 0; i < count; ++i)
    windows.push_back(RequestFromNewWindow(d, property));
  int announced = 0;
  // Answers are awaited in the order of the requests, so the owner must answer in that order too.
  for (Window w : windows)
    announced += AnnouncedIncr(d, w, property);
  Say("ready " + std::to_string(announced));
  // Keeps the connection, and with it the windows, alive so that the transfers stay open.
  pause();
}

void VanishingRequestor(Display* d) {
  const Atom property = A(d, "PEER_TEXT");
  const Window w = RequestFromNewWindow(d, property);
  const bool incr = AnnouncedIncr(d, w, property);
  // Asks for the first piece. The new value awaited below is that piece, since the announcement's
  // own event was used up in AnnouncedIncr.
  XDeleteProperty(d, w, property);
  XFlush(d);
  XEvent event;
  do
    XNextEvent(d, &event);
  while (event.type != PropertyNotify || event.xproperty.state != PropertyNewValue);
  XDestroyWindow(d, w);
  // The window is gone from the server by the time "ready" is said.
  XSync(d, False);
  Say(incr ? "ready" : "not incremental");
}

void ForgedRequests(Display* d, int count) {
  const Window owner = XGetSelectionOwner(d, A(d, "CLIPBOARD"));
  for (int i = 0; i < count; ++i) {
    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // The server handles one connection's requests in order, so the window is already destroyed
    // when the forged request goes out. The clipboard needs an owner to receive it.
    XDestroyWindow(d, gone);
    XEvent e{};
    e.xselectionrequest.type = SelectionRequest;
    e.xselectionrequest.owner = owner;
    e.xselectionrequest.requestor = gone;
    e.xselectionrequest.selection = A(d, "CLIPBOARD");
    e.xselectionrequest.target = A(d, "UTF8_STRING");
    e.xselectionrequest.property = A(d, "PEER_TEXT");
    e.xselectionrequest.time = CurrentTime;
    XSendEvent(d, owner, False, NoEventMask, &e);
  }
  XSync(d, False);
  Say("ready");
}

void ForgedAnswers(Display* d, Window target, const std::string& text) {
  // Each answer has a property of its own, so a later one cannot overwrite an earlier one before
  // the target reads it.
  const struct {
    const char* selection;
    Atom property;
  } answers[] = {
      {"CLIPBOARD", A(d, "CLIPBOARD")}, {"PRIMARY", XA_PRIMARY}, {"XdndSelection", XA_SECONDARY}};
  for (const auto& answer : answers) {
    XChangeProperty(d, target, answer.property, A(d, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    XEvent e{};
    e.xselection.type = SelectionNotify;
    e.xselection.requestor = target;
    e.xselection.selection = A(d, answer.selection);
    e.xselection.target = A(d, "UTF8_STRING");
    e.xselection.property = answer.property;
    e.xselection.time = CurrentTime;
    XSendEvent(d, target, False, NoEventMask, &e);
  }
  XSync(d, False);
  Say("ready");
}
