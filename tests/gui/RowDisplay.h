#pragma once

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <vector>

// FLTK's display with its own row finder in reach, in the program's font.
// It shows a single row: FLTK draws and measures a row by as many bytes as
// each lead byte announces, and reads past the row where a broken one is
// cut short by a blank that ends the row; the rows it finds are not drawn.
class RowDisplay : public Fl_Text_Display {
public:
  explicit RowDisplay(Fl_Text_Buffer* text) : Fl_Text_Display(0, 0, 300, 16) {
    textfont(FL_COURIER);
    textsize(11);
    buffer(text);
  }

  // The start of the row after the one at `start`; `*end` is where that row's
  // text ends.
  int NextRow(int start, int* end) const {
    int next = 0;
    find_line_end(start, true, end, &next);
    return next;
  }

  // Where every row starts, by the display's walk from one row to the next;
  // a final line break, or a blank that wraps at the very end, is followed
  // by an empty row.
  std::vector<int> RowStarts() const {
    const int length = buffer()->length();
    std::vector<int> starts{0};
    for (int row = 0; row < length;) {
      int end = 0;
      const int next = NextRow(row, &end);
      if (next >= length) {
        if (end != next)
          starts.push_back(length);
        break;
      }
      starts.push_back(next);
      row = next;
    }
    return starts;
  }
};
