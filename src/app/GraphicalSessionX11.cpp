#include "GraphicalSession.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool XServerAnswers() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  XCloseDisplay(display);
  return true;
}

// Where a Wayland client finds its compositor (wl_display_connect() in
// libwayland): the socket WAYLAND_DISPLAY names, wayland-0 where it is not
// set, a path of its own or one under XDG_RUNTIME_DIR.
std::string WaylandSocket(const std::string& name) {
  if (name[0] == '/')
    return name;
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool CompositorAnswers(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path)
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

std::string Named(const char* variable, const std::string& value, const char* failure) {
  if (value.empty())
    return std::string(variable) + " is not set";
  return std::string(variable) + " is \"" + value + "\", " + failure;
}

// An FLTK with a Wayland backend takes the compositor where one answers,
// unless FLTK_BACKEND=x11 asks for X11 (attempt_wayland() in FLTK's
// src/drivers/Wayland/fl_wayland_platform_init.cxx, which needs
// XDG_RUNTIME_DIR as WaylandSocket() does).
#ifdef VORNFLTK_FLTK_HAS_WAYLAND
constexpr bool FltkTakesTheCompositorFirst = true;
#else
constexpr bool FltkTakesTheCompositorFirst = false;
#endif

} // namespace

std::string MissingGraphicalSession() {
  const std::string wayland = Env("WAYLAND_DISPLAY");
  const std::string socket = WaylandSocket(wayland.empty() ? "wayland-0" : wayland);
  // There the X display is not asked: the first X client starts the
  // session's Xwayland (sway and mutter start theirs so), which a native
  // window does not use.
  if (FltkTakesTheCompositorFirst && Env("FLTK_BACKEND") != "x11" && CompositorAnswers(socket))
    return {};
  if (XServerAnswers())
    return {};
  if (CompositorAnswers(socket))
    return {};
  std::string waylandFailure = "where no compositor answers";
  if (socket.empty())
    waylandFailure = "but XDG_RUNTIME_DIR, where its socket would be, is not set";
  return "needs a graphical session (X11 or Wayland) to open its window, and found none: " +
         Named("DISPLAY", Env("DISPLAY"), "which cannot be opened") + "; " +
         Named("WAYLAND_DISPLAY", wayland, waylandFailure.c_str()) + ".";
}
