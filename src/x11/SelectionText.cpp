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

// A UTF-8 character below U+0100 from 0x80 up is a lead byte 0xC2 or 0xC3
// and one continuation byte; every other lead byte, and every byte that is
// no valid UTF-8, has no Latin-1 form.
bool IsLatin1Pair(unsigned char lead, unsigned char next) {
  return (lead == 0xC2 || lead == 0xC3) && (next & 0xC0) == 0x80;
}

} // namespace

NarrowForms NarrowFormsOf(const char* utf8, std::size_t length) {
  const unsigned char* const text = reinterpret_cast<const unsigned char*>(utf8);
  NarrowForms forms{true, true};
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < 0x80)
      continue;
    forms.ascii = false;
    if (i + 1 >= length || !IsLatin1Pair(text[i], text[i + 1])) {
      forms.latin1 = false;
      break;
    }
    ++i;
  }
  return forms;
}

std::string Utf8ToLatin1(const char* utf8, std::size_t length) {
  const unsigned char* const text = reinterpret_cast<const unsigned char*>(utf8);
  std::string latin1;
  latin1.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < 0x80 || i + 1 >= length) {
      latin1 += static_cast<char>(text[i]);
      continue;
    }
    latin1 += static_cast<char>((text[i] & 0x03) << 6 | (text[i + 1] & 0x3F));
    ++i;
  }
  return latin1;
}

bool IsLatin1Of(const std::string& latin1, const char* utf8, std::size_t length) {
  const unsigned char* const text = reinterpret_cast<const unsigned char*>(utf8);
  std::size_t at = 0;
  for (std::size_t i = 0; i < length; ++i, ++at) {
    if (at >= latin1.size())
      return false;
    unsigned char c = text[i];
    if (c >= 0x80) {
      if (i + 1 >= length || !IsLatin1Pair(c, text[i + 1]))
        return false;
      c = static_cast<unsigned char>((c & 0x03) << 6 | (text[++i] & 0x3F));
    }
    if (static_cast<unsigned char>(latin1[at]) != c)
      return false;
  }
  return at == latin1.size();
}

Conversion SelectionTextToUtf8(Display* display, Atom type, std::string& text, std::size_t limit) {
  if (type == XA_STRING)
    return Latin1ToUtf8(text, limit);
  if (type == XInternAtom(display, "COMPOUND_TEXT", False))
    return CompoundTextToUtf8(display, text, limit);
  return text.size() > limit ? Conversion::TooLarge : Conversion::Done;
}
