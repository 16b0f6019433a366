#include "ClipboardPeek.h"

// On X11 only the clipboard's owner knows, and FLTK's clipboard_contains()
// waits for its answer in XNextEvent (Fl_x.cxx), holding the window: Paste
// stays available and an empty clipboard pastes nothing.
bool ClipboardMayHoldText() {
  return true;
}
