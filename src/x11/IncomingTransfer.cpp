/*
 * Holds the state of one paste or drop at a time and judges from it whether the owner has stalled,
 * whether an answer belongs to it, and what becomes of its property afterwards. Begin fills the
 * state, the caller sets the flags as answers and pieces come, and GiveUp or Forget empties it.
 * Deleting a property is left to the caller, told by what GiveUp returns.
 */
#include "IncomingTransfer.h"

#include <utility>

void IncomingTransfer::Begin(const Start& start, TransferClock::time_point now) {
  // Clears the flags, type and text, which the lines below do not set. An unfinished transfer must
  // go through Overtake before this, or its property is never retired.
  Forget();
  active = true;
  drop = start.drop;
  window = start.window;
  selection = start.selection;
  target = start.target;
  property = start.property;
  time = start.time;
  receiver = start.receiver;
  room = start.room;
  lastStep_ = now;
}

std::optional<TransferReport> IncomingTransfer::StallAt(TransferClock::time_point now) const {
  if (!active)
    return std::nullopt;
  const bool waitingForOnePiece = !drop && !incremental;
  // A wait of exactly the limit is not yet a stall.
  if (now - lastStep_ <= (waitingForOnePiece ? OnePieceAnswerLimit : TransferStallLimit))
    return std::nullopt;
  if (incremental)
    return TransferReport{TransferTrouble::StoppedArriving, drop, text.size()};
  return TransferReport{TransferTrouble::NotHandedOver, drop, 0};
}

IncomingTransfer::GivenUp IncomingTransfer::GiveUp(TransferTrouble trouble, std::size_t bytes,
                                                   RetiredProperties& retired,
                                                   TransferClock::time_point now) {
  // Copied first, since Forget clears the window, property and drop flag.
  GivenUp given{TransferReport{trouble, drop, bytes}, false, window, property};
  // After the ending empty piece, or a one-piece answer, nothing is retired.
  if (active && !ended) {
    if (incremental) {
      retired.Retire({window, property, RetiredProperties::Until::Drained, time, now});
      // A piece read only in part, or the announcement, still stands.
      given.deleteProperty = true;
    } else if (announced) {
      // The announcement is left standing: deleting it would ask for the first piece.
      retired.Retire({window, property, RetiredProperties::Until::Never, time, now});
    } else if (!answered) {
      retired.Retire({window, property, RetiredProperties::Until::Answered, time, now});
    }
  }
  Forget();
  return given;
}

std::optional<IncomingTransfer::GivenUp> IncomingTransfer::Overtake(RetiredProperties& retired,
                                                                    TransferClock::time_point now) {
  if (!active)
    return std::nullopt;
  return GiveUp(TransferTrouble::Superseded, 0, retired, now);
}

bool IncomingTransfer::IsAnswer(WindowId requestor, AtomId answerSelection, AtomId answerTarget,
                                TimeStamp answerTime, AtomId answerProperty) const {
  // The time tells this request from an earlier one for the same selection and target.
  return active && !drop && !incremental && requestor == window && answerSelection == selection &&
         answerTarget == target && answerTime == time &&
         (answerProperty == property || answerProperty == NoAtom);
}

void IncomingTransfer::Forget() {
  std::string().swap(text);
  active = drop = incremental = ended = answered = announced = false;
  window = 0;
  selection = target = property = type = NoAtom;
  time = 0;
  receiver = nullptr;
  room = 0;
  lastStep_ = TransferClock::time_point();
}
