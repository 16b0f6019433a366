#pragma once

#include "SelectionIds.h"
#include "TransferClock.h"

#include <cstddef>
#include <vector>

// An owner drained of an incremental transfer given up is followed for this
// long before it is left waiting.
constexpr std::chrono::seconds DrainLimit{30};

// The properties given to owners who may still write to them, each kept out
// of use until that owner is seen to stop. An incremental transfer that was
// given up is drained: the owner waits for each piece to be deleted before
// it writes the next, and serves nobody else until its last, so its pieces
// are deleted unread until the empty one, for at most DrainLimit; an owner
// that goes on longer, or that waits for its INCR announcement to be
// deleted, is left waiting on a property nobody deletes again. A text asked
// for in one piece is waited for until its owner's answer says it is done.
class RetiredProperties {
public:
  enum class Until { Drained, Answered, Never };
  struct Entry {
    WindowId window;
    AtomId property;
    Until until;
    TimeStamp time; // of the request, which the late answer repeats
    TransferClock::time_point since;
  };

  void Retire(const Entry& entry);
  // Whether an owner may still write to `property` on `window`.
  bool Holds(WindowId window, AtomId property) const;
  void Free(WindowId window, AtomId property);

  // Of `names`, the first after `last` (in turn, from the start after the
  // end) that `window` does not hold; names.size() when it holds them all.
  std::size_t FreeName(WindowId window, const std::vector<AtomId>& names, std::size_t last) const;

  // Whether a piece written to the property is read to be deleted.
  bool Drains(WindowId window, AtomId property) const;
  enum class Piece {
    Leave,  // the owner is left waiting: the piece stays
    Delete, // deleted unread, which asks the owner for the next
    Last,   // the empty piece, deleted: the owner is done, the name free
  };
  // A piece, `last` when empty, that the server says the owner of a
  // drained property wrote at `now`.
  Piece Written(WindowId window, AtomId property, bool last, TransferClock::time_point now);

  // The request for a text in one piece given up that an answer of
  // `requestor`, `time` and `property` (NoAtom for a refusal) is late for;
  // null when it is late for none.
  const Entry* AwaitedAnswer(WindowId requestor, TimeStamp time, AtomId property) const;
  // That late answer has come: the name is free, unless the owner goes on
  // to send pieces, when it waits for its announcement to be deleted.
  void AnswerCame(const Entry* entry, bool announcesPieces);

private:
  std::vector<Entry>::iterator Find(WindowId window, AtomId property);
  std::vector<Entry> entries_;
};
