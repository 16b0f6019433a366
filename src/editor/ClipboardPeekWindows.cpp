#include "ClipboardPeek.h"

#include <FL/Fl.H>

// Windows answers at once, from the clipboard's list of formats.
bool ClipboardMayHoldText() {
  return Fl::clipboard_contains(Fl::clipboard_plain_text) != 0;
}
