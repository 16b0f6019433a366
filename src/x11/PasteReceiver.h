#pragma once

#include "TransferClock.h"
#include "TransferReport.h"

#include <X11/Xlib.h>

// The room of the receiving widget and the telling of the user, as the
// application has them.
void LendPasteHooks(const TransferHooks& hooks);

// Receives the text of a paste (PRIMARY or CLIPBOARD) and of a drop that
// comes incrementally or needs converting, for the widget the toolkit asked
// it for. Each press of paste is one paste of the selection it named, taken
// in turn: one asked for while another arrives comes once that one is over.
// A paste is asked for under a property that no owner may still write to:
// the property of a transfer given up is kept out of use until its owner is
// seen to stop, so that nothing an earlier, unfinished transfer writes can
// be taken for part of a later one; only the server's word on a property
// counts. A new drop drops an unfinished transfer. Whatever does not arrive
// whole, within what the receiving widget can hold, inserts nothing and the
// user is told why. True when the event was one of these transfers' and is
// dealt with.
bool ReceivePasteEvent(const XEvent& event);

// Looks, between events, for a paste the toolkit has asked an owner for;
// true while a paste or a drop waits for its owner's first answer.
bool NoticePasteRequests();

// Gives up a transfer whose owner has sent nothing for too long, and a
// paste or drop whose owner never answered; true while any is under way.
bool GiveUpStalledPaste(TransferClock::time_point now);

// True while a paste or a drop arrives, or waits for its owner's first
// answer: until then nothing more reaches a widget or the user. The owner
// of a transfer given up may still be writing; that is kept out of use and
// counts for nothing here.
bool PasteUnderWay();
