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

// Which narrower encodings a UTF-8 text can also be written in, character
// for character: ASCII, and Latin-1 (ICCCM's STRING: every character below
// U+0100). A byte that is not part of valid UTF-8 fits neither.
struct NarrowForms {
  bool ascii;
  bool latin1;
};
NarrowForms NarrowFormsOf(const char* utf8, std::size_t length);

// The Latin-1 bytes of a UTF-8 text that NarrowFormsOf finds fits Latin-1.
std::string Utf8ToLatin1(const char* utf8, std::size_t length);

// Whether `latin1` is the Latin-1 form of the UTF-8 text.
bool IsLatin1Of(const std::string& latin1, const char* utf8, std::size_t length);
