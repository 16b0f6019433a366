#include "WrapLayout.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// How many of the first `n` bytes are printable ASCII (space to tilde), eight
// at a time: a byte below 0x20 or above 0x7E gets its high bit marked. A
// borrow or carry can mark bytes above the first such byte, never below it.
std::size_t PlainPrefix(const char* s, std::size_t n) {
  std::size_t i = 0;
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  constexpr std::uint64_t Highs = 0x8080808080808080u;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, sizeof word);
    const std::uint64_t below = (word - Ones * 0x20) & ~word & Highs;
    const std::uint64_t above = ((word + Ones) | word) & Highs;
    if (const std::uint64_t marks = below | above)
      return i + static_cast<std::size_t>(__builtin_ctzll(marks) >> 3);
  }
#endif
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c > 0x7E)
      break;
  }
  return i;
}

} // namespace

TextPieces::TextPieces(SplitText text) {
  Append(text.head);
  Append(text.tail);
}

void TextPieces::Append(std::string_view piece) {
  if (piece.empty())
    return;
  // A text laid out without one of its pieces would give rows that are not
  // the display's: no caller needs more pieces, so one more is a fault.
  if (count == MaxPieces) {
    std::fputs("TextPieces: a text of more pieces than MaxPieces\n", stderr);
    std::abort();
  }
  pieces[count] = piece;
  starts[count] = length;
  ++count;
  length += static_cast<int>(piece.size());
}

void TextPieces::Append(const TextPieces& more) {
  for (int i = 0; i < more.count; ++i)
    Append(more.pieces[i]);
}

TextPieces TextPieces::Range(int from, int to) const {
  TextPieces range;
  for (int i = 0; i < count; ++i) {
    const int start = std::max(from, starts[i]);
    const int end = std::min(to, starts[i] + static_cast<int>(pieces[i].size()));
    if (start < end)
      range.Append(pieces[i].substr(static_cast<std::size_t>(start - starts[i]),
                                    static_cast<std::size_t>(end - start)));
  }
  return range;
}

unsigned char TextPieces::At(int pos) const {
  const std::string_view rest = From(pos);
  return rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
}

std::string_view TextPieces::From(int pos) const {
  for (int i = 0; i < count; ++i) {
    const int offset = pos - starts[i];
    if (offset >= 0 && offset < static_cast<int>(pieces[i].size()))
      return pieces[i].substr(static_cast<std::size_t>(offset));
  }
  return {};
}

int TextPieces::Find(char c, int from) const {
  for (int i = 0; i < count; ++i) {
    const int offset = std::max(0, from - starts[i]);
    if (offset >= static_cast<int>(pieces[i].size()))
      continue;
    const std::string_view piece = pieces[i];
    const void* hit = std::memchr(piece.data() + offset, c, piece.size() - offset);
    if (hit)
      return starts[i] + static_cast<int>(static_cast<const char*>(hit) - piece.data());
  }
  return -1;
}

int TextPieces::FindBackward(char c, int from, int to) const {
  for (int i = count - 1; i >= 0; --i) {
    const int start = std::max(from - starts[i], 0);
    const int end = std::min(to - starts[i], static_cast<int>(pieces[i].size()));
    if (start >= end)
      continue;
    const char* const base = pieces[i].data();
#ifdef __GLIBC__
    const void* hit = memrchr(base + start, c, static_cast<std::size_t>(end - start));
    if (hit)
      return starts[i] + static_cast<int>(static_cast<const char*>(hit) - base);
#else
    for (int j = end - 1; j >= start; --j) {
      if (base[j] == c)
        return starts[i] + j;
    }
#endif
  }
  return -1;
}

WrapLayout::WrapLayout(int rowWidth, Fl_Font font, Fl_Fontsize size, int tabWidth)
    : rowWidth(rowWidth), font(font), size(size), tabWidth(std::max(tabWidth, 1)) {
  fl_font(font, size);
  for (int c = 1; c < 128; ++c) {
    const char character = static_cast<char>(c);
    ascii[c] = fl_width(&character, 1);
  }
  const double width = ascii[' '];
  bool same = width > 0 && width == std::floor(width);
  for (int c = ' '; same && c <= '~'; ++c)
    same = ascii[c] == width;
  plainWidth = same ? width : 0;
  // Two bytes that C3 announces, not one character: a driver that measures
  // them as the one character there measures each character so (see
  // FltkGeneration.h).
  const double announced = fl_width("\xC3"
                                    "a",
                                    2);
  oneCharacter = announced == fl_width(0xC3u) && announced != fl_width("\xC3", 1) + ascii['a'];
}

WrapLayout WrapLayout::Of(const Fl_Text_Display& display, int rowWidth) {
  return WrapLayout(rowWidth, display.textfont(), display.textsize(),
                    static_cast<int>(display.col_to_x(display.buffer()->tab_distance())));
}

double WrapLayout::Measure(const TextPieces& text, int pos, int x) const {
  const unsigned char c = text.At(pos);
  if (c == '\t')
    return ((x / tabWidth) + 1) * tabWidth - x;
  if (c < 0x80)
    return ascii[c];
  // The toolkit measures as many bytes as the lead byte announces, valid or
  // not (up to six); a character never spans the editor's gap, but a broken one
  // can end the text.
  char bytes[6] = {};
  const int announced = fl_utf8len1(static_cast<char>(c));
  const int n = std::max(1, std::min(announced, text.size() - pos));
  for (int i = 0; i < n; ++i)
    bytes[i] = static_cast<char>(text.At(pos + i));
  fl_font(font, size);
  // A driver that measures the one character the announced bytes begin is
  // given all of them, as the toolkit gives them; past the text's end they
  // are zeros, which end a broken character there at its lead byte.
  return fl_width(bytes, oneCharacter ? announced : n);
}

int WrapLayout::Break(const TextPieces& text, int start, int overflow, int* end) const {
  const int blank = std::max(text.FindBackward(' ', start, overflow + 1),
                             text.FindBackward('\t', start, overflow + 1));
  if (blank >= 0) {
    *end = blank;
    return blank + 1;
  }
  *end = overflow;
  const int second = std::min(start + fl_utf8len1(static_cast<char>(text.At(start))), text.size());
  return std::max(overflow, second);
}

int WrapLayout::NextRow(const TextPieces& text, int start, int* end) const {
  const int length = text.size();
  double width = 0;
  int p = start;
  while (p < length) {
    // Sums of whole pixels are exact, so a run of equal widths can be added
    // at once and gives the very sum that adding them one by one gives.
    if (plainWidth > 0 && width == std::floor(width)) {
      const std::string_view here = text.From(p);
      const auto fit = static_cast<std::size_t>((rowWidth - width) / plainWidth);
      const std::size_t run = PlainPrefix(here.data(), std::min(here.size(), fit + 1));
      if (run > fit)
        return Break(text, start, p + static_cast<int>(fit), end);
      if (run > 0) {
        width += static_cast<double>(run) * plainWidth;
        p += static_cast<int>(run);
        continue;
      }
    }
    const unsigned char c = text.At(p);
    if (c == '\n') {
      *end = p;
      return p + 1;
    }
    width += Measure(text, p, static_cast<int>(width));
    if (width > rowWidth)
      return Break(text, start, p, end);
    p = std::min(p + fl_utf8len1(static_cast<char>(c)), length);
  }
  *end = length;
  return length;
}
