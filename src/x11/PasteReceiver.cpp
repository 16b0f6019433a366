#include "PasteReceiver.h"

#include "CrLf.h"
#include "FltkSelectionState.h"
#include "IncomingTransfer.h"
#include "PasteRequests.h"
#include "PendingDrop.h"
#include "RetiredProperties.h"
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
#include <type_traits>
#include <vector>

namespace {

// The ids of the transfers' rules are Xlib's own.
static_assert(std::is_same<Window, WindowId>::value && std::is_same<Atom, AtomId>::value &&
                  std::is_same<Time, TimeStamp>::value,
              "Xlib's ids are unsigned longs");

// The time of the event or the look for stalls being handled: every rule
// below is told it.
TransferClock::time_point stepTime;

IncomingTransfer current;
PendingDrop drop;
RetiredProperties retired;

// The toolkit watches a widget pointer for being deleted.
class ToolkitWatch final : public ReceiverWatch {
public:
  void Watch(Fl_Widget*& slot) override { Fl::watch_widget_pointer(slot); }
  void Release(Fl_Widget*& slot) override { Fl::release_widget_pointer(slot); }
};

ToolkitWatch toolkitWatch;

// The toolkit asks an owner for its targets only when it names the widget
// a paste goes to (Fl::paste in src/Fl_x.cxx sets fl_selection_requestor
// just before the request): the name marks a paste that waits for its
// owner's answer. It is taken over here before the toolkit handles its next
// event, so that each press of paste is one request however close the
// presses come, and cleared after a drop the toolkit has read itself.
PasteRequests requests(toolkitWatch);
bool toolkitReadDrop = false;

// FLTK's text widgets paste PRIMARY on the middle button and CLIPBOARD on
// a key or a menu's item (Fl_Text_Editor.cxx, Fl_Input.cxx): the event the
// toolkit last handled tells which it asked for.
bool askedByMiddleButton = false;

// More than this is not set aside on an owner's word alone.
constexpr std::size_t ReserveLimit = 64u << 20;

// Pastes take turns with a few property names, interned once: X never frees
// an atom, and a name of their own for each paste would grow the server's
// table by one a paste for as long as it runs. A name retired on `window`
// is passed over, and one more is made only when all of them are: that
// takes an owner that never stops for each. The property is cleared before
// each request; a late answer is refused on its time stamp.
constexpr int PastePropertyCount = 4;

Atom NextPasteProperty(Window window) {
  static std::vector<Atom> names;
  static std::size_t last = 0;
  if (names.empty()) {
    char* spelled[PastePropertyCount] = {
        const_cast<char*>("VORNFLTK_PASTE_0"), const_cast<char*>("VORNFLTK_PASTE_1"),
        const_cast<char*>("VORNFLTK_PASTE_2"), const_cast<char*>("VORNFLTK_PASTE_3")};
    names.resize(PastePropertyCount);
    XInternAtoms(fl_display, spelled, PastePropertyCount, False, names.data());
  }
  const std::size_t free = retired.FreeName(window, names, last);
  if (free < names.size()) {
    last = free;
    return names[free];
  }
  const std::string spelled = "VORNFLTK_PASTE_" + std::to_string(names.size());
  names.push_back(XInternAtom(fl_display, spelled.c_str(), False));
  last = names.size() - 1;
  return names.back();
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
  drop = PendingDrop{};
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

// A retired property its owner has written to again (as the server says).
void RetiredWritten(Window window, Atom property) {
  if (!retired.Drains(window, property))
    return;
  const WindowProperty piece(window, property, 0, 0);
  // Not written yet: only a piece that exists says anything.
  if (piece.type == None)
    return;
  if (retired.Written(window, property, piece.after == 0, stepTime) ==
      RetiredProperties::Piece::Leave)
    return;
  XDeleteProperty(fl_display, window, property);
  XFlush(fl_display);
}

// The late answer to a request for a text in one piece given up; true when
// it was one.
bool RetiredAnswered(const XSelectionEvent& answer) {
  const RetiredProperties::Entry* const entry =
      retired.AwaitedAnswer(answer.requestor, answer.time, answer.property);
  if (!entry)
    return false;
  bool announcesPieces = false;
  if (answer.property != None) {
    const WindowProperty head(entry->window, entry->property, 0, 0);
    // An owner that goes on to send pieces waits for its announcement to
    // be deleted: it is left waiting.
    announcesPieces = head.type == Names().incr;
    if (!announcesPieces) {
      XDeleteProperty(fl_display, entry->window, entry->property);
      XFlush(fl_display);
    }
  }
  retired.AnswerCame(entry, announcesPieces);
  return true;
}

// Takes over the widget the toolkit has named for a paste it asked an
// owner's targets for, as a request of `slot`.
void TakeToolkitRequest(int slot) {
  if (!fl_selection_requestor || drop.pending)
    return;
  requests.Ask(fl_selection_requestor, slot, fl_event_time, current.active && !current.drop,
               stepTime);
  fl_selection_requestor = nullptr;
}

void NoticeToolkitRequest() {
  if (toolkitReadDrop) {
    toolkitReadDrop = false;
    fl_selection_requestor = nullptr;
    return;
  }
  TakeToolkitRequest(askedByMiddleButton ? 0 : 1);
}

// One paste asked for again at a time, once nothing arrives and every
// press since has had its answer.
void PasteAgainIfAsked() {
  while (!current.active && requests.AgainDue()) {
    const PasteRequests::Again next = requests.TakeAgain();
    Fl_Widget* const receiver = next.receiver;
    const int slot = next.slot;
    if (!receiver)
      continue;
    // The toolkit asks the owner, or hands over a text of this program's
    // own at once.
    Fl::paste(*receiver, slot, Fl::clipboard_plain_text);
    TakeToolkitRequest(slot);
  }
}

// A paste that is over, whatever its end: the presses its owner had no
// answer for while it sent are asked again.
void TransferEnded() {
  requests.TransferEnded();
  PasteAgainIfAsked();
}

// Ends a transfer given up: the piece standing in a property to be drained
// is deleted, which asks its owner for the next.
void Ended(const IncomingTransfer::GivenUp& given) {
  if (given.deleteProperty) {
    XDeleteProperty(fl_display, given.window, given.property);
    XFlush(fl_display);
  }
  if (given.report.drop)
    SendFinished(false);
  Tell(given.report);
  TransferEnded();
}

void Abandon(TransferTrouble trouble, std::size_t bytes = 0) {
  Ended(current.GiveUp(trouble, bytes, retired, stepTime));
}

void TooLarge() {
  Abandon(TransferTrouble::TooLarge, current.room);
}

void NotHandedOver() {
  Abandon(TransferTrouble::NotHandedOver);
}

// A new paste or drop ends one that has not finished.
void DropUnfinished() {
  if (const auto overtaken = current.Overtake(retired, stepTime))
    Ended(*overtaken);
}

// Starts a paste or a drop whose text comes to `window`'s `property`.
void Begin(bool isDrop, Fl_Widget* receiver, Window window, Atom selection, Atom target,
           Atom property, Time time) {
  DropUnfinished();
  // An owner busy with this paste may drop the requests of the presses
  // still waiting: they are asked again once it is over.
  if (!isDrop)
    requests.TransferBegan();
  current.Begin({isDrop, receiver, window, selection, target, property, time,
                 hooks.roomIn ? hooks.roomIn(receiver) : 0},
                stepTime);
  Fl::watch_widget_pointer(current.receiver);
}

void Deliver(Fl_Widget* receiver, std::string& text) {
  // The toolkit turns CR LF into LF on its own path; a paste must not read
  // differently because it took this one.
  FoldCrLf(text);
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
  current.Forget();
  TransferEnded();
}

enum class Taken {
  Absent,  // nothing there: not written yet, or read already
  Read,    // all of it, now deleted
  GivenUp, // not text, or more than there is room for; the transfer is given up
};

// Reads and deletes the property as it stands.
Taken TakeProperty(std::size_t& bytes) {
  bytes = 0;
  unsigned long after = 0;
  long offset = 0;
  do {
    const WindowProperty piece(current.window, current.property, offset, 1L << 22, true);
    if (!piece.read) {
      Abandon(TransferTrouble::Unreadable);
      return Taken::GivenUp;
    }
    if (offset == 0 && piece.type == None)
      return Taken::Absent;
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
      return Taken::GivenUp;
    }
    try {
      current.text.append(reinterpret_cast<const char*>(piece.data), count);
    } catch (const std::bad_alloc&) {
      Abandon(TransferTrouble::OutOfMemory);
      return Taken::GivenUp;
    }
    bytes += count;
    offset += static_cast<long>(count / 4);
  } while (after != 0);
  return Taken::Read;
}

// A piece the server says was written. ICCCM ends the transfer with a
// property that exists and is empty; one that is not there is a piece not
// yet written (an owner may write one in several requests) or read already.
void ReceivePiece() {
  std::size_t bytes = 0;
  if (TakeProperty(bytes) != Taken::Read)
    return;
  if (bytes == 0) {
    current.ended = true;
    Finish();
    return;
  }
  current.Stepped(stepTime);
}

// The owner's answer to the request for the text itself.
void TakeAnswer(const XSelectionEvent& answer) {
  current.answered = true;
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
    current.announced = true;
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
    current.Stepped(stepTime);
    WatchProperties(current.window);
    // Deleting the announcement asks the owner for the first piece.
    XDeleteProperty(fl_display, current.window, current.property);
    XFlush(fl_display);
    return;
  }
  std::size_t bytes = 0;
  switch (TakeProperty(bytes)) {
  case Taken::Read:
    Finish();
    return;
  case Taken::Absent:
    NotHandedOver();
    return;
  case Taken::GivenUp:
    return;
  }
}

