// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "AppLook.h"
#include "CachedWidthDriver.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Font {
  const char* name;
  Fl_Font font;
  Fl_Fontsize size;
};

// The editor's font, and the labels' font at the labels' size and another.
const Font Fonts[] = {
    {"Courier 11", FL_COURIER, 11},
    {"Courier 16", FL_COURIER, 16},
    {"label font 11", FL_FREE_FONT, 11},
    {"label font 14", FL_FREE_FONT, 14},
};

struct Text {
  const char* name;
  std::string text;
};

std::vector<Text> Texts() {
  std::string ascii;
  for (char c = ' '; c <= '~'; ++c)
    ascii += c;
  return {
      {"printable ASCII", ascii},
      {"code", "if (a < b && c > d) x = y / 2; // note\tend"},
      {"UTF-8", "\xC3\xA9\xC3\xBC\xE2\x82\xAC\xCE\xBB\xD0\x96\xE2\x80\x94"},
      {"UTF-8 among ASCII", "caf\xC3\xA9 5\xE2\x82\xAC na\xC3\xAFve"},
      // Private use and a script no font here covers: glyphs the fonts lack.
      {"glyphs the font lacks", "a\xF3\xB0\x80\x80"
                                "b\xEA\xA6\x84"
                                "c"},
      {"broken UTF-8", "ab\xE2q\xC3"},
  };
}

// Every single character and every prefix of each text, as the editor asks.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t end = 1; end <= text.size(); ++end)
    pieces.push_back(text.substr(0, end));
  for (std::size_t i = 0; i < text.size(); ++i)
    pieces.push_back(text.substr(i, 1));
  return pieces;
}

std::vector<double> Widths(const Font& font, const std::vector<std::string>& pieces) {
  fl_font(font.font, font.size);
  std::vector<double> widths;
  for (const std::string& piece : pieces)
    widths.push_back(fl_width(piece.data(), static_cast<int>(piece.size())));
  return widths;
}

// The widths the cache gives are the very widths that Xft gives, measured
// before the cache is installed, in the fonts the program uses; measured a
// second time they come from the cache.
TEST(CachedWidthDriver, GivesXftsOwnWidths) {
  ApplyAppLook();
  auto window = std::make_unique<Fl_Window>(100, 100);
  window->end();
  window->show();
  Fl::check();

  std::vector<std::vector<double>> xft;
  for (const Font& font : Fonts)
    for (const Text& text : Texts())
      xft.push_back(Widths(font, Pieces(text.text)));

  UseCachedWidths();
  for (int round = 0; round < 2; ++round) {
    std::size_t index = 0;
    for (const Font& font : Fonts) {
      for (const Text& text : Texts()) {
        SCOPED_TRACE(std::string(font.name) + ", " + text.name + ", round " +
                     std::to_string(round + 1));
        const std::vector<std::string> pieces = Pieces(text.text);
        const std::vector<double> cached = Widths(font, pieces);
        const std::vector<double>& expected = xft[index++];
        ASSERT_EQ(cached.size(), expected.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
          EXPECT_EQ(cached[i], expected[i]) << "\"" << pieces[i] << "\"";
      }
    }
  }
  fl_font(FL_COURIER, 11);
  EXPECT_GT(fl_width("x", 1), 0);
}

} // namespace
