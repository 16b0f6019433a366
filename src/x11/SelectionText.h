#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

enum class Conversion { Done, Failed, TooLarge, OutOfMemory };

// Turns text that arrived as a selection of type `type` into UTF-8 in place:
// STRING is Latin-1, COMPOUND_TEXT goes through Xlib's own conversion, and
// every other type is taken as UTF-8 already. A text that cannot be
// converted, or would grow past `limit` bytes, is left as it was.
Conversion SelectionTextToUtf8(Display* display, Atom type, std::string& text, std::size_t limit);
