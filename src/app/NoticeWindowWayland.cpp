#include "NoticeWindow.h"

#include "Notice.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

// A toplevel of its own would take the keyboard: a Wayland compositor gives
// each new toplevel the keyboard focus, and a client has no say in it. An
// xdg_popup of the main window is drawn over it and never has the keyboard
// without a grab, which FLTK does not take (src/drivers/Wayland/
// Fl_Wayland_Window_Driver.cxx, process_menu_or_tooltip): FLTK maps a
// window as such a popup when it has the POPUP flag, as its tooltips do,
// placed at the window's x and y inside the window it belongs to, which
// makeWindow keeps at 0,0 on Wayland. The compositor slides it back onto
// the output where it would go beyond.
namespace {

// The flag is a protected one of Fl_Widget's that FLTK's own classes set; a
// class derived from Fl_Window may name the member that sets it, and so set
// it on the notice's plain window.
struct PopupFlag : Fl_Window {
  static void Set(Fl_Window* window) { (window->*&PopupFlag::set_flag)(POPUP); }
};

// The keyboard stays with the main window while a notice is up, so the
// notice's own keys never reach it. Escape, which the main window lets
// through untaken (wMain.cpp), takes the notice away; Return belongs to the
// editor. FLTK offers a shortcut that no widget took to these handlers
// before the Escape that closes a window (Fl.cxx, Fl::handle_).
int EscapeDismisses(int event) {
  if (event != FL_SHORTCUT || Fl::event_key() != FL_Escape || !Notice::Shown())
    return 0;
  Notice::Hide();
  return 1;
}

} // namespace

void ShowNoticeOnWayland(Fl_Window* notice, Fl_Window* owner) {
  static bool handling = false;
  if (!handling) {
    Fl::add_handler(EscapeDismisses);
    handling = true;
  }
  // A popup is drawn over a window of the program's: without the main
  // window there is none, and FLTK would have no window to place it in.
  if (!owner || !owner->shown()) {
    notice->show();
    return;
  }
  // A mapped popup keeps the place and size it was given: a newer notice is
  // mapped anew.
  if (notice->shown())
    notice->hide();
  PopupFlag::Set(notice);
  // A popup has no frame from the compositor: a raised edge of its own sets
  // it apart from the editor below.
  notice->box(FL_UP_BOX);
  // A click on OK must not take the focus from the editor: nothing gives it
  // back when the notice goes, as the keyboard never left the main window.
  for (int i = 0; i < notice->children(); ++i)
    notice->child(i)->clear_visible_focus();
  // FLTK makes the popup one of the window below the mouse, or of its first
  // window: the main window is the program's only other one.
  Fl::first_window(owner);
  notice->show();
}
