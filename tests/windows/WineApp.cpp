#include "WineApp.h"

#include "Clipboard.h"
#include "Process.h"
#include "RoundTrip.h"
#include "XInput.h"
#include "Xvfb.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>

namespace {

// Pings the window as a window manager does (_NET_WM_PING, EWMH) and waits
// for the answer, which its client sends back to the root window, or for the
// window's end: input that closed the window has been handled.
bool Ping(Display* display, Window window, long serial, RoundTripClock::time_point end) {
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = protocols;
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(ping);
  request.xclient.data.l[1] = serial;
  request.xclient.data.l[2] = static_cast<long>(window);
  if (!XSendEvent(display, window, False, NoEventMask, &request))
    return false;
  XFlush(display);
  return WaitForAnswer(display, end, [&] {
    XEvent answer;
    if (XCheckTypedWindowEvent(display, window, UnmapNotify, &answer) ||
        XCheckTypedWindowEvent(display, window, DestroyNotify, &answer))
      return true;
    while (XCheckTypedEvent(display, ClientMessage, &answer))
      if (answer.xclient.message_type == protocols &&
          answer.xclient.data.l[0] == static_cast<long>(ping) &&
          answer.xclient.data.l[1] == serial &&
          answer.xclient.data.l[2] == static_cast<long>(window))
        return true;
    return false;
  });
}

// Returns once the Windows program of window `xid` has handled the input
// sent to it so far; false when it gave no answer within timeoutSeconds.
bool WaitForInputHandled(unsigned long xid, double timeoutSeconds = 30) {
  return OnOwnConnection(timeoutSeconds, [xid](Display* display, RoundTripClock::time_point end) {
    // The answers come to the root window. A window that is gone, or goes,
    // has nothing left to handle.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSelectInput(display, xid, StructureNotifyMask);
    XWindowAttributes attributes;
    const bool answered = !XGetWindowAttributes(display, xid, &attributes) ||
                          (Ping(display, xid, 1, end) && Ping(display, xid, 2, end));
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    return answered;
  });
}

std::vector<std::string> WineCommand(const std::string& exe, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"wine", exe};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

} // namespace

void WineEnvironment::SetUp() {
  setenv("WINEPREFIX", WINE_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
}

void WineEnvironment::TearDown() {
  // Wine's desktop process holds this test's display; the next test brings its own.
  RunProcess({"wineserver", "-k"}, {}, {}, 30);
  RunProcess({"wineserver", "-w"}, {}, {}, 30);
}

WineRun RunWindows(const std::string& exe, const std::vector<std::string>& args,
                   double timeoutSeconds) {
  ProcessResult r = RunProcess(WineCommand(exe, args), {}, {}, timeoutSeconds);
  return {r.exitStatus, r.output};
}

std::string ReadXClipboard() {
  return ReadClipboard();
}

void OfferOnXClipboard(const std::string& text) {
  OfferOnClipboard(text);
}

std::string ReadWindowsClipboard() {
  const WineRun run = RunWindows(READ_CLIPBOARD_EXE);
  EXPECT_EQ(run.status, 0) << "no text on the Windows clipboard";
  return run.output;
}

// A Windows program under Wine, found by its title among the visible windows.
WineApp::WineApp(const std::vector<std::string>& args, const std::string& exe,
                 const std::string& title)
    : AppProcess(WineCommand(exe, args), {"--onlyvisible", "--name", "^" + title + "$"}, 30) {
  Sync();
}

void WineApp::Sync() {
  EXPECT_TRUE(WaitForInputHandled(std::stoul(xid))) << "the program does not answer";
}

std::string WineApp::EditorText() {
  Click(InEditor);
  return AppProcess::EditorText();
}
