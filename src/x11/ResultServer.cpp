#include "ResultServer.h"

#include "ExitLimit.h"
#include "FltkSelectionState.h"
#include "SelectionAtoms.h"
#include "SelectionOwnership.h"
#include "SelectionText.h"
#include "WindowProperty.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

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

// The copies that requestors of each selection slot share while any of them
// still needs one: the text as the toolkit holds it (UTF-8), and its Latin-1
// form.
std::weak_ptr<const std::string> sharedUtf8[2];
std::weak_ptr<const std::string> sharedLatin1[2];

// Requestor windows whose structure events now reach this program. The
// toolkit would take their destruction for a crashed input method server.
std::unordered_set<Window> watched;

constexpr std::size_t PieceSize = 1 << 20;

// A request for several targets at once (MULTIPLE) may name at most this
// many pairs of target and property; a longer list is refused whole. A
// clipboard manager names one pair for each target on offer.
constexpr long MaxPairs = 256;

ExitLimit exitLimit;

// Looked at for each request and each target of a request for several: one
// event can bring many, and the time goes on while they are served.
bool PastDeadline() {
  return exitLimit.Refuses(TransferClock::now());
}

enum class Encoding { Utf8, Latin1, Ascii };

// A text target, the type its answer is written with, and what the bytes
// are. TEXT lets the owner choose (ICCCM 2.6.2) and is answered as UTF-8;
// STRING is Latin-1 (ICCCM 2.6.2), and text/plain without a charset ASCII
// (MIME's default charset, RFC 2046), each served only where the text has
// that form.
struct TextForm {
  Atom target;
  Atom type;
  Encoding encoding;
};

std::vector<TextForm> TextForms() {
  const SelectionAtoms& a = Names();
  return {
      {a.utf8String, a.utf8String, Encoding::Utf8},
      {a.plainUtf8Lower, a.plainUtf8Lower, Encoding::Utf8},
      {a.plainUtf8, a.plainUtf8, Encoding::Utf8},
      {a.text, a.utf8String, Encoding::Utf8},
      {XA_STRING, XA_STRING, Encoding::Latin1},
      {a.plain, a.plain, Encoding::Ascii},
  };
}

// What a request is answered from.
struct Source {
  int slot;
  Atom selection;
  const char* text;
  std::size_t length;
};

bool Fits(Encoding encoding, const NarrowForms& forms) {
  return encoding == Encoding::Utf8 || (encoding == Encoding::Latin1 ? forms.latin1 : forms.ascii);
}

std::vector<Atom> TextTargetsOf(const char* text, std::size_t length) {
  std::vector<Atom> targets;
  if (!text || length == 0)
    return targets;
  const NarrowForms forms = NarrowFormsOf(text, length);
  for (const TextForm& form : TextForms())
    if (Fits(form.encoding, forms))
      targets.push_back(form.target);
  return targets;
}

// The slot's text for a request, when the program holds the selection asked
// for with a text of its own.
bool SourceFor(const XSelectionRequestEvent& request, Source& source) {
  int slot = SlotOf(request.selection);
  if (slot >= 0) {
    if (request.owner != fl_message_window ||
        (!fl_i_own_selection[slot] && !HoldsSelection(request.selection)))
      return false;
  } else if (request.selection == Names().xdndSelection) {
    // A drag out of the editor hands over the text the toolkit put in its
    // PRIMARY slot, with its hidden window (FLTK 1.3, fl_dnd_x.cxx) or the
    // window dragged from (FLTK 1.4) as the owner of the drag's selection.
    if (request.owner != fl_message_window && !fl_find(request.owner))
      return false;
    if (OwnersReported() ? !HoldsSelection(request.selection)
                         : XGetSelectionOwner(fl_display, request.selection) != request.owner)
      return false;
    slot = 0;
  } else {
    return false;
  }
  if (fl_selection_type[slot] != Fl::clipboard_plain_text || !fl_selection_buffer[slot])
    return false;
  source = Source{slot, request.selection, fl_selection_buffer[slot],
                  static_cast<std::size_t>(std::max(fl_selection_length[slot], 0))};
  return true;
}

