/*
 * Checks that a buffer's stored text, taken as the pieces on both sides of its gap, joins to the
 * buffer's own text wherever an edit has left the gap.
 */
#include "StoredText.h"
#include "BufferText.h"
#include "GapEdits.h"

#include <FL/Fl_Text_Buffer.H>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StoredText, PiecesAroundTheGapJoinToTheBufferText) {
  for (const Edit& edit : Edits) {
    SCOPED_TRACE(edit.name);
    Fl_Text_Buffer buffer;
    edit.apply(&buffer);
    const SplitText pieces = StoredText(buffer);
    EXPECT_EQ(pieces.head.size(), edit.gapAt);
    EXPECT_EQ(std::string(pieces.head) + std::string(pieces.tail), BufferText(&buffer));
    // Each edit must leave the same text, so the cases differ only in the gap.
    EXPECT_EQ(BufferText(&buffer), Code);
  }
  Fl_Text_Buffer empty;
  EXPECT_EQ(StoredText(empty).head.size() + StoredText(empty).tail.size(), 0u);
}

} // namespace
