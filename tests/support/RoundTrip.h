#pragma once

#include <chrono>
#include <functional>

// Xlib's display; its header stays out of the tests that include this one.
typedef struct _XDisplay Display;

using RoundTripClock = std::chrono::steady_clock;

// Runs `ask` over a display connection of its own that ignores X errors (a
// program or window that is gone answers nothing; that ends no test), with
// the time by which it must have its answer, and returns what `ask` returns.
bool OnOwnConnection(double timeoutSeconds,
                     const std::function<bool(Display*, RoundTripClock::time_point)>& ask);

// Reads the events that come to `display` until `answered` finds its answer
// among those queued (true) or `end` passes (false).
bool WaitForAnswer(Display* display, RoundTripClock::time_point end,
                   const std::function<bool()>& answered);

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