// What one request may still cost: the bytes it may write in one piece, and
// whether its requestor can take a text in pieces (another program's window,
// which then reports its property changes here).
struct Budget {
  Window requestor;
  std::size_t onePiece;
  enum class Pieces { Unknown, Possible, Impossible } pieces;

  bool CanSendInPieces() {
    if (pieces == Pieces::Unknown) {
      pieces =
          WatchProperties(requestor, StructureNotifyMask) ? Pieces::Possible : Pieces::Impossible;
      if (pieces == Pieces::Possible)
        watched.insert(requestor);
    }
    return pieces == Pieces::Possible;
  }
};

SharedText Utf8CopyOf(const Source& source) {
  SharedText copy = sharedUtf8[source.slot].lock();
  if (copy && copy->size() == source.length &&
      std::memcmp(copy->data(), source.text, source.length) == 0)
    return copy;
  copy = std::make_shared<const std::string>(source.text, source.length);
  sharedUtf8[source.slot] = copy;
  return copy;
}

SharedText Latin1CopyOf(const Source& source) {
  SharedText copy = sharedLatin1[source.slot].lock();
  if (copy && IsLatin1Of(*copy, source.text, source.length))
    return copy;
  copy = std::make_shared<const std::string>(Utf8ToLatin1(source.text, source.length));
  sharedLatin1[source.slot] = copy;
  return copy;
}

void ForgetTransfer(Window requestor, Atom property) {
  outgoing.erase(std::remove_if(outgoing.begin(), outgoing.end(),
                                [&](const Outgoing& t) {
                                  return t.requestor == requestor && t.property == property;
                                }),
                 outgoing.end());
}

// Writes the text in the form asked for into the requestor's property:
// whole when it fits in one piece and in what the request may still write
// so, or else the announcement of an incremental transfer. False when the
// text has no such form or cannot be had.
bool PutText(Window requestor, Atom property, const TextForm& form, const Source& source,
             Budget& budget) {
  if (source.length == 0)
    return false;
  ForgetTransfer(requestor, property);
  const char* bytes = source.text;
  std::size_t size = source.length;
  SharedText copy;
  try {
    if (form.encoding != Encoding::Utf8) {
      const NarrowForms forms = NarrowFormsOf(source.text, source.length);
      if (!Fits(form.encoding, forms))
        return false;
      // An ASCII text is its own Latin-1 form.
      if (!forms.ascii) {
        copy = Latin1CopyOf(source);
        bytes = copy->data();
        size = copy->size();
      }
    }
    if (size <= SelectionOnePieceLimit() && size <= budget.onePiece) {
      XChangeProperty(fl_display, requestor, property, form.type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(size));
      budget.onePiece -= size;
      return true;
    }
    if (!budget.CanSendInPieces())
      return false;
    if (!copy)
      copy = Utf8CopyOf(source);
  } catch (const std::bad_alloc&) {
    return false;
  }
  outgoing.push_back(Outgoing{requestor, property, form.type, copy, 0, TransferClock::now()});
  const long announced = static_cast<long>(size);
  XChangeProperty(fl_display, requestor, property, Names().incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&announced), 1);
  return true;
}

bool PutTargets(Window requestor, Atom property, const Source& source) {
  std::vector<Atom> targets = {Names().targets, Names().multiple};
  if (TakenAt(source.selection) != CurrentTime)
    targets.push_back(Names().timestamp);
  const std::vector<Atom> text = TextTargetsOf(source.text, source.length);
  targets.insert(targets.end(), text.begin(), text.end());
  XChangeProperty(fl_display, requestor, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(targets.data()),
                  static_cast<int>(targets.size()));
  return true;
}

