#pragma once

#include "WrapLayout.h"

#include <vector>

// Where some of the rows of the editor's wrapped text start: the first row,
// and then a row about every MarkSpacing bytes of the whole text. The row
// that holds a position, or the start of a row by its number, is then found
// by laying out at most a few marks' worth of rows from the nearest mark,
// wherever in a long line it lies, instead of the line from its start as the
// toolkit does. A change is taken in by laying out the rows from the mark
// before it until they start as they did before, so typing anywhere in a
// line costs a few rows. The marks of a 20 MB line take about 20 KB.
//
// Rows are numbered from 0, the row the text starts with. The text's rows
// are every row start, with the empty row after a final line break (or a
// blank that wraps at the very end) counted as one.
class RowIndex {
public:
  struct Row {
    int number = 0;
    int start = 0;
  };
  // The rows a change laid out again: from `from`, which starts where it did,
  // up to the first row that starts as before, which was `oldTo` and is now
  // `newTo`. At the text's end that row is one past the last, starting one
  // past the text's end.
  struct Change {
    Row from, oldTo, newTo;
  };

  static constexpr int MarkSpacing = 8 << 10;

  // Lays out every row of `text`.
  void Build(const WrapLayout& layout, const TextPieces& text);
  void Clear();
  bool Built() const { return !marks.empty(); }

  int Rows() const { return rows; }
  // The rows that hold text or a line break, as the toolkit counts them for
  // its scrollbar: the empty row at the very end is not one.
  int RowsWithText() const { return rows - 1 + (lastStart < length ? 1 : 0); }

  // The row that holds `pos`: the last one starting at or before it.
  Row RowOf(const WrapLayout& layout, const TextPieces& text, int pos) const;
  // Row `number`, or the first or last row where there is no such row.
  Row RowNumbered(const WrapLayout& layout, const TextPieces& text, int number) const;

  // Takes in that `inserted` bytes at `pos` of `now` replaced the `deleted`
  // bytes of `deletedText`. `layout` must be the one the index was built by.
  Change Update(const WrapLayout& layout, const TextPieces& now, int pos, int inserted, int deleted,
                const char* deletedText);

  // The marks kept, for what they cost.
  std::size_t Marks() const { return marks.size(); }

private:
  static int Next(const WrapLayout& layout, const TextPieces& text, int start);
  std::size_t MarkAtOrBefore(int pos) const;

  std::vector<Row> marks;
  int rows = 0;
  int lastStart = 0;
  int length = 0;
};
