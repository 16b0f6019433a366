#include "LongLines.h"

#include "StoredText.h"

#include <FL/Fl_Text_Buffer.H>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool ColumnsExceedLimit(const char* p, const char* end) {
  int columns = 0;
  for (; p != end; ++p) {
    columns += *p == '\t' ? 8 : 1;
    if (columns > LongLineColumns)
      return true;
  }
  return false;
}

// No character is wider than a tab's eight columns, so a line of no more
// bytes than this cannot be long; nearly every line of code is that short,
// and only the line ends need finding for them.
constexpr std::ptrdiff_t ShortLineBytes = LongLineColumns / 8;

bool HasLongLineIn(std::string_view text) {
  const char* p = text.data();
  const char* const stop = p + text.size();
  while (p < stop) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', stop - p));
    if (!lineEnd)
      lineEnd = stop;
    if (lineEnd - p > ShortLineBytes && ColumnsExceedLimit(p, lineEnd))
      return true;
    p = lineEnd + 1;
  }
  return false;
}

} // namespace

bool HasLongLine(const Fl_Text_Buffer& buffer, int start, int end) {
  if (end - start <= ShortLineBytes)
    return false;
  // Read in place where the range lies on one side of the buffer's gap, as
  // it does after every Convert; a copy of tens of megabytes would otherwise
  // be made only to be scanned.
  const SplitText stored = StoredText(buffer);
  const auto from = static_cast<std::size_t>(start);
  const auto length = static_cast<std::size_t>(end - start);
  if (from + length <= stored.head.size())
    return HasLongLineIn(stored.head.substr(from, length));
  if (from >= stored.head.size())
    return HasLongLineIn(stored.tail.substr(from - stored.head.size(), length));
  char* text = buffer.text_range(start, end);
  const bool found = HasLongLineIn({text, length});
  std::free(text);
  return found;
}
