#include "RowIndex.h"

#include <algorithm>
#include <cstddef>

// The start of the row after the one that starts at `start`, or -1 after the
// last row. A row ended by a line break, or by a blank it wraps at, at the
// very end is followed by an empty one.
int RowIndex::Next(const WrapLayout& layout, const TextPieces& text, int start) {
  const int size = text.size();
  if (start >= size)
    return -1;
  int end = 0;
  const int next = layout.NextRow(text, start, &end);
  if (next < size)
    return std::max(next, start + 1);
  return end != next ? size : -1;
}

std::size_t RowIndex::MarkAtOrBefore(int pos) const {
  const auto after = std::upper_bound(marks.begin(), marks.end(), pos,
                                      [](int p, const Row& mark) { return p < mark.start; });
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - marks.begin() - 1, 0));
}

void RowIndex::Build(const WrapLayout& layout, const TextPieces& text) {
  marks.assign(1, Row{});
  Row row;
  for (int next; (next = Next(layout, text, row.start)) >= 0;) {
    row = {row.number + 1, next};
    if (next - marks.back().start >= MarkSpacing)
      marks.push_back(row);
  }
  rows = row.number + 1;
  lastStart = row.start;
  length = text.size();
}

void RowIndex::Clear() {
  marks.clear();
  rows = lastStart = length = 0;
}

RowIndex::Row RowIndex::RowOf(const WrapLayout& layout, const TextPieces& text, int pos) const {
  Row row = marks[MarkAtOrBefore(pos)];
  for (int next; (next = Next(layout, text, row.start)) >= 0 && next <= pos;)
    row = {row.number + 1, next};
  return row;
}

RowIndex::Row RowIndex::RowNumbered(const WrapLayout& layout, const TextPieces& text,
                                    int number) const {
  number = std::clamp(number, 0, rows - 1);
  const auto after = std::upper_bound(marks.begin(), marks.end(), number,
                                      [](int n, const Row& mark) { return n < mark.number; });
  Row row = *(after - 1);
  for (int next; row.number < number && (next = Next(layout, text, row.start)) >= 0;)
    row = {row.number + 1, next};
  return row;
}

RowIndex::Change RowIndex::Update(const WrapLayout& layout, const TextPieces& now, int pos,
                                  int inserted, int deleted, const char* deletedText) {
  const int delta = inserted - deleted;
  const int oldLength = length, newLength = now.size();
  const int oldEnd = pos + deleted, newEnd = pos + inserted;
  const Row oldPastEnd{rows, oldLength + 1};
  if (deleted > 0 && !deletedText) {
    Build(layout, now);
    return {Row{}, oldPastEnd, Row{rows, newLength + 1}};
  }

  // Rows that start before the one holding `pos` start where they did, but
  // the row before it may now take some of its text: the walk starts at the
  // mark before the one at or before `pos`, which starts no later than that.
  const std::size_t held = MarkAtOrBefore(pos);
  const std::size_t first = held > 0 ? held - 1 : 0;
  const Row from = marks[first];

  // The text as it read, where rows after the change must be found in it; a
  // change that reaches the old text's end leaves no row there to meet.
  TextPieces before;
  const bool oldRowsAfter = oldEnd < oldLength;
  if (oldRowsAfter) {
    before = now.Range(0, pos);
    before.Append({deletedText ? deletedText : "", static_cast<std::size_t>(deleted)});
    before.Append(now.Range(newEnd, newLength));
  }

  std::vector<Row> fresh;
  int lastMark = from.start, newLast = from.start;
  Row o = oldRowsAfter ? from : oldPastEnd, n = from;
  auto stepOld = [&] {
    const int next = Next(layout, before, o.start);
    o = next < 0 ? Row{o.number + 1, oldLength + 1} : Row{o.number + 1, next};
  };
  auto stepNew = [&] {
    const int next = Next(layout, now, n.start);
    if (next < 0) {
      n = {n.number + 1, newLength + 1};
      return;
    }
    n = {n.number + 1, next};
    newLast = next;
    if (next - lastMark >= MarkSpacing) {
      fresh.push_back(n);
      lastMark = next;
    }
  };
  while (o.start < oldEnd && o.start <= oldLength)
    stepOld();
  while (n.start < newEnd && n.start <= newLength)
    stepNew();
  // Past the change both texts read the same, so a row that starts at the
  // same text in both is followed by the same rows.
  while (o.start + delta != n.start) {
    // Both ends reached without meeting: the change was not what it said.
    if (o.start > oldLength && n.start > newLength) {
      Build(layout, now);
      return {Row{}, oldPastEnd, Row{rows, newLength + 1}};
    }
    if (o.start + delta < n.start)
      stepOld();
    else
      stepNew();
  }

  const int rowDelta = n.number - o.number;
  std::vector<Row> updated(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(first) + 1);
  updated.insert(updated.end(), fresh.begin(), fresh.end());
  for (std::size_t i = first + 1; i < marks.size(); ++i) {
    const Row& mark = marks[i];
    if (mark.start >= o.start && mark.start + delta > updated.back().start)
      updated.push_back({mark.number + rowDelta, mark.start + delta});
  }
  marks.swap(updated);
  rows += rowDelta;
  lastStart = o.start > oldLength ? newLast : lastStart + delta;
  length = newLength;
  return {from, o, n};
}
