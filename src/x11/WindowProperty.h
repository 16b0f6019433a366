#pragma once

#include <X11/Xlib.h>

// One read of a window's property (XGetWindowProperty), whose data Xlib
// allocates and this gives back. `offset` and `length` count 32-bit units;
// `remove` deletes the property once all of it has been read.
class WindowProperty {
public:
  WindowProperty(Window window, Atom property, long offset, long length, bool remove = false);
  ~WindowProperty();
  WindowProperty(const WindowProperty&) = delete;
  WindowProperty& operator=(const WindowProperty&) = delete;

  // False when the request failed; the rest is then empty.
  bool read = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0; // items of `format` bits
  unsigned long after = 0; // bytes left beyond this read
  unsigned char* data = nullptr;
};
