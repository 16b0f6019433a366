// The editor's index of wrapped rows against the display's own rows, through
// edits anywhere in long lines.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "CachedWidthDriver.h"
#include "RowDisplay.h"
#include "RowIndex.h"
#include "StoredText.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// FLTK's rows at the editor's row width.
constexpr int RowWidth = 265;

std::string Repeat(const std::string& unit, std::size_t size) {
  std::string text;
  while (text.size() < size)
    text += unit;
  text.resize(size);
  return text;
}

struct Case {
  const char* name;
  std::string text;
  // What edits insert, a piece at a time.
  std::vector<std::string> pieces;
};

class RowIndexTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseCachedWidths();
    window = std::make_unique<Fl_Window>(300, 400);
    display = new RowDisplay(&text);
    display->wrap_mode(Fl_Text_Display::WRAP_AT_PIXEL, RowWidth);
    window->end();
    window->show();
    Fl::check();
  }

  // The index agrees with the display: as many rows, each row numbered
  // where it starts, and positions in the rows that hold them.
  void ExpectRowsOfDisplay(const RowIndex& rows, const WrapLayout& layout, std::mt19937& random) {
    const std::vector<int> starts = display->RowStarts();
    const int length = text.length();
    const TextPieces pieces(StoredText(text));
    ASSERT_EQ(rows.Rows(), static_cast<int>(starts.size()));
    EXPECT_EQ(rows.RowsWithText(),
              static_cast<int>(starts.size()) - 1 + (starts.back() < length ? 1 : 0));
    const int count = static_cast<int>(starts.size());
    for (int i = 0; i < 40; ++i) {
      const int number = i < 2 ? (i == 0 ? 0 : count - 1) : static_cast<int>(random() % count);
      const RowIndex::Row row = rows.RowNumbered(layout, pieces, number);
      ASSERT_EQ(row.number, number);
      ASSERT_EQ(row.start, starts[static_cast<std::size_t>(number)]) << "row " << number;
      const int pos = i == 0 ? length : static_cast<int>(random() % (length + 1));
      const auto after = std::upper_bound(starts.begin(), starts.end(), pos);
      const RowIndex::Row holder = rows.RowOf(layout, pieces, pos);
      ASSERT_EQ(holder.number, static_cast<int>(after - starts.begin()) - 1) << "at " << pos;
      ASSERT_EQ(holder.start, *(after - 1)) << "at " << pos;
    }
  }

  Fl_Text_Buffer text;
  std::unique_ptr<Fl_Window> window;
  RowDisplay* display = nullptr;
};

// A place between characters, as the buffer's edits need.
int CharacterStart(const Fl_Text_Buffer& text, int pos) {
  while (pos > 0 && (static_cast<unsigned char>(text.byte_at(pos)) & 0xC0) == 0x80)
    --pos;
  return pos;
}

