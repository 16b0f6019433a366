/*
 * The constructor makes the request and fills the members; the destructor frees what Xlib
 * allocated.
 */
#include "WindowProperty.h"

#include <FL/Fl.H>
#include <FL/x.H>

WindowProperty::WindowProperty(Window window, Atom property, long offset, long length,
                               bool remove) {
  // A missing property also counts as read, with type None and format 0.
  read = XGetWindowProperty(fl_display, window, property, offset, length, remove ? True : False,
                            AnyPropertyType, &type, &format, &count, &after, &data) == Success;
}

WindowProperty::~WindowProperty() {
  if (data)
    XFree(data);
}
