#include "LongLines.h"

#include "StoredText.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace {

// The editors that wrap at present.
std::unordered_set<const Fl_Text_Editor*> wrapping;

bool ColumnsExceedLimit(const char* p, const char* end) {
  int columns = 0;
  for (; p != end; ++p) {
    columns += *p == '\t' ? 8 : 1;
    if (columns > LongLineColumns)
      return true;
  }
  return false;
}

// No character is wider than a tab's eight columns, so a line of no more
// bytes than this cannot be long; nearly every line of code is that short,
// and only the line ends need finding for them.
constexpr std::ptrdiff_t ShortLineBytes = LongLineColumns / 8;

bool HasLongLineIn(std::string_view text) {
  const char* p = text.data();
  const char* const stop = p + text.size();
  while (p < stop) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', stop - p));
    if (!lineEnd)
      lineEnd = stop;
    if (lineEnd - p > ShortLineBytes && ColumnsExceedLimit(p, lineEnd))
      return true;
    p = lineEnd + 1;
  }
  return false;
}

bool HasLongLine(Fl_Text_Buffer* buffer, int start, int end) {
  if (end - start <= ShortLineBytes)
    return false;
  // Read in place where the range lies on one side of the buffer's gap, as
  // it does after every Convert; a copy of tens of megabytes would otherwise
  // be made only to be scanned.
  const SplitText stored = StoredText(*buffer);
  const auto from = static_cast<std::size_t>(start);
  const auto length = static_cast<std::size_t>(end - start);
  if (from + length <= stored.head.size())
    return HasLongLineIn(stored.head.substr(from, length));
  if (from >= stored.head.size())
    return HasLongLineIn(stored.tail.substr(from - stored.head.size(), length));
  char* text = buffer->text_range(start, end);
  const bool found = HasLongLineIn({text, length});
  std::free(text);
  return found;
}

// FLTK's own space between the frame and the text, on the left and right.
constexpr int TextMargins = 3 + 3;

// The rows are a pixel narrower than the text area is when wrapping starts,
// with the vertical scrollbar that so long a line brings, and keep that
// width. FLTK wraps at the bounds by counting every row of the whole text
// again whenever the text area's width changes, on each resize and each time
// a scrollbar comes or goes; a fixed width spares all of that, at the price
// of rows that no longer match the window once it has been resized. FLTK
// adds a horizontal scrollbar unless the rows are narrower than the text
// area, hence the pixel: that scrollbar would cost a row of text, and give
// it back on the first resize wider, which makes FLTK fill the new row by
// counting rows from the line's start.
int RowWidth(const Fl_Text_Editor* editor) {
  const int width =
      editor->w() - Fl::box_dw(editor->box()) - TextMargins - editor->scrollbar_width() - 1;
  return width > 1 ? width : 1;
}

void Wrap(Fl_Text_Editor* editor, bool on) {
  if (on)
    wrapping.insert(editor);
  else
    wrapping.erase(editor);
  if (on)
    editor->wrap_mode(Fl_Text_Display::WRAP_AT_PIXEL, RowWidth(editor));
  else
    editor->wrap_mode(Fl_Text_Display::WRAP_NONE, 0);
}

void buffer_modified_cb(int pos, int inserted, int deleted, int, const char*, void* data) {
  Fl_Text_Editor* editor = static_cast<Fl_Text_Editor*>(data);
  Fl_Text_Buffer* buffer = editor->buffer();
  if (!buffer || (inserted == 0 && deleted == 0))
    return;
  if (wrapping.count(editor) == 0) {
    // Only the lines around the change can have grown.
    if (HasLongLine(buffer, buffer->line_start(pos), buffer->line_end(pos + inserted)))
      Wrap(editor, true);
  } else if (deleted > 0 && !HasLongLine(buffer, 0, buffer->length())) {
    Wrap(editor, false);
  }
}

} // namespace

void WrapWhileLinesAreLong(Fl_Text_Editor* editor) {
  wrapping.erase(editor);
  if (editor && editor->buffer())
    editor->buffer()->add_modify_callback(buffer_modified_cb, editor);
}
