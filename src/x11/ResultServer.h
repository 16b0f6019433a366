#pragma once

#include "TransferClock.h"

#include <X11/Xlib.h>

// Serves requests from other programs for a text of this program's that is
// too large for one piece: the text goes out incrementally, each piece once
// the requestor has taken the one before. All requestors of the same text
// share one copy of it, taken when the first of them asks, so that a Convert
// during a transfer does not change what is already on its way. Requests
// for several targets at once (MULTIPLE) are served here whatever the
// text's size. True when the event was one of these transfers' and is dealt
// with.
bool ServeResultEvent(const XEvent& event);

// Drops the transfers whose requestor has taken nothing for too long; true
// while any transfer is left.
bool GiveUpStalledRequestors(TransferClock::time_point now);
