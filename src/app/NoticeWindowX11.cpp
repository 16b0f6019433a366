#include "NoticeWindow.h"

#include "DisplayBackend.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <X11/Xatom.h>

namespace {

void SetAtoms(Window xid, const char* property, const char* value) {
  Atom atom = XInternAtom(fl_display, value, False);
  XChangeProperty(fl_display, xid, XInternAtom(fl_display, property, False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&atom), 1);
}

} // namespace

#ifndef VORNFLTK_FLTK_HAS_WAYLAND
// An FLTK for X11 alone has no Wayland window to show a notice on.
void ShowNoticeOnWayland(Fl_Window*, Fl_Window*) {}
#endif

void ShowNoticeWindow(Fl_Window* notice, Fl_Window* owner) {
  if (CurrentDisplayBackend() != DisplayBackend::X11) {
    ShowNoticeOnWayland(notice, owner);
    return;
  }
  if (notice->shown()) {
    // Already managed: FLTK raises it, and the focus stays where it is.
    notice->show();
    return;
  }
  // FLTK maps a window in the same call that creates it (Fl_x.cxx,
  // Fl_X::make_xid), while a window manager decides how to handle a window
  // from the properties it reads when the map reaches it. Holding the server
  // until they are set makes sure it reads these rather than a bare window.
  XGrabServer(fl_display);
  notice->show();
  const Window xid = fl_xid(notice);
  if (owner && owner->shown())
    XSetTransientForHint(fl_display, xid, fl_xid(owner));
  SetAtoms(xid, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
  SetAtoms(xid, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
  // A user time of zero asks the window manager not to focus the window when
  // it is mapped (EWMH, _NET_WM_USER_TIME): keys typed while the notice
  // appears go on reaching the editor.
  long never = 0;
  XChangeProperty(fl_display, xid, XInternAtom(fl_display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<unsigned char*>(&never), 1);
  XUngrabServer(fl_display);
  XFlush(fl_display);
}
