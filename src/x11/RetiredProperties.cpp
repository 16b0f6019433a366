/*
 * Keeps the window and property pairs that must not be used for now, each with the condition that
 * ends its retirement. FreeName picks a name around them, while Written and AnswerCame remove an
 * entry once its condition is met, or turn it to Never, after which Written and AwaitedAnswer pass
 * it over.
 */
#include "RetiredProperties.h"

#include <algorithm>

std::vector<RetiredProperties::Entry>::iterator RetiredProperties::Find(WindowId window,
                                                                        AtomId property) {
  return std::find_if(entries_.begin(), entries_.end(),
                      [&](const Entry& e) { return e.window == window && e.property == property; });
}

void RetiredProperties::Retire(const Entry& entry) {
  entries_.push_back(entry);
}

bool RetiredProperties::Holds(WindowId window, AtomId property) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.window == window && e.property == property; });
}

void RetiredProperties::Free(WindowId window, AtomId property) {
  const auto entry = Find(window, property);
  if (entry != entries_.end())
    entries_.erase(entry);
}

std::size_t RetiredProperties::FreeName(WindowId window, const std::vector<AtomId>& names,
                                        std::size_t last) const {
  // Starts after `last` and wraps round to try it at the end: with four names and `last` 2, the
  // order is 3, 0, 1, 2. The result names.size() means that none is free.
  for (std::size_t step = 1; step <= names.size(); ++step) {
    const std::size_t at = (last + step) % names.size();
    if (!Holds(window, names[at]))
      return at;
  }
  return names.size();
}

bool RetiredProperties::Drains(WindowId window, AtomId property) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.window == window && e.property == property && e.until == Until::Drained;
  });
}

RetiredProperties::Piece RetiredProperties::Written(WindowId window, AtomId property, bool last,
                                                    TransferClock::time_point now) {
  const auto entry = Find(window, property);
  if (entry == entries_.end() || entry->until != Until::Drained)
    return Piece::Leave;
  // `since` is not renewed per piece, so the limit covers the whole drain; a last piece still ends
  // the entry however late it comes.
  if (!last && now - entry->since > DrainLimit) {
    entry->until = Until::Never;
    return Piece::Leave;
  }
  if (!last)
    return Piece::Delete;
  entries_.erase(entry);
  return Piece::Last;
}

const RetiredProperties::Entry* RetiredProperties::AwaitedAnswer(WindowId requestor, TimeStamp time,
                                                                 AtomId property) const {
  // A refusal carries no property, so window and time alone must match it.
  const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.until == Until::Answered && e.window == requestor && e.time == time &&
           (property == e.property || property == NoAtom);
  });
  return entry == entries_.end() ? nullptr : &*entry;
}

void RetiredProperties::AnswerCame(const Entry* entry, bool announcesPieces) {
  // The pointer must come from AwaitedAnswer with no change to the list in between, since adding
  // or erasing can move the entries.
  const auto at = entries_.begin() + (entry - entries_.data());
  if (announcesPieces)
    at->until = Until::Never;
  else
    entries_.erase(at);
}
