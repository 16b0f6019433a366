#include "WebSafe.h"

#include <cstring>

namespace {

struct Replacement {
  char character;
  std::string_view entity;
};

// The slash is written as the numeric reference to the solidus: the named
// "&frasl;" is a different character (U+2044) and would break every // comment
// and path that a reader copies from the page.
constexpr Replacement ReplaceList[] = {
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'/', "&#x2F;"},
};

constexpr std::string_view OpenTagStart = "<pre><code class=\"";
constexpr std::string_view OpenTagEnd = "\">";
constexpr std::string_view CloseText = "\n</code></pre>\n";

struct EntityTable {
  const char* entity[256] = {};
  unsigned char length[256] = {};
  constexpr EntityTable() {
    for (const Replacement& r : ReplaceList) {
      entity[static_cast<unsigned char>(r.character)] = r.entity.data();
      length[static_cast<unsigned char>(r.character)] = static_cast<unsigned char>(r.entity.size());
    }
  }
};

constexpr EntityTable Entities;

std::size_t EscapedSize(std::string_view code) {
  std::size_t size = code.size();
  for (unsigned char c : code) {
    if (Entities.length[c])
      size += Entities.length[c] - 1;
  }
  return size;
}

// Writes the escaped code at out and returns the end of what was written.
// Runs of ordinary bytes are copied in one piece.
char* WriteEscaped(std::string_view code, char* out) {
  const char* p = code.data();
  const char* const end = p + code.size();
  const char* run = p;
  for (; p != end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!Entities.length[c])
      continue;
    std::memcpy(out, run, static_cast<std::size_t>(p - run));
    out += p - run;
    std::memcpy(out, Entities.entity[c], Entities.length[c]);
    out += Entities.length[c];
    run = p + 1;
  }
  std::memcpy(out, run, static_cast<std::size_t>(end - run));
  return out + (end - run);
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

} // namespace

std::size_t WebSafeFragmentSize(std::string_view code, std::string_view className) {
  return OpenTagStart.size() + className.size() + OpenTagEnd.size() + EscapedSize(code) +
         CloseText.size();
}

std::string WebSafeFragment(std::string_view code, std::string_view className) {
  std::string result(WebSafeFragmentSize(code, className), '\0');
  char* out = result.data();
  out = Put(out, OpenTagStart);
  out = Put(out, className);
  out = Put(out, OpenTagEnd);
  out = WriteEscaped(code, out);
  Put(out, CloseText);
  return result;
}
