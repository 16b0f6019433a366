// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "CachedWidthDriver.h"
#include "RowDisplay.h"
#include "RowIndex.h"
#include "WrapLayout.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& unit, std::size_t size) {
  std::string text;
  while (text.size() < size)
    text += unit;
  return text;
}

struct Case {
  const char* name;
  std::string text;
  // FLTK's count of a whole line starts each row after a wrap with the width
  // of the previous row's first character, not its own: with characters of
  // other widths it disagrees with FLTK's own rows.
  bool oneWidth = true;
};

// Whether every character of an ASCII text but its line breaks and tabs is as
// wide as "x" in the current font: Xft draws a control character as wide as
// any other, Pango draws most as a wider box of hex digits and a carriage
// return as nothing.
bool AllAsWideAsX(const std::string& text) {
  const double x = fl_width("x", 1);
  for (const char c : text) {
    if (c != '\n' && c != '\t' && fl_width(&c, 1) != x)
      return false;
  }
  return true;
}

std::vector<Case> Cases() {
  return {
      {"code with blanks", Repeat("if (a < b && c > d) x = y / 2; // note ", 5000)},
      {"no blank at all", Repeat("&amp;amp;amp;lt;", 5000)},
      {"tabs, some at row starts", Repeat("\tint\tx;\t\t// c\t", 3000)},
      {"UTF-8 without blanks", Repeat("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x", 3000), false},
      {"broken UTF-8", Repeat("ab\xE2q\xE0\n\x80\x81 \xFF\xC3", 2000) + "\xE2", false},
      {"control bytes", Repeat("a\x01\x1F\x7F b\rc", 3000)},
      {"short lines, empty lines, blanks at the end", Repeat("x y\n\n   \nword \n", 2000)},
      {"long blank runs", Repeat("word" + std::string(300, ' '), 100)},
  };
}

// Splits a text into three pieces at uneven places, as a gap might, or
// inside a character, as no gap does.
TextPieces Pieces(const std::string& text, std::size_t first, std::size_t second) {
  const std::string_view all(text);
  TextPieces pieces;
  pieces.Append(all.substr(0, first));
  pieces.Append(all.substr(first, second - first));
  pieces.Append(all.substr(second));
  return pieces;
}

class WrapLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseCachedWidths();
    window = std::make_unique<Fl_Window>(300, 400);
    display = new RowDisplay(&text);
    window->end();
    window->show();
    Fl::check();
  }

  Fl_Text_Buffer text;
  std::unique_ptr<Fl_Window> window;
  RowDisplay* display = nullptr;
};

TEST_F(WrapLayoutTest, RowsAreTheDisplaysOwnAtEveryWidthAndWhereverTheTextIsSplit) {
  fl_font(FL_COURIER, 11);
  const int charWidth = static_cast<int>(fl_width("x", 1));
  ASSERT_GT(charWidth, 0);
  for (const Case& c : Cases()) {
    text.text(c.text.c_str());
    const int length = text.length();
    ASSERT_EQ(static_cast<std::size_t>(length), c.text.size());
    fl_font(FL_COURIER, 11);
    const bool oneWidth = c.oneWidth && AllAsWideAsX(c.text);
    for (int rowWidth :
         {1, charWidth - 1, charWidth, 40 * charWidth, 40 * charWidth + 3, 268, 3001}) {
      SCOPED_TRACE(std::string(c.name) + ", rows of " + std::to_string(rowWidth) + " px");
      display->wrap_mode(Fl_Text_Display::WRAP_AT_PIXEL, rowWidth);
      const WrapLayout layout = WrapLayout::Of(*display, rowWidth);
      const std::size_t size = c.text.size();
      for (const TextPieces& pieces : {Pieces(c.text, 0, size), Pieces(c.text, size / 3, size / 2),
                                       Pieces(c.text, 1, size - 1)}) {
        RowIndex rows;
        rows.Build(layout, pieces);
        // Every row as the display finds it, one after the other.
        int row = 0;
        int index = 0;
        for (;;) {
          int expectedEnd = 0, end = 0;
          const int expected = display->NextRow(row, &expectedEnd);
          ASSERT_EQ(layout.NextRow(pieces, row, &end), expected) << "row at " << row;
          ASSERT_EQ(end, expectedEnd) << "row at " << row;
          if (index % 97 == 0) {
            ASSERT_EQ(rows.RowNumbered(layout, pieces, index).start, row);
          }
          if (expected >= length) {
            // A row that ends in a line break or a blank is followed by an
            // empty one at the text's end.
            const int last = index + (end != expected ? 1 : 0);
            EXPECT_EQ(rows.Rows(), last + 1);
            EXPECT_EQ(rows.RowNumbered(layout, pieces, last).start, end != expected ? length : row);
            break;
          }
          row = expected;
          ++index;
        }
        // And the count the display keeps for its scrollbar.
        if (oneWidth) {
          EXPECT_EQ(rows.RowsWithText(), display->count_lines(0, length, true));
        }
      }
    }
  }
}

} // namespace
