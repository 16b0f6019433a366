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
#include <list>
#include <new>
#include <string>
#include <vector>

namespace {

// A paste, from the moment its text is asked for until it is inserted, or a
// drop from the moment its text is seen to need this program's own reading.
struct Transfer {
  bool active = false;
  bool drop = false;
  bool incremental = false; // the owner announced INCR and sends pieces
  bool ended = false;       // the owner has sent the empty piece that ends them
  bool answered = false;    // the owner's answer to the request for the text has come
  bool announced = false;   // that answer was an INCR announcement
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
// owner's answer. It is taken over here before the toolkit handles its next
// event, so that each press of paste is one request however close the
// presses come, and cleared after a drop the toolkit has read itself.
struct Request {
  Fl_Widget* receiver;
  int slot;  // the selection the asking event names
  Time time; // of the request, which the owner's answer repeats
  TransferClock::time_point since;
  // Asked while a paste arrived: its owner may not answer before the end.
  bool duringTransfer;
};

// Lists of watched widget pointers, whose addresses must stay put.
std::list<Request> asked;
bool toolkitReadDrop = false;

// FLTK's text widgets paste PRIMARY on the middle button and CLIPBOARD on
// a key or a menu's item (Fl_Text_Editor.cxx, Fl_Input.cxx): the event the
// toolkit last handled tells which it asked for.
bool askedByMiddleButton = false;

// A paste asked for again once the one arriving has arrived or been given
// up, as two presses of paste mean two copies.
struct Again {
  Fl_Widget* receiver;
  int slot;
};

std::list<Again> again;

template <typename Entry>
void Erase(std::list<Entry>& entries, typename std::list<Entry>::iterator at) {
  Fl::release_widget_pointer(at->receiver);
  entries.erase(at);
}

template <typename Entry> void Clear(std::list<Entry>& entries) {
  while (!entries.empty())
    Erase(entries, entries.begin());
}

// A property that was given to an owner who may still write to it, kept
// out of use until that owner is seen to stop. An incremental transfer that
// was given up is drained: the owner waits for each piece to be deleted
// before it writes the next, and serves nobody else until its last, so its
// pieces are deleted unread until the empty one, for at most DrainLimit; an
// owner that goes on longer, or that waits for its INCR announcement to be
// deleted, is left waiting on a property nobody deletes again. A text asked
// for in one piece is waited for until its owner's answer says it is done.
struct Retired {
  enum class Until { Drained, Answered, Never };
  Window window;
  Atom property;
  Until until;
  Time time; // of the request, which the late answer repeats
  TransferClock::time_point since;
};

std::vector<Retired> retired;
constexpr std::chrono::seconds DrainLimit{30};

std::vector<Retired>::iterator FindRetired(Window window, Atom property) {
  return std::find_if(retired.begin(), retired.end(), [&](const Retired& r) {
    return r.window == window && r.property == property;
  });
}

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
  for (std::size_t step = 1; step <= names.size(); ++step) {
    const std::size_t at = (last + step) % names.size();
    if (FindRetired(window, names[at]) == retired.end()) {
      last = at;
      return names[at];
    }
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

// Keeps the property of a transfer given up out of use for as long as its
// owner may still write to it.
void Retire() {
  if (!current.active || current.ended)
    return;
  const TransferClock::time_point now = TransferClock::now();
  const Window window = current.window;
  const Atom property = current.property;
  if (current.incremental) {
    retired.push_back({window, property, Retired::Until::Drained, current.time, now});
    // A piece read only in part, or the announcement, still stands.
    XDeleteProperty(fl_display, window, property);
    XFlush(fl_display);
  } else if (current.announced) {
    retired.push_back({window, property, Retired::Until::Never, current.time, now});
  } else if (!current.answered) {
    retired.push_back({window, property, Retired::Until::Answered, current.time, now});
  }
}

// A retired property its owner has written to again (as the server says).
void RetiredWritten(std::vector<Retired>::iterator entry) {
  if (entry->until != Retired::Until::Drained)
    return;
  const WindowProperty piece(entry->window, entry->property, 0, 0);
  // Not written yet: only a piece that exists says anything.
  if (piece.type == None)
    return;
  const bool last = piece.after == 0;
  if (!last && TransferClock::now() - entry->since > DrainLimit) {
    entry->until = Retired::Until::Never;
    return;
  }
  XDeleteProperty(fl_display, entry->window, entry->property);
  XFlush(fl_display);
  // The empty piece: the owner is done, and the name free.
  if (last)
    retired.erase(entry);
}

// The late answer to a request for a text in one piece given up; true when
// it was one.
bool RetiredAnswered(const XSelectionEvent& answer) {
  const auto entry = std::find_if(retired.begin(), retired.end(), [&](const Retired& r) {
    return r.until == Retired::Until::Answered && r.window == answer.requestor &&
           r.time == answer.time && (answer.property == r.property || answer.property == None);
  });
  if (entry == retired.end())
    return false;
  if (answer.property != None) {
    const WindowProperty head(entry->window, entry->property, 0, 0);
    // An owner that goes on to send pieces waits for its announcement to
    // be deleted: it is left waiting.
    if (head.type == Names().incr) {
      entry->until = Retired::Until::Never;
      return true;
    }
    XDeleteProperty(fl_display, entry->window, entry->property);
    XFlush(fl_display);
  }
  retired.erase(entry);
  return true;
}

// Takes over the widget the toolkit has named for a paste it asked an
// owner's targets for, as a request of `slot`.
void TakeToolkitRequest(int slot) {
  if (!fl_selection_requestor || drop.pending)
    return;
  asked.push_back(Request{fl_selection_requestor, slot, fl_event_time, TransferClock::now(),
                          current.active && !current.drop});
  Fl::watch_widget_pointer(asked.back().receiver);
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
  while (!current.active && asked.empty() && !again.empty()) {
    Fl_Widget* const receiver = again.front().receiver;
    const int slot = again.front().slot;
    Erase(again, again.begin());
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
  for (auto at = asked.begin(); at != asked.end();) {
    const auto next = std::next(at);
    if (at->duringTransfer) {
      again.push_back(Again{at->receiver, at->slot});
      Fl::watch_widget_pointer(again.back().receiver);
      Erase(asked, at);
    }
    at = next;
  }
  PasteAgainIfAsked();
}

void Abandon(TransferTrouble trouble, std::size_t bytes = 0) {
  const TransferReport report{trouble, current.drop, bytes};
  Retire();
  FinishDrop(false);
  Forget();
  Tell(report);
  TransferEnded();
}

void TooLarge() {
  Abandon(TransferTrouble::TooLarge, current.room);
}

void NotHandedOver() {
  Abandon(TransferTrouble::NotHandedOver);
}

// A new paste or drop ends one that has not finished.
void DropUnfinished() {
  if (current.active)
    Abandon(TransferTrouble::Superseded);
}

// Starts a paste or a drop whose text comes to `window`'s `property`.
void Begin(bool isDrop, Fl_Widget* receiver, Window window, Atom selection, Atom target,
           Atom property, Time time) {
  DropUnfinished();
  Forget();
  // An owner busy with this paste may drop the requests of the presses
  // still waiting: they are asked again once it is over.
  if (!isDrop)
    for (Request& request : asked)
      request.duringTransfer = true;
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
  current.lastStep = TransferClock::now();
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
    current.lastStep = TransferClock::now();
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
  auto request = std::find_if(asked.begin(), asked.end(),
                              [&](const Request& r) { return r.time == reply.time; });
  if (request == asked.end())
    request =
        std::find_if(asked.begin(), asked.end(), [&](const Request& r) { return r.slot == slot; });
  // Late, after the paste was given up, or asked for by nobody.
  if (request == asked.end())
    return true;
  Fl_Widget* const receiver = request->receiver;
  Erase(asked, request);
  if (!receiver) {
    PasteAgainIfAsked();
    return true;
  }
  // One paste arrives at a time, and the owner of a text in pieces may
  // serve no other request before its last: this one is asked for again
  // once the one arriving is over.
  if (current.active && !current.drop) {
    again.push_back(Again{receiver, slot});
    Fl::watch_widget_pointer(again.back().receiver);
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
  const bool listWanted =
      std::any_of(asked.begin(), asked.end(), [&](const Request& r) { return r.slot == slot; });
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
  Clear(again);
  DropUnfinished();
  // The toolkit names one property for every drop: the newest has it.
  const auto stale = FindRetired(message.window, XA_SECONDARY);
  if (stale != retired.end())
    retired.erase(stale);
  drop = Drop{true, static_cast<Window>(message.data.l[0]), message.window,
              static_cast<Time>(message.data.l[2]), TransferClock::now()};
  return false;
}

bool OnPropertyChange(const XPropertyEvent& change) {
  const bool ours =
      current.active && change.window == current.window && change.atom == current.property;
  const auto entry = FindRetired(change.window, change.atom);
  if (!ours && entry == retired.end())
    return false;
  // Another client can send any event it likes: only the server's say
  // what became of a property.
  if (change.send_event || change.state != PropertyNewValue)
    return true;
  if (!ours)
    RetiredWritten(entry);
  else if (current.incremental)
    ReceivePiece();
  else
    current.lastStep = TransferClock::now();
  return true;
}

} // namespace

void LendPasteHooks(const TransferHooks& lent) {
  hooks = lent;
}

bool NoticePasteRequests() {
  NoticeToolkitRequest();
  return !asked.empty() || drop.pending;
}

bool ReceivePasteEvent(const XEvent& event) {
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
  const bool waitingForOnePiece = current.active && !current.drop && !current.incremental;
  if (current.active &&
      now - current.lastStep > (waitingForOnePiece ? OnePieceAnswerLimit : TransferStallLimit)) {
    if (current.incremental)
      Abandon(TransferTrouble::StoppedArriving, current.text.size());
    else
      NotHandedOver();
  }
  // An owner busy with one paste may answer the next press only after it.
  bool gaveUp = false;
  for (auto at = asked.begin(); at != asked.end();) {
    const auto next = std::next(at);
    if (current.active) {
      at->since = now;
    } else if (now - at->since > TransferStallLimit) {
      Erase(asked, at);
      Tell(TransferTrouble::NoAnswer, false);
      gaveUp = true;
    }
    at = next;
  }
  if (gaveUp)
    PasteAgainIfAsked();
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
  return current.active || !asked.empty() || drop.pending;
}