TEST_F(RowIndexTest, EditsAnywhereKeepEveryRowWhereTheDisplayPutsIt) {
  const std::string code = "if (a < b && c > d) x = y / 2; /* note */ ";
  const Case cases[] = {
      {"a line of minified code",
       Repeat(code, 300'000),
       {"x", " ", "\n", "\t", code, Repeat(code, 40'000)}},
      {"a line without a blank",
       Repeat("&amp;lt;", 120'000),
       {"q", "&", "\xC3\xA9", Repeat("Wq", 20'000)}},
      {"short and long lines, tabs and UTF-8",
       Repeat("\tint x;\n" + Repeat("\xE2\x82\xAC y ", 9000) + "\n\n", 150'000),
       {"\n", " ", "\xF0\x9F\x98\x80", Repeat("z\n", 3000), Repeat(" ", 500)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    text.text(c.text.c_str());
    const WrapLayout layout = WrapLayout::Of(*display, RowWidth);
    RowIndex rows;
    rows.Build(layout, TextPieces(StoredText(text)));
    ExpectRowsOfDisplay(rows, layout, random);
    for (int edit = 0; edit < 60; ++edit) {
      SCOPED_TRACE("edit " + std::to_string(edit));
      const int length = text.length();
      const int pos = CharacterStart(text, static_cast<int>(random() % (length + 1)));
      const std::string& piece = c.pieces[random() % c.pieces.size()];
      const int kind = static_cast<int>(random() % 4);
      // Nothing, a character, a few kilobytes or tens of them go.
      const int spans[] = {0, 1, 3000, 30'000};
      const int end = CharacterStart(text, std::min(length, pos + spans[random() % 4]));
      const int removed = kind == 0 ? 0 : end - pos;
      const int inserted = kind == 1 ? 0 : static_cast<int>(piece.size());
      if (removed == 0 && inserted == 0)
        continue;
      char* deleted = text.text_range(pos, end);
      if (removed > 0 && inserted > 0)
        text.replace(pos, end, piece.c_str());
      else if (removed > 0)
        text.remove(pos, end);
      else
        text.insert(pos, piece.c_str());
      rows.Update(layout, TextPieces(StoredText(text)), pos, inserted, removed, deleted);
      std::free(deleted);
      ExpectRowsOfDisplay(rows, layout, random);
    }
    // The marks stay about as many as the text has spacings.
    EXPECT_LE(rows.Marks(),
              2 * static_cast<std::size_t>(text.length() / RowIndex::MarkSpacing) + 2);
  }
}

TEST_F(RowIndexTest, ChangesThatReachEitherEndOfTheTextLeaveNoRowBehind) {
  const std::string line = Repeat("int x = 1; ", 50'000);
  const WrapLayout layout = WrapLayout::Of(*display, RowWidth);
  std::mt19937 random(11);
  RowIndex rows;
  text.text("");
  rows.Build(layout, TextPieces(StoredText(text)));
  EXPECT_EQ(rows.Rows(), 1);
  EXPECT_EQ(rows.RowsWithText(), 0);
  // Places below 0 count from one past the end; -1 is the end.
  struct Step {
    const char* name;
    int pos, removed;
    std::string inserted;
  };
  const Step steps[] = {
      {"the whole text replaced", 0, 0, line}, {"a line break at the end", -1, 0, "\n"},
      {"the end removed", -3, 2, ""},          {"the start replaced", 0, 30'000, "x\n"},
      {"a blank at the very end", -1, 0, " "}, {"everything removed", 0, -1, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int length = text.length();
    const int pos = step.pos >= 0 ? step.pos : length + 1 + step.pos;
    const int removed = step.removed >= 0 ? step.removed : length;
    char* deleted = text.text_range(pos, pos + removed);
    text.replace(pos, pos + removed, step.inserted.c_str());
    rows.Update(layout, TextPieces(StoredText(text)), pos, static_cast<int>(step.inserted.size()),
                removed, deleted);
    std::free(deleted);
    ExpectRowsOfDisplay(rows, layout, random);
  }
}

TEST_F(RowIndexTest, TheRowBeforeAChangeTakesInWhatNowFitsThere) {
  // Every row holds one word, with room for a few more characters.
  text.text(Repeat(std::string(30, 'w') + " ", 20'000).c_str());
  const WrapLayout layout = WrapLayout::Of(*display, RowWidth);
  RowIndex rows;
  rows.Build(layout, TextPieces(StoredText(text)));
  std::mt19937 random(3);
  // Most of the word at a row's start goes, at every such row from the
  // last (so that the rows before stay where they were found), marks among
  // them: the rest of the word fits on the row before.
  std::vector<int> starts = display->RowStarts();
  std::reverse(starts.begin(), starts.end());
  int words = 0;
  for (int start : starts) {
    if (text.byte_at(start) != 'w' || text.byte_at(start - 1) != ' ' || start + 30 > text.length())
      continue;
    ++words;
    char* deleted = text.text_range(start, start + 28);
    text.remove(start, start + 28);
    rows.Update(layout, TextPieces(StoredText(text)), start, 0, 28, deleted);
    std::free(deleted);
    ExpectRowsOfDisplay(rows, layout, random);
    if (HasFatalFailure())
      return;
  }
  EXPECT_GT(words, 100);
}

} // namespace
