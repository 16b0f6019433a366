#include "AppIcon.h"

#include <FL/Fl_Window.H>

#ifdef _WIN32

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

#else

#include "IconImages.h"

#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <vector>

void SetAppIcon(Fl_Window* window) {
  std::vector<std::unique_ptr<Fl_PNG_Image>> decoded;
  std::vector<const Fl_RGB_Image*> icons;
  for (const EmbeddedImage& image : IconImages) {
    // A null name keeps the picture out of FLTK's shared-image cache.
    auto png = std::make_unique<Fl_PNG_Image>(nullptr, image.data, static_cast<int>(image.size));
    if (png->fail())
      continue;
    icons.push_back(png.get());
    decoded.push_back(std::move(png));
  }
  // The window keeps copies of the pictures, so ours can go at once.
  if (!icons.empty())
    window->icons(icons.data(), static_cast<int>(icons.size()));
}

#endif
