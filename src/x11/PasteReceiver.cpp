#include "PasteReceiver.h"

#include "FltkSelectionState.h"
#include "SelectionAtoms.h"
#include "SelectionText.h"
#include "WindowProperty.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <new>
#include <string>

namespace {

// A paste, from the moment its text is asked for until it is inserted, or a
// drop from the moment its text is seen to need this program's own reading.
struct Transfer {
  bool active = false;
  bool drop = false;
  bool incremental = false; // the owner announced INCR and sends pieces
  bool ended = false;       // the owner has sent the empty piece that ends them
  Window window = 0;        // this program's window the text is written to
  Atom selection = None;
  Atom target = None;
  Atom property = None;
  Time time = CurrentTime;
  Atom type = None; // of the pieces received so far
  Fl_Widget* receiver = nullptr;
  std::size_t room = 0;
  std::string text;
  TransferClock::time_point lastStep;
};

Transfer current;

// The drop the toolkit has last been told of, whose text it asks for under
// its own property.
struct Drop {
  bool pending = false;
  Window source = 0;
  Window target = 0;
  Time time = CurrentTime;
  TransferClock::time_point since;
};

Drop drop;

// The toolkit asks an owner for its targets only when it names the widget
// a paste goes to (Fl::paste in src/Fl_x.cxx sets fl_selection_requestor
// just before the request): the name marks a paste that waits for its
// owner's answer. It is cleared once the paste is taken over here, and
// after a drop the toolkit has read itself.
struct Asked {
  bool pending = false;
  TransferClock::time_point since;
};

Asked asked;
bool toolkitReadDrop = false;

// A paste asked for again while one was arriving: it is asked for once the
// first has arrived or been given up, as two presses of paste mean two
// copies.
struct Again {
  bool pending = false;
  Fl_Widget* receiver = nullptr;
  int slot = 1;
};

Again again;

// An incremental transfer that was given up while its owner still sends:
// the owner waits for each piece to be deleted before it writes the next,
// and serves nobody else until its last, so the pieces are deleted unread
// until the empty one, for as long as the owner keeps at it and at most
// DrainLimit.
struct Drain {
  bool active = false;
  Window window = 0;
  Atom property = None;
  TransferClock::time_point since, lastStep;
};

Drain drain;
constexpr std::chrono::seconds DrainLimit{30};

// More than this is not set aside on an owner's word alone.
constexpr std::size_t ReserveLimit = 64u << 20;

// An owner that writes its text in one piece may take a while to make it:
// it is waited for this long since it was asked or last wrote to the
// property (enough for a text of tens of megabytes made at a few megabytes
// a second). Pieces of an incremental transfer come quicker than that.
constexpr std::chrono::seconds OnePieceAnswerLimit{12};

// Pastes take turns with a few property names, interned once: X never frees
// an atom, and a name of their own for each paste would grow the server's
// table by one a paste for as long as it runs. The property is cleared
// before each request, and the next paste never uses the name of the one
// before, so that what an abandoned owner still writes cannot be read as a
// later paste's text; a late answer is refused on its time stamp.
constexpr int PastePropertyCount = 4;

Atom NextPasteProperty() {
  static Atom names[PastePropertyCount] = {};
  static int next = 0;
  if (names[0] == None) {
    char* spelled[PastePropertyCount] = {
        const_cast<char*>("VORNFLTK_PASTE_0"), const_cast<char*>("VORNFLTK_PASTE_1"),
        const_cast<char*>("VORNFLTK_PASTE_2"), const_cast<char*>("VORNFLTK_PASTE_3")};
    XInternAtoms(fl_display, spelled, PastePropertyCount, False, names);
  }
  next = (next + 1) % PastePropertyCount;
  if (drain.active && names[next] == drain.property)
    next = (next + 1) % PastePropertyCount;
  return names[next];
}

TransferHooks hooks = {nullptr, nullptr, nullptr};

void Tell(const TransferReport& report) {
  if (hooks.tell)
    hooks.tell(report);
}

void Tell(TransferTrouble trouble, bool isDrop) {
  Tell(TransferReport{trouble, isDrop, 0});
}

// Tells the drag source that the drop is over, so that it can let go.
void SendFinished(bool accepted) {
  XEvent finished{};
  finished.xclient.type = ClientMessage;
  finished.xclient.window = drop.source;
  finished.xclient.message_type = Names().xdndFinished;
  finished.xclient.format = 32;
  finished.xclient.data.l[0] = static_cast<long>(drop.target);
  finished.xclient.data.l[1] = accepted ? 1 : 0;
  finished.xclient.data.l[2] = accepted ? static_cast<long>(Names().xdndActionCopy) : None;
  XSendEvent(fl_display, drop.source, False, NoEventMask, &finished);
  XFlush(fl_display);
  drop = Drop{};
  fl_selection_requestor = nullptr;
}

// Lets the drag source go and says why nothing was dropped.
void RefuseDrop(TransferTrouble trouble) {
  SendFinished(false);
  Tell(trouble, true);
}

void FinishDrop(bool accepted) {
  if (current.drop)
    SendFinished(accepted);
}

// Ends the transfer and gives back what it gathered: assigning an empty
// string would keep the capacity.
void Forget() {
  std::string().swap(current.text);
  current = Transfer{};
}

void StartDrain() {
  const TransferClock::time_point now = TransferClock::now();
  drain = Drain{true, current.window, current.property, now, now};
  // A piece read only in part, or the announcement, still stands.
  XDeleteProperty(fl_display, drain.window, drain.property);
  XFlush(fl_display);
}

// Deletes the piece the owner has just written; true when it was the last,
// which is empty. A piece that is already gone (deleted when the drain
// began, before its event came) says nothing.
bool DrainPiece() {
  const WindowProperty piece(drain.window, drain.property, 0, 0);
  if (piece.type == None)
    return false;
  const bool last = piece.after == 0;
  XDeleteProperty(fl_display, drain.window, drain.property);
  XFlush(fl_display);
  drain.lastStep = TransferClock::now();
  return last;
}

void PasteAgainIfAsked() {
  if (!again.pending || current.active)
    return;
  const Again next = again;
  again = Again{};
  if (next.receiver)
    Fl::paste(*next.receiver, next.slot, Fl::clipboard_plain_text);
}

void Abandon(TransferTrouble trouble, std::size_t bytes = 0) {
  const TransferReport report{trouble, current.drop, bytes};
  if (current.incremental && !current.ended && trouble != TransferTrouble::StoppedArriving)
    StartDrain();
  FinishDrop(false);
  Forget();
  Tell(report);
  PasteAgainIfAsked();
}

void TooLarge() {
  Abandon(TransferTrouble::TooLarge, current.room);
}

void NotHandedOver() {
  Abandon(TransferTrouble::NotHandedOver);
}

// A new paste or drop ends one that has not finished.
void DropUnfinished() {
  again = Again{};
  if (current.active)
    Abandon(TransferTrouble::Superseded);
}

// A paste asked for while another is arriving waits for it.
bool WaitsForThePasteArriving(Fl_Widget* receiver, int slot) {
  if (!current.active || current.drop)
    return false;
  again = Again{true, receiver, slot};
  // The widget may be gone by the time the first paste ends.
  Fl::watch_widget_pointer(again.receiver);
  return true;
}

// Starts a paste or a drop whose text comes to `window`'s `property`.
void Begin(bool isDrop, Fl_Widget* receiver, Window window, Atom selection, Atom target,
           Atom property, Time time) {
  DropUnfinished();
  Forget();
  current.active = true;
  current.drop = isDrop;
  current.window = window;
  current.selection = selection;
  current.target = target;
  current.property = property;
  current.time = time;
  current.receiver = receiver;
  Fl::watch_widget_pointer(current.receiver);
  current.room = hooks.roomIn ? hooks.roomIn(receiver) : 0;
  current.lastStep = TransferClock::now();
}

void Deliver(Fl_Widget* receiver, std::string& text) {
  // The toolkit turns CR LF into LF on its own path; a paste must not read
  // differently because it took this one.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
  if (!receiver)
    return;
  Fl::e_text = text.data();
  Fl::e_length = static_cast<int>(text.size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  const int previous = Fl::e_number;
  receiver->handle(Fl::e_number = FL_PASTE);
  Fl::e_number = previous;
}

Conversion ToUtf8() {
  try {
    return SelectionTextToUtf8(fl_display, current.type, current.text, current.room);
  } catch (const std::bad_alloc&) {
    return Conversion::OutOfMemory;
  }
}

void Finish() {
  switch (ToUtf8()) {
  case Conversion::OutOfMemory:
    Abandon(TransferTrouble::OutOfMemory);
    return;
  case Conversion::Failed:
    Abandon(TransferTrouble::NotConvertible);
    return;
  case Conversion::TooLarge:
    TooLarge();
    return;
  case Conversion::Done:
    break;
  }
  // The editor takes its memory without checking that it got it.
  if (hooks.canInsert && !hooks.canInsert(current.receiver, current.text.size())) {
    Abandon(TransferTrouble::OutOfMemory);
    return;
  }
  std::string text;
  text.swap(current.text);
  const bool wasDrop = current.drop;
  Deliver(current.receiver, text);
  if (wasDrop)
    FinishDrop(true);
  Forget();
  PasteAgainIfAsked();
}

// Reads and deletes the property as it stands. False when it is not text
// or more than there is room for; the transfer is then given up.
bool TakeProperty(std::size_t& bytes) {
  bytes = 0;
  unsigned long after = 0;
  long offset = 0;
  do {
    const WindowProperty piece(current.window, current.property, offset, 1L << 22, true);
    if (!piece.read) {
      Abandon(TransferTrouble::Unreadable);
      return false;
    }
    const unsigned long count = piece.count;
    after = piece.after;
    const bool text =
        count == 0 || (piece.format == 8 && (current.type == None || piece.type == current.type));
    if (text && count != 0)
      current.type = piece.type;
    if (!text || current.text.size() + count + after > current.room) {
      if (!text)
        Abandon(TransferTrouble::MixedPieces);
      else
        TooLarge();
      return false;
    }
    try {
      current.text.append(reinterpret_cast<const char*>(piece.data), count);
    } catch (const std::bad_alloc&) {
      Abandon(TransferTrouble::OutOfMemory);
      return false;
    }
    bytes += count;
    offset += static_cast<long>(count / 4);
  } while (after != 0);
  return true;
}

void ReceivePiece() {
  std::size_t bytes = 0;
  if (!TakeProperty(bytes))
    return;
  if (bytes == 0) {
    current.ended = true;
    Finish();
    return;
  }
  current.lastStep = TransferClock::now();
}

// The owner's answer to the request for the text itself.
void TakeAnswer(const XSelectionEvent& answer) {
  if (answer.property == None) {
    NotHandedOver();
    return;
  }
  const WindowProperty head(current.window, current.property, 0, 1);
  if (!head.read || head.type == None) {
    NotHandedOver();
    return;
  }
  if (head.type == Names().incr) {
    // The announced size is a lower bound: enough to refuse a text that
    // cannot fit, not enough to trust with memory.
    const unsigned long announced = head.format == 32 && head.count == 1
                                        ? *reinterpret_cast<const unsigned long*>(head.data)
                                        : 0;
    if (announced > current.room) {
      TooLarge();
      return;
    }
    try {
      current.text.reserve(std::min<std::size_t>(announced, ReserveLimit));
    } catch (const std::bad_alloc&) {
      current.incremental = true;
      Abandon(TransferTrouble::OutOfMemory);
      return;
    }
    current.incremental = true;
    current.lastStep = TransferClock::now();
    WatchProperties(current.window);
    // Deleting the announcement asks the owner for the first piece.
    XDeleteProperty(fl_display, current.window, current.property);
    XFlush(fl_display);
    return;
  }
  std::size_t bytes = 0;
  if (TakeProperty(bytes))
    Finish();
}

// The best text target among those an owner offers: UTF-8 first, then the
// encodings Xlib can turn into it, then whatever the owner calls text.
Atom ChooseTarget(const Atom* targets, unsigned long count) {
  const SelectionAtoms& a = Names();
  const Atom ranked[] = {a.utf8String, a.plainUtf8, a.plainUtf8Lower, a.compoundText,
                         XA_STRING,    a.text,      a.plain};
  for (Atom wanted : ranked)
    if (std::find(targets, targets + count, wanted) != targets + count)
      return wanted;
  // An owner that names no text target is asked for STRING, the text
  // target ICCCM has every owner of text serve.
  return XA_STRING;
}

// The owner's list of targets, which starts every paste: the text is asked
// for here, under a property no earlier paste used.
bool StartPaste(const XSelectionEvent& reply) {
  if (Fl::e_clipboard_type != Fl::clipboard_plain_text)
    return false;
  Fl_Widget* const receiver = fl_selection_requestor;
  fl_selection_requestor = nullptr;
  asked = Asked{};
  // Late, after the paste was given up, or asked for by nobody.
  if (!receiver || WaitsForThePasteArriving(receiver, SlotOf(reply.selection)))
    return true;
  DropUnfinished();
  if (reply.property == None) {
    // With no owner at all there was nothing to paste.
    if (XGetSelectionOwner(fl_display, reply.selection) != None)
      Tell(TransferTrouble::Refused, false);
    return true;
  }

  Atom chosen = XA_STRING;
  {
    const WindowProperty targets(reply.requestor, reply.property, 0, 1024);
    if (targets.read && targets.data && targets.format == 32 &&
        (targets.type == XA_ATOM || targets.type == Names().targets)) {
      chosen = ChooseTarget(reinterpret_cast<const Atom*>(targets.data), targets.count);
      XDeleteProperty(fl_display, reply.requestor, reply.property);
    }
  }

  Begin(false, receiver, reply.requestor, reply.selection, chosen, NextPasteProperty(),
        fl_event_time);
  XDeleteProperty(fl_display, current.window, current.property);
  // An owner that writes a large text in one piece appends to the property
  // as it goes; each write shows it is at work.
  WatchProperties(current.window);
  XConvertSelection(fl_display, current.selection, current.target, current.property, current.window,
                    current.time);
  XFlush(fl_display);
  return true;
}

bool IsAnswer(const XSelectionEvent& event) {
  return current.active && !current.drop && !current.incremental &&
         event.requestor == current.window && event.selection == current.selection &&
         event.target == current.target && event.time == current.time &&
         (event.property == current.property || event.property == None);
}

bool OnPasteAnswer(const XSelectionEvent& event) {
  if (event.target == Names().targets)
    return StartPaste(event);
  if (IsAnswer(event)) {
    TakeAnswer(event);
    return true;
  }
  // Text answers are only ever asked for above, so one that matches no
  // paste under way is late or forged.
  return IsTextTarget(event.target);
}

bool OnDropAnswer(const XSelectionEvent& event) {
  // Late or forged: the toolkit would paste it into whatever it last asked.
  if (!drop.pending || event.time != drop.time || event.requestor != drop.target)
    return true;
  if (event.property != XA_SECONDARY) {
    RefuseDrop(TransferTrouble::Refused);
    return true;
  }
  const WindowProperty head(event.requestor, event.property, 0, 0);
  const Atom type = head.type;
  // The toolkit reads a drop of UTF-8 in one piece well enough; pieces and
  // other encodings are read here.
  if (type != Names().incr && type != XA_STRING && type != Names().compoundText) {
    // It reads the whole text into a buffer of its own before the editor
    // takes a copy, checking neither allocation: both must fit first.
    if (hooks.canInsert && !hooks.canInsert(fl_selection_requestor, 2 * head.after)) {
      XDeleteProperty(fl_display, event.requestor, event.property);
      RefuseDrop(TransferTrouble::OutOfMemory);
      return true;
    }
    drop.pending = false;
    toolkitReadDrop = true;
    return false;
  }
  Begin(true, fl_selection_requestor, event.requestor, event.selection, event.target,
        event.property, event.time);
  TakeAnswer(event);
  return true;
}

bool OnDrop(const XClientMessageEvent& message) {
  if (message.message_type != Names().xdndDrop || !fl_find(message.window))
    return false;
  DropUnfinished();
  drop = Drop{true, static_cast<Window>(message.data.l[0]), message.window,
              static_cast<Time>(message.data.l[2]), TransferClock::now()};
  return false;
}

} // namespace

void LendPasteHooks(const TransferHooks& lent) {
  hooks = lent;
}

bool NoticePasteRequests() {
  if (toolkitReadDrop) {
    toolkitReadDrop = false;
    fl_selection_requestor = nullptr;
  }
  if (fl_selection_requestor && !asked.pending && !drop.pending) {
    // The owner of a text in pieces may not answer another request before
    // its last piece: the earlier answer is not waited for.
    if (WaitsForThePasteArriving(fl_selection_requestor, SlotOf(current.selection)))
      fl_selection_requestor = nullptr;
    else
      asked = Asked{true, TransferClock::now()};
  }
  return asked.pending || drop.pending;
}

bool ReceivePasteEvent(const XEvent& event) {
  switch (event.type) {
  case SelectionNotify: {
    const XSelectionEvent& answer = event.xselection;
    if (!fl_find(answer.requestor))
      return false;
    if (SlotOf(answer.selection) >= 0)
      return OnPasteAnswer(answer);
    if (answer.selection == Names().xdndSelection)
      return OnDropAnswer(answer);
    return false;
  }
  case PropertyNotify:
    if (drain.active && event.xproperty.state == PropertyNewValue &&
        event.xproperty.window == drain.window && event.xproperty.atom == drain.property) {
      if (DrainPiece())
        drain = Drain{};
      return true;
    }
    if (!current.active || event.xproperty.state != PropertyNewValue ||
        event.xproperty.window != current.window || event.xproperty.atom != current.property)
      return false;
    if (current.incremental)
      ReceivePiece();
    else
      current.lastStep = TransferClock::now();
    return true;
  case ClientMessage:
    return OnDrop(event.xclient);
  default:
    return false;
  }
}

bool GiveUpStalledPaste(TransferClock::time_point now) {
  const bool waitingForOnePiece = current.active && !current.drop && !current.incremental;
  if (current.active &&
      now - current.lastStep > (waitingForOnePiece ? OnePieceAnswerLimit : TransferStallLimit)) {
    if (current.incremental)
      Abandon(TransferTrouble::StoppedArriving, current.text.size());
    else
      NotHandedOver();
  }
  if (asked.pending && now - asked.since > TransferStallLimit) {
    asked = Asked{};
    fl_selection_requestor = nullptr;
    Tell(TransferTrouble::NoAnswer, false);
  }
  // A drop whose source never sends the text the toolkit asked for; when
  // the toolkit did not ask, it has told the source itself.
  if (drop.pending && !current.active && now - drop.since > TransferStallLimit) {
    const bool requested = fl_selection_requestor != nullptr;
    if (requested) {
      RefuseDrop(TransferTrouble::NoData);
    }
    drop = Drop{};
    fl_selection_requestor = nullptr;
  }
  if (drain.active && (now - drain.lastStep > TransferStallLimit || now - drain.since > DrainLimit))
    drain = Drain{};
  return current.active || asked.pending || drop.pending || drain.active;
}
