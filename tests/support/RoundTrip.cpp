/*
 * Finds out whether another X program has worked through its events by sending it a selection
 * request and waiting for the reply. OnOwnConnection() supplies the connection and the deadline,
 * AskAndWait() sends the request, and WaitForAnswer() searches the event queue and waits on the
 * socket in turn.
 */
#include "RoundTrip.h"

#include "Process.h"

#include <X11/Xlib.h>

namespace {

bool AskAndWait(Display* display, Window program, Window requestor,
                RoundTripClock::time_point end) {
  const Atom selection = XInternAtom(display, "ROUND_TRIP", False);
  XEvent request{};
  request.xselectionrequest.type = SelectionRequest;
  request.xselectionrequest.owner = program;
  request.xselectionrequest.requestor = requestor;
  request.xselectionrequest.selection = selection;
  request.xselectionrequest.target = XInternAtom(display, "TARGETS", False);
  request.xselectionrequest.property = selection;
  request.xselectionrequest.time = CurrentTime;
  // With an empty event mask the server gives the event to the client that created the window,
  // whatever events it selected.
  if (!XSendEvent(display, program, False, NoEventMask, &request))
    return false;
  XFlush(display);
  return WaitForAnswer(display, end, [&] {
    XEvent answer;
    // Only the selection is compared, so a refusal counts as an answer as well.
    while (XCheckTypedWindowEvent(display, requestor, SelectionNotify, &answer))
      if (answer.xselection.selection == selection)
        return true;
    return false;
  });
}

} // namespace

bool OnOwnConnection(double timeoutSeconds,
                     const std::function<bool(Display*, RoundTripClock::time_point)>& ask) {
  // Fixed once, so that all the requests `ask` makes share the one timeout.
  const RoundTripClock::time_point end =
      RoundTripClock::now() + std::chrono::duration_cast<RoundTripClock::duration>(
                                  std::chrono::duration<double>(timeoutSeconds));
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const bool answered = ask(display, end);
  // Brings in errors still on their way while they are ignored; once the old handler is back, one
  // of them could end the process.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return answered;
}

bool WaitForAnswer(Display* display, RoundTripClock::time_point end,
                   const std::function<bool()>& answered) {
  for (;;) {
    // The queue comes first: an event Xlib has already read no longer makes the socket readable,
    // so waiting before looking could last until `end`.
    if (answered())
      return true;
    const double left = std::chrono::duration<double>(end - RoundTripClock::now()).count();
    if (left < 0 || !WaitUntilReadable(ConnectionNumber(display), left))
      return false;
    // Reads what has come into the queue.
    XEventsQueued(display, QueuedAfterReading);
  }
}

bool WaitForEventsHandled(unsigned long xid, double timeoutSeconds) {
  return OnOwnConnection(timeoutSeconds, [xid](Display* display, RoundTripClock::time_point end) {
    const Window requestor =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const bool answered =
        AskAndWait(display, xid, requestor, end) && AskAndWait(display, xid, requestor, end);
    XDestroyWindow(display, requestor);
    return answered;
  });
}
