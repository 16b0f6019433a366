#pragma once

// Returns once the FLTK program that made window `xid` has handled every
// event the server sent it before this call: the window is asked, over a
// connection of our own, for the targets of a selection nobody owns, and
// FLTK answers any selection request from its event loop (src/Fl_x.cxx,
// case SelectionRequest), in turn with the events queued before it (after
// xdotool has ended, the input it made is among them). False when no answer
// came within timeoutSeconds.
//
// Asked twice: the key or click that ends a nested loop (a menu's) can be
// handled in the same pass over the queue as the first request, before that
// loop returns to its caller; the second is sent only once the first is
// answered, so it comes in a later pass.
bool WaitForEventsHandled(unsigned long xid, double timeoutSeconds = 30);
