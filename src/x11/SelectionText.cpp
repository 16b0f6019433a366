#include "SelectionText.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

Conversion Latin1ToUtf8(std::string& text, std::size_t limit) {
  std::size_t high = 0;
  for (unsigned char c : text)
    high += c >= 0x80;
  if (high == 0)
    return Conversion::Done;
  // Each byte from 0x80 up takes two in UTF-8; the longer copy is only made
  // when it fits.
  if (text.size() + high > limit)
    return Conversion::TooLarge;
  std::string utf8;
  utf8.reserve(text.size() + high);
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  text.swap(utf8);
  return Conversion::Done;
}

Conversion CompoundTextToUtf8(Display* display, std::string& text, std::size_t limit) {
  XTextProperty property;
  property.value = reinterpret_cast<unsigned char*>(text.data());
  property.encoding = XInternAtom(display, "COMPOUND_TEXT", False);
  property.format = 8;
  property.nitems = text.size();
  char** list = nullptr;
  int count = 0;
  // A positive result counts characters Xlib replaced by its default; the
  // rest of the text is still there, so only a failure (negative) refuses it.
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < 0)
    return Conversion::Failed;
  // Xlib splits the text at its NULs, which would end the paste there anyway.
  std::string utf8 = count > 0 && list ? list[0] : "";
  if (list)
    XFreeStringList(list);
  if (utf8.size() > limit)
    return Conversion::TooLarge;
  text.swap(utf8);
  return Conversion::Done;
}

} // namespace

Conversion SelectionTextToUtf8(Display* display, Atom type, std::string& text, std::size_t limit) {
  if (type == XA_STRING)
    return Latin1ToUtf8(text, limit);
  if (type == XInternAtom(display, "COMPOUND_TEXT", False))
    return CompoundTextToUtf8(display, text, limit);
  return text.size() > limit ? Conversion::TooLarge : Conversion::Done;
}
