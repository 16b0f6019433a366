// The walk over a long line's wrapped rows, as FLTK's display counts them and
// as the editor's WrapLayout does, on the same text in the same font and at
// the same row width, in turns; prints the median of each and their ratio.
//
//   vornfltk_row_walk TEXT_FILE [ROW_WIDTH_PIXELS]

#include "CachedWidthDriver.h"
#include "RowIndex.h"
#include "StoredText.h"
#include "WrapLayout.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TEXT_FILE [ROW_WIDTH_PIXELS]\n", argv[0]);
    return 2;
  }
  const std::string text = ReadFile(argv[1]);
  // The editor's rows at its first size: its text area less the scrollbar.
  const int rowWidth = argc > 2 ? std::atoi(argv[2]) : 265;

  UseCachedWidths();
  // The buffer outlives the display that holds it.
  Fl_Text_Buffer buffer;
  Fl_Window window(300, 400);
  Fl_Text_Display* display = new Fl_Text_Display(5, 30, 290, 365);
  display->textfont(FL_COURIER);
  display->textsize(11);
  window.end();
  window.show();
  Fl::check();
  buffer.text(text.c_str());
  display->buffer(&buffer);
  display->wrap_mode(Fl_Text_Display::WRAP_AT_PIXEL, rowWidth);

  using Clock = std::chrono::steady_clock;
  auto millisecondsOf = [](auto&& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  std::vector<double> toolkit, layout;
  RowIndex index;
  int toolkitRows = 0, layoutRows = 0;
  for (int run = 0; run < 5; ++run) {
    toolkit.push_back(
        millisecondsOf([&] { toolkitRows = display->count_lines(0, buffer.length(), true); }));
    layout.push_back(millisecondsOf([&] {
      index.Build(WrapLayout::Of(*display, rowWidth), TextPieces(StoredText(buffer)));
      layoutRows = index.RowsWithText();
    }));
  }
  const double t = Median(toolkit), l = Median(layout);
  std::printf("rows of %zu bytes at %d px: FLTK %.1f ms (%d rows), WrapLayout %.1f ms (%d rows), "
              "FLTK / WrapLayout %.1f; the editor's index of them: %zu marks, %zu bytes\n",
              text.size(), rowWidth, t, toolkitRows, l, layoutRows, t / l, index.Marks(),
              index.Marks() * sizeof(RowIndex::Row));
  return 0;
}