// The best text target an owner lists under `property`: UTF-8 first, then
// the encodings Xlib can turn into it, then whatever the owner calls text.
// The list is read in pieces, however long, up to what one request to the
// server can carry. An owner that names no text target is asked for
// STRING, the text target ICCCM has every owner of text serve.
Atom OfferedTarget(Window window, Atom property, bool remove) {
  const SelectionAtoms& a = Names();
  const Atom ranked[] = {a.utf8String, a.plainUtf8, a.plainUtf8Lower, a.compoundText,
                         XA_STRING,    a.text,      a.plain};
  const std::size_t rankCount = sizeof ranked / sizeof ranked[0];
  std::size_t best = rankCount;
  // Both count 32-bit units, as XGetWindowProperty does.
  constexpr long PieceLength = 4096;
  const long limit = static_cast<long>(SelectionOnePieceLimit() / 4);
  bool listed = false;
  for (long offset = 0; offset < limit;) {
    const WindowProperty piece(window, property, offset, std::min(PieceLength, limit - offset));
    if (!piece.read || !piece.data || piece.format != 32 ||
        (piece.type != XA_ATOM && piece.type != a.targets))
      break;
    listed = true;
    const Atom* const targets = reinterpret_cast<const Atom*>(piece.data);
    for (unsigned long i = 0; i < piece.count && best != 0; ++i)
      best = std::min<std::size_t>(
          best, static_cast<std::size_t>(std::find(ranked, ranked + best, targets[i]) - ranked));
    offset += static_cast<long>(piece.count);
    if (piece.after == 0 || piece.count == 0)
      break;
  }
  if (listed && remove)
    XDeleteProperty(fl_display, window, property);
  return best < rankCount ? ranked[best] : XA_STRING;
}

