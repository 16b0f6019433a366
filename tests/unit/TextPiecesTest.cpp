#include "WrapLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The largest text the editor builds: a changed range as it read before the
// change, from both sides of the gap around the replaced text.
TEST(TextPieces, HoldsTheEditorsLargestTextAndRefusesMoreLoudly) {
  const std::string text = "one two three four five six seven";
  const std::string_view all(text);
  TextPieces pieces;
  std::size_t at = 0;
  for (std::size_t size : {3u, 4u, 6u, 5u, 5u, 4u}) {
    pieces.Append(all.substr(at, size));
    at += size;
  }
  ASSERT_EQ(pieces.size(), static_cast<int>(at));
  for (std::size_t i = 0; i < at; ++i)
    EXPECT_EQ(pieces.At(static_cast<int>(i)), static_cast<unsigned char>(text[i])) << i;
  EXPECT_EQ(pieces.Find('s', 0), static_cast<int>(text.find('s')));
  EXPECT_EQ(pieces.FindBackward('f', 0, pieces.size()), static_cast<int>(text.rfind('f')));

  // An empty piece adds nothing; one piece more stops the program.
  pieces.Append(std::string_view());
  EXPECT_EQ(pieces.size(), static_cast<int>(at));
  EXPECT_DEATH(pieces.Append(all.substr(at)), "more pieces");
}

} // namespace
