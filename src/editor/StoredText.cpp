#include "StoredText.h"

#include <FL/Fl_Text_Buffer.H>

SplitText StoredText(const Fl_Text_Buffer& buffer) {
  const int length = buffer.length();
  if (length == 0)
    return {};
  // Byte i lies at base + i before the gap and further on after it, so the
  // gap is where that first fails; halving finds it in a few dozen steps.
  const char* const base = buffer.address(0);
  int low = 0;
  int high = length;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (buffer.address(middle) == base + middle)
      low = middle + 1;
    else
      high = middle;
  }
  const auto headLength = static_cast<std::size_t>(low);
  return {{base, headLength}, {buffer.address(low), static_cast<std::size_t>(length) - headLength}};
}
