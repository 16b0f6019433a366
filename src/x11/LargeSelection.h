#pragma once

#include "TransferReport.h"

// FLTK 1.3 on X11 takes part in the selection's incremental (INCR)
// transfers, but gets them wrong: its reader of a drop that comes in pieces
// writes past its buffer, stops at the first unrelated event and spins on a
// source that stalls; a paste in pieces kills the program inside it; and a
// text larger than the display takes in one request is offered in one piece
// that never reaches the pasting program. It also takes whatever text
// answer comes for the last paste, however late, and hands Latin-1 and
// compound text on unconverted; and it answers requests for its own text
// under targets it does not serve, in encodings they do not name, and for
// selections it does not hold. This handles the transfers in both
// directions ahead of FLTK, leaving it only what it does well: bounded,
// whole, converted to UTF-8, and without holding up the event loop.
// Installing it again is harmless.
void InstallLargeSelectionTransfers(const TransferHooks& hooks);
