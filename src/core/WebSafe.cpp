#include "WebSafe.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#define WEBSAFE_X86 1
#include <immintrin.h>
#endif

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
  // Each entity, or the byte itself, in the low bytes of a little-endian word,
  // so that one 8-byte store writes it whatever its length; the top byte holds
  // that length, so the same load also says how far the output moves on.
  std::uint64_t padded[256] = {};
  constexpr EntityTable() {
    for (int c = 0; c < 256; ++c)
      padded[c] = static_cast<std::uint64_t>(c) | std::uint64_t{1} << 56;
    for (const Replacement& r : ReplaceList) {
      const auto c = static_cast<unsigned char>(r.character);
      entity[c] = r.entity.data();
      length[c] = static_cast<unsigned char>(r.entity.size());
      padded[c] = static_cast<std::uint64_t>(r.entity.size()) << 56;
      for (std::size_t i = 0; i < r.entity.size(); ++i)
        padded[c] |= static_cast<std::uint64_t>(static_cast<unsigned char>(r.entity[i])) << (8 * i);
    }
  }
};

constexpr EntityTable Entities;

// The longest entity, which the padded words must hold.
constexpr std::size_t LongestEntity = [] {
  std::size_t longest = 1;
  for (const Replacement& r : ReplaceList)
    if (r.entity.size() > longest)
      longest = r.entity.size();
  return longest;
}();
static_assert(LongestEntity <= 7, "an entity and its length must share one 8-byte word");

// Bytes each marked character adds to the output, beyond its own.
constexpr unsigned char Extra(char c) {
  return Entities.length[static_cast<unsigned char>(c)] - 1;
}

std::size_t EscapedSizePortable(const char* p, const char* end) {
  std::size_t size = static_cast<std::size_t>(end - p);
  for (; p != end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (Entities.length[c])
      size += Entities.length[c] - 1;
  }
  return size;
}

// Runs of ordinary bytes are copied in one piece.
char* WriteEscapedPortable(const char* p, const char* end, char* out) {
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

#ifdef WEBSAFE_X86

// Stores c's entity, or c, and returns the end of it. The store writes eight
// bytes, up to seven of them past that end, for later stores to overwrite.
inline char* PutPadded(char* out, unsigned char c) {
  const std::uint64_t word = Entities.padded[c];
  std::memcpy(out, &word, sizeof word);
  return out + (word >> 56);
}

// The vector path: a block of 16 bytes is stored at `out` as it is; a block
// without marks is then done. In a block with marks each mark's entity is
// stored over the copy and the rest of the block stored again after it. The
// main loop keeps at least 32 bytes of input ahead, so those loads stay inside
// the code and the stores inside the output the code still owes.
// Blocks that are mostly marks go byte by byte through the padded table, which
// costs the same per byte however many marks there are.

inline unsigned PopCount16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return (x + (x >> 8)) & 0x1Fu;
}

// The compares come from ReplaceList, one for each mark, folded at compile
// time.
constexpr auto EachMark = std::make_index_sequence<std::size(ReplaceList)>{};

template <std::size_t... I>
__attribute__((target("sse2"))) inline __m128i MarksSse2(__m128i v, std::index_sequence<I...>) {
  return (_mm_cmpeq_epi8(v, _mm_set1_epi8(ReplaceList[I].character)) | ...);
}

// Each byte's output beyond its own: its entity's length less one, or 0.
template <std::size_t... I>
__attribute__((target("sse2"))) inline __m128i ExtraSse2(__m128i v, std::index_sequence<I...>) {
  return ((_mm_cmpeq_epi8(v, _mm_set1_epi8(ReplaceList[I].character)) &
           _mm_set1_epi8(Extra(ReplaceList[I].character))) |
          ...);
}

__attribute__((target("sse2"))) std::size_t EscapedSizeSse2(const char* p, const char* end) {
  std::size_t size = static_cast<std::size_t>(end - p);
  __m128i sums = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i extra = ExtraSse2(v, EachMark);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(extra, _mm_setzero_si128()));
  }
  size += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
          static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  return size - static_cast<std::size_t>(end - p) + EscapedSizePortable(p, end);
}

