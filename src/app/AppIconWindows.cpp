#include "AppIcon.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <windows.h>

namespace {

HICON GroupIcon(int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageA(fl_display, MAKEINTRESOURCEA(10), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_SHARED));
}

} // namespace

void SetAppIcon(Fl_Window* window) {
  // Icon group 10 of the executable's own resources (res/vornfltk.rc.in),
  // as the icon of the window class.
  window->icon(LoadIconA(fl_display, MAKEINTRESOURCEA(10)));
  // The title bar and the task bar ask the window itself, each for a picture
  // of its own size: both are taken from the group rather than scaled.
  Fl_Window::default_icons(GroupIcon(SM_CXICON, SM_CYICON), GroupIcon(SM_CXSMICON, SM_CYSMICON));
}

void ShowWithAppIcon(Fl_Window* window, const std::function<void()>& fill) {
  // Windows takes the icon once, when show() creates the window.
  SetAppIcon(window);
  window->show();
  fill();
}
