#include "AppIcon.h"

#include "IconImages.h"

#include <FL/Fl.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <vector>

void SetAppIcon(Fl_Window* window) {
  // The pictures become every window's default, of which FLTK keeps one
  // copy, ready as its _NET_WM_ICON property (Fl_x.cxx, default_icons):
  // the notices share it with the main window rather than each holding
  // copies of their own.
  static bool defaultSet = false;
  if (!defaultSet) {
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
    Fl_Window::default_icons(icons.data(), static_cast<int>(icons.size()));
    defaultSet = true;
  }
  // A window shown already takes the default now: without icons of its own,
  // FLTK sets the default's property on it (Fl_X::set_icons).
  if (window->shown())
    window->icons(nullptr, 0);
}

void ShowWithAppIcon(Fl_Window* window, const std::function<void()>& fill) {
  window->show();
  // Filling the window (attaching the editor's buffer measures its font,
  // which loads the font configuration), decoding the pictures and building
  // the icon property take as long again: the server maps the window while
  // that is done, and the first expose finds both in place.
  Fl::flush();
  fill();
  SetAppIcon(window);
}
