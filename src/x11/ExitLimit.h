#pragma once

#include "TransferClock.h"

#include <optional>

// The time past which the result server serves nothing: set when the
// program, on its way out, hands its clipboard to a manager, so that
// requestors that go on asking cannot keep it from ending. Until it is set,
// everything is served.
class ExitLimit {
public:
  void ServeNothingAfter(TransferClock::time_point deadline) { deadline_ = deadline; }
  // Whether a request, or one target of a request for several, that is
  // handled at `now` is refused.
  bool Refuses(TransferClock::time_point now) const { return deadline_ && now > *deadline_; }

private:
  std::optional<TransferClock::time_point> deadline_;
};
