#include "DisplayBackend.h"

#include <FL/Fl.H>
#include <FL/platform.H>

// An FLTK with both backends has a Wayland connection once it has chosen
// Wayland (fl_wl_display() in FL/wayland.H), and an X connection otherwise.
DisplayBackend CurrentDisplayBackend() {
  fl_open_display();
  return fl_wl_display() ? DisplayBackend::Wayland : DisplayBackend::X11;
}
