/*
 * Turns a picture of part of a window into one number per pixel row. A shared template fetches the
 * image and marks each row's dark pixels, and the callers pass in only how a row of marks becomes
 * a number.
 */
#include "Pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Reads the rectangle from the server and gives, for each of its rows, what
// `count` makes of the row's dark pixels (true where a pixel is dark).
template <typename Count>
std::vector<int> PerRow(unsigned long xid, int x, int y, int w, int h, int below, Count count) {
  std::vector<int> rows;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return rows;
  if (XImage* image = XGetImage(display, xid, x, y, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), AllPlanes, ZPixmap)) {
    std::vector<bool> dark(static_cast<size_t>(image->width));
    for (int row = 0; row < image->height; ++row) {
      for (int col = 0; col < image->width; ++col) {
        const unsigned long p = XGetPixel(image, col, row);
        // The sum of the three channels is compared, with no division: with `below` 100 the limit
        // is 300, so 0x636363 (297) is dark and 0x646464 (300) is not.
        dark[static_cast<size_t>(col)] =
            ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3ul * below;
      }
      rows.push_back(count(dark));
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return rows;
}

} // namespace

std::vector<int> DarkPixelsPerRow(unsigned long xid, int x, int y, int w, int h, int below) {
  return PerRow(xid, x, y, w, h, below, [](const std::vector<bool>& dark) {
    int n = 0;
    for (const bool d : dark)
      n += d;
    return n;
  });
}

std::vector<int> DarkRunsPerRow(unsigned long xid, int x, int y, int w, int h, int below) {
  return PerRow(xid, x, y, w, h, below, [](const std::vector<bool>& dark) {
    int runs = 0;
    bool inRun = false;
    for (const bool d : dark) {
      // Counts only the step from light to dark: dark, dark, light, dark gives 2.
      runs += d && !inRun;
      inRun = d;
    }
    return runs;
  });
}
