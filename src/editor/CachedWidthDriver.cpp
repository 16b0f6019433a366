#include "CachedWidthDriver.h"

#include <FL/Fl_Device.H>
#include <FL/fl_utf8.h>

#include <unordered_map>
#include <vector>

namespace {

class CachedWidthDriver : public Fl_Xlib_Graphics_Driver {
public:
  double width(const char* str, int n) override {
    if (!font_descriptor() || n <= 0)
      return Fl_Xlib_Graphics_Driver::width(str, n);
    Widths& widths = WidthsOfCurrentFont();
    double total = 0;
    for (const char* const end = str + n; str < end;) {
      int length = 1;
      const unsigned c = static_cast<unsigned char>(*str) < 0x80 ? static_cast<unsigned char>(*str)
                                                                 : fl_utf8decode(str, end, &length);
      if (length < 1)
        length = 1;
      double* known = c < 128 ? &widths.ascii[c] : &widths.other[c];
      if (*known <= 0) {
        const double measured = Fl_Xlib_Graphics_Driver::width(str, length);
        if (measured <= 0)
          return total + Fl_Xlib_Graphics_Driver::width(str, static_cast<int>(end - str));
        *known = measured;
      }
      total += *known;
      str += length;
    }
    return total;
  }

private:
  // A width of zero stands for "not measured yet": a character that really
  // is that narrow is simply measured every time.
  struct Widths {
    Fl_Font font = 0;
    Fl_Fontsize size = 0;
    double ascii[128] = {};
    std::unordered_map<unsigned, double> other;
  };

  // The editor's font and the labels' font take turns, so each keeps its
  // own table; a program uses a handful of them.
  Widths& WidthsOfCurrentFont() {
    const Fl_Font font = Fl_Graphics_Driver::font();
    const Fl_Fontsize size = Fl_Graphics_Driver::size();
    if (last < fonts.size() && fonts[last].font == font && fonts[last].size == size)
      return fonts[last];
    for (last = 0; last < fonts.size(); ++last) {
      if (fonts[last].font == font && fonts[last].size == size)
        return fonts[last];
    }
    fonts.emplace_back();
    fonts.back().font = font;
    fonts.back().size = size;
    last = fonts.size() - 1;
    return fonts.back();
  }

  std::vector<Widths> fonts;
  std::size_t last = 0;
};

// FLTK made the driver it starts with for good, and the display was all that
// held it: it stays alive, and held here, for whatever kept a pointer to it.
Fl_Graphics_Driver* volatile startingDriver = nullptr;

} // namespace

void UseCachedWidths() {
  static CachedWidthDriver driver;
  Fl_Display_Device* display = Fl_Display_Device::display_device();
  if (display->driver() == &driver)
    return;
  startingDriver = display->driver();
  display->driver(&driver);
  display->set_current();
}
