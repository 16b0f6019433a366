#include "AppLook.h"
#include "GraphicalSession.h"
#include "wMain.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Export.H>

#include <cstdio>
#include <string>

#if FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION >= 4
// An FLTK 1.4 built for both Wayland and X11 (as distributions build it)
// picks Wayland where a compositor runs, unless the program defines this,
// exported from the executable (FLTK 1.4's README.Wayland.txt, "Disabling
// Wayland for Backwards Compatibility"). The program's selection transfers
// and clipboard handover are X11 code: on a Wayland session it runs on X11
// through Xwayland, where they apply. FLTK 1.3 knows only X11.
FL_EXPORT bool fl_disable_wayland = true;
#endif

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
