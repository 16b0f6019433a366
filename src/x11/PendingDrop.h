#pragma once

#include "SelectionIds.h"
#include "TransferClock.h"

// The drop the toolkit has last been told of, whose text it asks for under
// its own property.
struct PendingDrop {
  bool pending = false;
  WindowId source = 0;
  WindowId target = 0;
  TimeStamp time = 0;
  TransferClock::time_point since;

  // Whether its source has sent nothing for too long at `now`; a drop
  // whose text this program reads itself is the transfer's to give up.
  bool StalledAt(bool transferActive, TransferClock::time_point now) const {
    return pending && !transferActive && now - since > TransferStallLimit;
  }
};
