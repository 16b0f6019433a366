/*
 * Runs a private X server for the test program and talks to it as a separate client. SetUp forks
 * Xvfb, waits on a pipe for its display number and exports that as DISPLAY. The functions below
 * each open their own short connection to whatever DISPLAY names, so they need SetUp, or another
 * server, first. TearDown ends the server that SetUp left in server_.
 */
#include "Xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

void XvfbEnvironment::SetUp() {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  server_ = fork();
  if (server_ == 0) {
    // The server must not outlive a test program that crashes or is killed,
    // nor hold its output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only if the exec failed; _exit skips the exit handlers and stdio buffers copied from
    // the test program.
    _exit(127);
  }
  // With the parent's write end closed, a server that dies early ends the read below with end of
  // file instead of blocking it for ever.
  close(fds[1]);
  std::string display;
  char c;
  // The server writes its number and a newline once it has a display, so "99\n" becomes DISPLAY
  // ":99".
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    display += c;
  close(fds[0]);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  setenv("DISPLAY", (":" + display).c_str(), 1);
  // An FLTK 1.4 with the Wayland backend too takes a Wayland compositor where
  // the session has one (src/drivers/Wayland/fl_wayland_platform_init.cxx):
  // the test programs' windows belong on this server.
  setenv("FLTK_BACKEND", "x11", 1);
}

void XvfbEnvironment::TearDown() {
  // A failed fork leaves -1 here, and kill(-1) would signal every process the user may signal.
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

void SendCloseRequest(unsigned long xid) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window; XCloseDisplay
  // then flushes it out.
  XSendEvent(display, xid, False, NoEventMask, &event);
  XCloseDisplay(display);
}

int ShownPopupWindows() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  int shown = 0;
  // A window may go between the list and the question: no error for it.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable && attributes.override_redirect)
        ++shown;
    }
  }
  if (children)
    XFree(children);
  // The error handler is shared by the whole process, so outstanding errors are collected before
  // the previous one returns.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return shown;
}

std::vector<std::vector<unsigned long>> NetWmIcons(unsigned long xid) {
  std::vector<std::vector<unsigned long>> icons;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return icons;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The length counts 32-bit items. A property of another type comes back with a count of 0, so no
  // icon is read.
  if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 24,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Format-32 items arrive as longs: width, height, then width * height pixels.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    // For 2, 1, p, p, 1, 1, p the steps are 4 and 3, giving icons at 0 and 4. The min cuts a last
    // icon short where the property ends early.
    for (unsigned long i = 0; i + 1 < count; i += 2 + items[i] * items[i + 1])
      icons.emplace_back(items + i, items + std::min(count, i + 2 + items[i] * items[i + 1]));
  }
  if (data)
    XFree(data);
  XCloseDisplay(display);
  return icons;
}

std::vector<std::pair<unsigned long, unsigned long>> NetWmIconSizes(unsigned long xid) {
  std::vector<std::pair<unsigned long, unsigned long>> sizes;
  for (const std::vector<unsigned long>& icon : NetWmIcons(xid))
    sizes.emplace_back(icon[0], icon[1]);
  return sizes;
}
