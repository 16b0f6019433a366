#include "Pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<int> DarkPixelsPerRow(unsigned long xid, int x, int y, int w, int h, int below) {
  std::vector<int> rows;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return rows;
  if (XImage* image = XGetImage(display, xid, x, y, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), AllPlanes, ZPixmap)) {
    for (int row = 0; row < image->height; ++row) {
      int dark = 0;
      for (int col = 0; col < image->width; ++col) {
        const unsigned long p = XGetPixel(image, col, row);
        dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3ul * below;
      }
      rows.push_back(dark);
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return rows;
}