// The server's time of the program's taking the selection (ICCCM 2.6.2),
// which only the server knows: the toolkit may have asked with CurrentTime.
bool PutTimestamp(Window requestor, Atom property, const Source& source) {
  const Time taken = TakenAt(source.selection);
  if (taken == CurrentTime)
    return false;
  // Format-32 items go to Xlib as longs.
  const long value = static_cast<long>(taken);
  XChangeProperty(fl_display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  return true;
}

bool Put(Window requestor, Atom property, Atom target, const Source& source, Budget& budget) {
  if (target == Names().targets)
    return PutTargets(requestor, property, source);
  if (target == Names().timestamp)
    return PutTimestamp(requestor, property, source);
  for (const TextForm& form : TextForms())
    if (form.target == target)
      return PutText(requestor, property, form, source, budget);
  return false;
}

// A requestor that asks for several targets at once (MULTIPLE, as clipboard
// managers do) lists pairs of target and property (ICCCM 2.6.2). Each target
// and each property is served once, for the first pair that names it: a
// repeat would only write the same text again, or overwrite what an earlier
// pair was given. Together the pairs write at most what one request can in
// one piece; the rest go out in pieces, paced by the requestor. A pair whose
// property then reads None tells the requestor that its target could not be
// had.
bool PutEach(const XSelectionRequestEvent& request, const Source& source, Budget& budget) {
  if (request.property == None)
    return false;
  const WindowProperty list(request.requestor, request.property, 0, 2 * MaxPairs);
  if (!list.read || list.format != 32 || !list.data || list.after != 0)
    return false;
  // Format-32 items arrive as longs.
  Atom* const pairs = reinterpret_cast<Atom*>(list.data);
  const unsigned long count = list.count;
  std::vector<Atom> targetsSeen, propertiesSeen;
  bool refused = false;
  budget.onePiece = SelectionOnePieceLimit();
  for (unsigned long i = 0; i + 1 < count; i += 2) {
    const Atom target = pairs[i];
    const Atom property = pairs[i + 1];
    const bool repeated =
        std::find(targetsSeen.begin(), targetsSeen.end(), target) != targetsSeen.end() ||
        std::find(propertiesSeen.begin(), propertiesSeen.end(), property) != propertiesSeen.end();
    targetsSeen.push_back(target);
    propertiesSeen.push_back(property);
    if (property == None || repeated || property == request.property ||
        target == Names().multiple || PastDeadline() ||
        !Put(request.requestor, property, target, source, budget)) {
      pairs[i + 1] = None;
      refused = true;
    }
  }
  if (refused)
    XChangeProperty(fl_display, request.requestor, request.property, list.type, 32, PropModeReplace,
                    list.data, static_cast<int>(count));
  return true;
}

void Notify(const XSelectionRequestEvent& request, Atom property) {
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = property;
  notify.xselection.time = request.time;
  XSendEvent(fl_display, request.requestor, False, NoEventMask, &notify);
  XFlush(fl_display);
}

void Answer(const XSelectionRequestEvent& request) {
  // A request from a window that is gone is not answered and costs
  // nothing: there is nobody to take the text. One from a window of this
  // program's own is answered only where a single piece does.
  const bool ownWindow = request.requestor == fl_message_window || fl_find(request.requestor);
  if (!ownWindow && !WindowExists(request.requestor))
    return;
  Budget budget{request.requestor, SIZE_MAX,
                ownWindow ? Budget::Pieces::Impossible : Budget::Pieces::Unknown};
  // Requestors from before ICCCM 2.0 name no property: the target is used.
  const Atom property = request.property != None ? request.property : request.target;
  Source source{};
  bool answered = false;
  if (!PastDeadline() && SourceFor(request, source)) {
    answered = request.target == Names().multiple
                   ? PutEach(request, source, budget)
                   : Put(request.requestor, property, request.target, source, budget);
  }
  Notify(request, answered ? property : None);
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
    // The toolkit's own answers (Fl_x.cxx) name targets it does not serve,
    // answer some with an empty property, and hand any selection PRIMARY's
    // text: no request is left to it.
    Answer(event.xselectionrequest);
    return true;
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

std::vector<Atom> ServedTextTargets(int slot) {
  if (slot < 0 || slot > 1 || fl_selection_type[slot] != Fl::clipboard_plain_text)
    return {};
  return TextTargetsOf(fl_selection_buffer[slot],
                       static_cast<std::size_t>(std::max(fl_selection_length[slot], 0)));
}

void ServeNothingAfter(TransferClock::time_point when) {
  exitLimit.ServeNothingAfter(when);
}
