#include "AppLook.h"
#include "GraphicalSession.h"
#include "wMain.h"

#include <cstdio>
#include <string>

// An FLTK 1.4 built for both Wayland and X11 (as distributions build it)
// chooses where the window goes: Wayland where a compositor answers,
// X11 where none does or FLTK_BACKEND=x11 asks for it (FLTK's
// src/drivers/Wayland/fl_wayland_platform_init.cxx). The program's transfers
// follow that choice (DisplayBackend.h). FLTK 1.3 knows only X11.
int main(int argc, char** argv) {
  const std::string missing = MissingGraphicalSession();
  if (!missing.empty()) {
    std::fprintf(stderr, "vornfltk %s\n", missing.c_str());
    return 1;
  }
  ApplyAppLook();
  wMain app(argc, argv);
  return app.Run();
}
