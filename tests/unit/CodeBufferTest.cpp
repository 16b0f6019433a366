#include "CodeBuffer.h"
#include "HeapInUse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string TextOf(Fl_Text_Buffer& buffer) {
  char* text = buffer.text();
  std::string copy(text);
  std::free(text);
  return copy;
}

// Each replace of the whole text, as a Convert makes it, removes a megabyte:
// the buffer keeps the copy of the last one only, as FLTK 1.3 does, and
// Ctrl+Z still brings back the text before the last replace.
TEST(CodeBuffer, KeepsOneCopyOfWhatWholeTextReplacesRemoved) {
  CodeBuffer buffer;
  const std::string code(1 << 20, 'x');
  buffer.text(code.c_str());
  std::size_t level = 0;
  std::string before;
  for (int round = 0; round < 12; ++round) {
    before = TextOf(buffer);
    const std::string next = std::string(1, static_cast<char>('a' + round)) + before;
    buffer.replace(0, buffer.length(), next.c_str());
    if (round == 1)
      level = HeapInUse();
  }
  EXPECT_LE(HeapInUse(), level + (1u << 20)) << "copies of earlier texts are kept";

  int cursor = 0;
  ASSERT_EQ(buffer.undo(&cursor), 1);
  EXPECT_TRUE(TextOf(buffer) == before);
  // Undo, typing, a removal and undo again go on working on the short list.
  buffer.insert(0, "typed");
  buffer.remove(0, static_cast<int>(code.size() / 2));
  EXPECT_EQ(buffer.undo(&cursor), 1);
  buffer.insert(0, "more");
  EXPECT_EQ(buffer.undo(&cursor), 1);
  EXPECT_EQ(buffer.length(), static_cast<int>(before.size()) + 5);
}

} // namespace
