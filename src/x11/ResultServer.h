#pragma once

#include "TransferClock.h"

#include <X11/Xlib.h>

#include <vector>

// Answers every request of another program for a selection this program
// holds, whatever the text's size: PRIMARY (the editor's selection),
// CLIPBOARD (the result) and, during a drag out of the editor, the drag's
// selection. Each target is answered in the encoding it names, or refused
// with property None, as is every request for a selection the program does
// not hold. A text too large for one piece goes out incrementally, each
// piece once the requestor has taken the one before; all requestors of the
// same text share one copy of it, taken when the first of them asks, so
// that a Convert during a transfer does not change what is already on its
// way. True when the event was a request or one of these transfers' and is
// dealt with.
bool ServeResultEvent(const XEvent& event);

// Drops the transfers whose requestor has taken nothing for too long; true
// while any transfer is left.
bool GiveUpStalledRequestors(TransferClock::time_point now);

// The text targets served for the toolkit's selection slot `slot` (0 for
// PRIMARY, 1 for CLIPBOARD), as TARGETS lists them after TARGETS, MULTIPLE
// and TIMESTAMP; none for an empty text.
std::vector<Atom> ServedTextTargets(int slot);

// From `deadline` on, every request is refused, and a request for several
// targets at once serves none of them after it.
void ServeNothingAfter(TransferClock::time_point deadline);
