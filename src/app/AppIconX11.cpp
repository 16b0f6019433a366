#include "AppIcon.h"

#include "IconImages.h"

#include <FL/Fl.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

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
