#include "RoundTrip.h"

#include "Process.h"

#include <X11/Xlib.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

bool AskAndWait(Display* display, Window program, Window requestor, Clock::time_point end) {
  const Atom selection = XInternAtom(display, "ROUND_TRIP", False);
  XEvent request{};
  request.xselectionrequest.type = SelectionRequest;
  request.xselectionrequest.owner = program;
  request.xselectionrequest.requestor = requestor;
  request.xselectionrequest.selection = selection;
  request.xselectionrequest.target = XInternAtom(display, "TARGETS", False);
  request.xselectionrequest.property = selection;
  request.xselectionrequest.time = CurrentTime;
  if (!XSendEvent(display, program, False, NoEventMask, &request))
    return false;
  XFlush(display);
  for (;;) {
    XEvent answer;
    while (XCheckTypedWindowEvent(display, requestor, SelectionNotify, &answer))
      if (answer.xselection.selection == selection)
        return true;
    const double left = std::chrono::duration<double>(end - Clock::now()).count();
    if (left < 0 || !WaitUntilReadable(ConnectionNumber(display), left))
      return false;
    // Reads what has come into the queue.
    XEventsQueued(display, QueuedAfterReading);
  }
}

} // namespace

bool WaitForEventsHandled(unsigned long xid, double timeoutSeconds) {
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(timeoutSeconds));
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  // A program that is gone, or a window that is, answers nothing: no error
  // ends the test program for it.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window requestor =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const bool answered =
      AskAndWait(display, xid, requestor, end) && AskAndWait(display, xid, requestor, end);
  XDestroyWindow(display, requestor);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return answered;
}