// The owner's list of targets, which starts every paste: the text is asked
// for here, under a property no owner may still write to.
bool StartPaste(const XSelectionEvent& reply) {
  if (Fl::e_clipboard_type != Fl::clipboard_plain_text)
    return false;
  const int slot = SlotOf(reply.selection);
  Fl_Widget* receiver = nullptr;
  // Late, after the paste was given up, or asked for by nobody.
  if (!requests.Answered(reply.time, slot, receiver))
    return true;
  if (!receiver) {
    PasteAgainIfAsked();
    return true;
  }
  // One paste arrives at a time, and the owner of a text in pieces may
  // serve no other request before its last: this one is asked for again
  // once the one arriving is over.
  if (current.active && !current.drop) {
    requests.AskAgainLater(receiver, slot);
    return true;
  }
  if (reply.property == None) {
    // With no owner at all there was nothing to paste.
    if (XGetSelectionOwner(fl_display, reply.selection) != None)
      Tell(TransferTrouble::Refused, false);
    DropUnfinished();
    PasteAgainIfAsked();
    return true;
  }
  // Another press of the same selection may find the list in the same
  // property, once its owner has answered it before this was read.
  const bool listWanted = requests.Asks(slot);
  const Atom chosen = OfferedTarget(reply.requestor, reply.property, !listWanted);
  Begin(false, receiver, reply.requestor, reply.selection, chosen,
        NextPasteProperty(reply.requestor), fl_event_time);
  XDeleteProperty(fl_display, current.window, current.property);
  // An owner that writes a large text in one piece appends to the property
  // as it goes; each write shows it is at work.
  WatchProperties(current.window);
  XConvertSelection(fl_display, current.selection, current.target, current.property, current.window,
                    current.time);
  XFlush(fl_display);
  return true;
}

