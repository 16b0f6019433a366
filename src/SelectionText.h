#pragma once

#ifndef _WIN32

#include <X11/Xlib.h>

#include <string>

// Turns text that arrived as a selection of type `type` into UTF-8 in place:
// STRING is Latin-1, COMPOUND_TEXT goes through Xlib's own conversion, and
// every other type is taken as UTF-8 already. False when the text cannot be
// converted; it is then left as it was.
bool SelectionTextToUtf8(Display* display, Atom type, std::string& text);

#endif
