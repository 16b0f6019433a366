#include "DisplayBackend.h"

// An FLTK with the X11 backend alone.
DisplayBackend CurrentDisplayBackend() {
  return DisplayBackend::X11;
}
