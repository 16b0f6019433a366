#include "LongLines.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstddef>
#include <cstdlib>
#include <cstring>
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

bool HasLongLine(Fl_Text_Buffer* buffer, int start, int end) {
  // No character is wider than a tab's eight columns, so a line of no more
  // bytes than this cannot be long; nearly every line of code is that short,
  // and only the line ends need finding for them.
  constexpr std::ptrdiff_t ShortLineBytes = LongLineColumns / 8;
  if (end - start <= ShortLineBytes)
    return false;
  char* text = buffer->text_range(start, end);
  const char* p = text;
  const char* const stop = text + (end - start);
  bool found = false;
  while (!found && p < stop) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', stop - p));
    if (!lineEnd)
      lineEnd = stop;
    found = lineEnd - p > ShortLineBytes && ColumnsExceedLimit(p, lineEnd);
    p = lineEnd + 1;
  }
  std::free(text);
  return found;
}

void Wrap(Fl_Text_Editor* editor, bool on) {
  if (on)
    wrapping.insert(editor);
  else
    wrapping.erase(editor);
  editor->wrap_mode(on ? Fl_Text_Display::WRAP_AT_BOUNDS : Fl_Text_Display::WRAP_NONE, 0);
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