bool OnPasteAnswer(const XSelectionEvent& event) {
  if (event.target == Names().targets)
    return StartPaste(event);
  if (current.IsAnswer(event.requestor, event.selection, event.target, event.time,
                       event.property)) {
    TakeAnswer(event);
    return true;
  }
  if (RetiredAnswered(event))
    return true;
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
  // A drop ends the paste arriving and those waiting for it.
  requests.ForgetAgain();
  DropUnfinished();
  // The toolkit names one property for every drop: the newest has it.
  retired.Free(message.window, XA_SECONDARY);
  drop = PendingDrop{true, static_cast<Window>(message.data.l[0]), message.window,
                     static_cast<Time>(message.data.l[2]), stepTime};
  return false;
}

bool OnPropertyChange(const XPropertyEvent& change) {
  const bool ours =
      current.active && change.window == current.window && change.atom == current.property;
  if (!ours && !retired.Holds(change.window, change.atom))
    return false;
  // Another client can send any event it likes: only the server's say
  // what became of a property.
  if (change.send_event || change.state != PropertyNewValue)
    return true;
  if (!ours)
    RetiredWritten(change.window, change.atom);
  else if (current.incremental)
    ReceivePiece();
  else
    current.Stepped(stepTime);
  return true;
}

} // namespace

void LendPasteHooks(const TransferHooks& lent) {
  hooks = lent;
}

bool NoticePasteRequests() {
  stepTime = TransferClock::now();
  NoticeToolkitRequest();
  return requests.Waiting() || drop.pending;
}

bool ReceivePasteEvent(const XEvent& event) {
  stepTime = TransferClock::now();
  // Whatever the toolkit asked for while it handled the event before.
  NoticeToolkitRequest();
  askedByMiddleButton =
      (event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.button == Button2;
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
    return OnPropertyChange(event.xproperty);
  case ClientMessage:
    return OnDrop(event.xclient);
  default:
    return false;
  }
}

bool GiveUpStalledPaste(TransferClock::time_point now) {
  stepTime = now;
  if (const auto stalled = current.StallAt(now))
    Abandon(stalled->trouble, stalled->bytes);
  const int unanswered = requests.GiveUpUnanswered(current.active, now);
  for (int i = 0; i < unanswered; ++i)
    Tell(TransferTrouble::NoAnswer, false);
  if (unanswered > 0)
    PasteAgainIfAsked();
  // A drop whose source never sends the text the toolkit asked for; when
  // the toolkit did not ask, it has told the source itself.
  if (drop.StalledAt(current.active, now)) {
    const bool requested = fl_selection_requestor != nullptr;
    if (requested) {
      RefuseDrop(TransferTrouble::NoData);
    }
    drop = PendingDrop{};
    fl_selection_requestor = nullptr;
  }
  return PasteUnderWay();
}

bool PasteUnderWay() {
  return current.active || requests.Waiting() || drop.pending;
}