__attribute__((target("sse2"))) char* WriteEscapedSse2(const char* p, const char* end, char* out) {
  while (end - p >= 32) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(MarksSse2(v, EachMark)));
    if (!marks) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
      p += 16;
      out += 16;
      continue;
    }
    if (PopCount16(marks) > 4) {
      for (const char* blockEnd = p + 16; p != blockEnd; ++p) {
        out = PutPadded(out, static_cast<unsigned char>(*p));
      }
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    const char* const blockStart = p;
    const char* const blockEnd = p + 16;
    while (marks) {
      const char* mark = blockStart + __builtin_ctz(marks);
      out += mark - p;
      out = PutPadded(out, static_cast<unsigned char>(*mark));
      p = mark + 1;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
      marks &= marks - 1;
    }
    out += blockEnd - p;
    p = blockEnd;
  }
  return WriteEscapedPortable(p, end, out);
}

#endif

std::size_t EscapedSize(std::string_view code, WebSafeScan scan) {
  const char* const p = code.data();
  const char* const end = p + code.size();
  switch (scan) {
#ifdef WEBSAFE_X86
  case WebSafeScan::Sse2:
    return EscapedSizeSse2(p, end);
#endif
  default:
    return EscapedSizePortable(p, end);
  }
}

char* WriteEscaped(std::string_view code, char* out, WebSafeScan scan) {
  const char* const p = code.data();
  const char* const end = p + code.size();
  switch (scan) {
#ifdef WEBSAFE_X86
  case WebSafeScan::Sse2:
    return WriteEscapedSse2(p, end, out);
#endif
  default:
    return WriteEscapedPortable(p, end, out);
  }
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Every x86-64 processor has SSE2: there is nothing to detect.
constexpr WebSafeScan BestScan() {
#ifdef WEBSAFE_X86
  return WebSafeScan::Sse2;
#else
  return WebSafeScan::Portable;
#endif
}

} // namespace

bool WebSafeScanAvailable(WebSafeScan scan) {
  switch (scan) {
  case WebSafeScan::Portable:
    return true;
  case WebSafeScan::Sse2:
    return BestScan() == WebSafeScan::Sse2;
  }
  return false;
}

WebSafeScan WebSafeFastestScan() {
  return BestScan();
}

const char* WebSafeScanName(WebSafeScan scan) {
  switch (scan) {
  case WebSafeScan::Portable:
    return "Portable";
  case WebSafeScan::Sse2:
    return "Sse2";
  }
  return "";
}

namespace {

// The fragment of the text that the pieces make together, in their order.
std::size_t FragmentSize(std::initializer_list<std::string_view> pieces, std::string_view className,
                         WebSafeScan scan) {
  std::size_t size = OpenTagStart.size() + className.size() + OpenTagEnd.size() + CloseText.size();
  for (std::string_view piece : pieces)
    size += EscapedSize(piece, scan);
  return size;
}

char* WriteFragment(char* out, std::initializer_list<std::string_view> pieces,
                    std::string_view className, WebSafeScan scan) {
  out = Put(out, OpenTagStart);
  out = Put(out, className);
  out = Put(out, OpenTagEnd);
  char last = '\0';
  for (std::string_view piece : pieces) {
    out = WriteEscaped(piece, out, scan);
    if (!piece.empty())
      last = piece.back();
  }
  // HTML reads CR LF as one line break, so code that ends in a lone CR would
  // swallow the closing line feed and the page would show a line less. That
  // line break then takes the code's own form: CR CR reads as two.
  char* const closeStart = out;
  out = Put(out, CloseText);
  if (last == '\r')
    *closeStart = '\r';
  return out;
}

} // namespace

std::size_t WebSafeFragmentSize(std::string_view code, std::string_view className,
                                WebSafeScan scan) {
  return FragmentSize({code}, className, scan);
}

std::size_t WebSafeFragmentSize(std::string_view code, std::string_view className) {
  return FragmentSize({code}, className, WebSafeFastestScan());
}

char* WriteWebSafeFragment(char* out, std::string_view code, std::string_view className,
                           WebSafeScan scan) {
  return WriteFragment(out, {code}, className, scan);
}

std::size_t WebSafeFragmentSize(SplitText code, std::string_view className) {
  return FragmentSize({code.head, code.tail}, className, WebSafeFastestScan());
}

char* WriteWebSafeFragment(char* out, SplitText code, std::string_view className) {
  return WriteFragment(out, {code.head, code.tail}, className, WebSafeFastestScan());
}

std::string WebSafeFragment(std::string_view code, std::string_view className) {
  const WebSafeScan scan = WebSafeFastestScan();
  std::string result(WebSafeFragmentSize(code, className, scan), '\0');
  WriteWebSafeFragment(result.data(), code, className, scan);
  return result;
}
