#pragma once

#include "SplitText.h"

#include <FL/Enumerations.H>

#include <array>
#include <string_view>

class Fl_Text_Display;

// A text stored as a few pieces that follow each other: the two sides of the
// editor's gap, or a changed range as it read before the change. Appending
// more than MaxPieces pieces stops the program with a message.
class TextPieces {
public:
  TextPieces() = default;
  explicit TextPieces(SplitText text);
  void Append(std::string_view piece);
  void Append(const TextPieces& more);
  // Bytes [from, to) of this text, as pieces of their own.
  TextPieces Range(int from, int to) const;
  int size() const { return length; }
  unsigned char At(int pos) const;
  // The bytes from `pos` to the end of the piece that holds it.
  std::string_view From(int pos) const;
  // The first `c` at or after `from`, or -1.
  int Find(char c, int from) const;
  // The last `c` in [from, to), or -1.
  int FindBackward(char c, int from, int to) const;

private:
  // A range of the editor's text before and after a change, with the
  // replaced text between, takes five.
  static constexpr int MaxPieces = 6;
  std::array<std::string_view, MaxPieces> pieces{};
  std::array<int, MaxPieces> starts{};
  int count = 0;
  int length = 0;
};

// Where the editor's wrapped rows start, found by the toolkit's own rule
// (Fl_Text_Display::wrapped_line_counter() in FLTK's src/Fl_Text_Display.cxx): a
// row takes characters while their widths add up to no more than the row
// width (a tab reaching the next multiple of the tab width), then ends at
// the last blank it holds, or else before the character that did not fit.
// The toolkit applies that rule by asking for each character's width in
// turn; this takes the widths of plain ASCII from one table and, where they
// are all the same whole number of pixels (the editor's fixed-width font),
// steps over a run of them at once. It gives the toolkit's rows exactly, so
// that the two can share the editor's bookkeeping.
class WrapLayout {
public:
  // Widths are measured in `font` at `size`, which must be loadable.
  WrapLayout(int rowWidth, Fl_Font font, Fl_Fontsize size, int tabWidth);
  // The rows of `display`'s text at `rowWidth`, in its font and tab width.
  static WrapLayout Of(const Fl_Text_Display& display, int rowWidth);

  // The start of the row after the one that starts at `start`; `*end` is
  // where this row's text ends (its line break, the blank it breaks at, or
  // the next row's start).
  int NextRow(const TextPieces& text, int start, int* end) const;

private:
  double Measure(const TextPieces& text, int pos, int x) const;
  int Break(const TextPieces& text, int start, int overflow, int* end) const;

  int rowWidth;
  Fl_Font font;
  Fl_Fontsize size;
  int tabWidth;
  double ascii[128] = {};
  // The width of every printable ASCII character, or 0 where they differ or
  // are not whole pixels.
  double plainWidth = 0;
  // Whether the drawing driver measures the bytes a lead byte announces as
  // the one character they begin (FltkGeneration.h).
  bool oneCharacter = false;
};
