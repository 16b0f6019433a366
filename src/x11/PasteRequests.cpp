/*
 * Keeps two lists of presses: those waiting for an answer, and those to be asked again. An entry
 * leaves the first when an answer matches it or its wait runs out, and moves to the second when a
 * transfer it overlapped ends. Its widget pointer is watched from insertion until removal.
 */
#include "PasteRequests.h"

#include <algorithm>
#include <iterator>

template <typename Entry>
void PasteRequests::Erase(std::list<Entry>& entries, typename std::list<Entry>::iterator at) {
  // The watch holds the address of a field inside the list node, so it must be released before the
  // node is freed.
  watch_.Release(at->receiver);
  entries.erase(at);
}

void PasteRequests::Ask(Fl_Widget* receiver, int slot, TimeStamp time, bool duringTransfer,
                        TransferClock::time_point now) {
  asked_.push_back(Request{receiver, slot, time, now, duringTransfer});
  watch_.Watch(asked_.back().receiver);
}

bool PasteRequests::Asks(int slot) const {
  return std::any_of(asked_.begin(), asked_.end(),
                     [&](const Request& r) { return r.slot == slot; });
}

bool PasteRequests::Answered(TimeStamp time, int slot, Fl_Widget*& receiver) {
  // A matching time stamp wins even over an older press of the same slot; without one, the oldest
  // press of that slot is taken.
  auto request =
      std::find_if(asked_.begin(), asked_.end(), [&](const Request& r) { return r.time == time; });
  if (request == asked_.end())
    request = std::find_if(asked_.begin(), asked_.end(),
                           [&](const Request& r) { return r.slot == slot; });
  if (request == asked_.end())
    return false;
  receiver = request->receiver;
  Erase(asked_, request);
  return true;
}

void PasteRequests::TransferBegan() {
  for (Request& request : asked_)
    request.duringTransfer = true;
}

void PasteRequests::TransferEnded() {
  for (auto at = asked_.begin(); at != asked_.end();) {
    const auto next = std::next(at);
    if (at->duringTransfer) {
      AskAgainLater(at->receiver, at->slot);
      Erase(asked_, at);
    }
    at = next;
  }
}

void PasteRequests::AskAgainLater(Fl_Widget* receiver, int slot) {
  again_.push_back(Again{receiver, slot});
  watch_.Watch(again_.back().receiver);
}

PasteRequests::Again PasteRequests::TakeAgain() {
  const Again first = again_.front();
  Erase(again_, again_.begin());
  return first;
}

void PasteRequests::ForgetAgain() {
  while (!again_.empty())
    Erase(again_, again_.begin());
}

int PasteRequests::GiveUpUnanswered(bool transferActive, TransferClock::time_point now) {
  int givenUp = 0;
  for (auto at = asked_.begin(); at != asked_.end();) {
    const auto next = std::next(at);
    if (transferActive) {
      // Restarts the wait on each call during a transfer, so the full limit runs from the last
      // such call.
      at->since = now;
    } else if (now - at->since > TransferStallLimit) {
      Erase(asked_, at);
      ++givenUp;
    }
    at = next;
  }
  return givenUp;
}
