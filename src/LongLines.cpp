#include "LongLines.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdlib>
#include <unordered_set>

namespace {

// The editors that wrap at present.
std::unordered_set<const Fl_Text_Editor*> wrapping;

bool HasLongLine(Fl_Text_Buffer* buffer, int start, int end) {
  if (end - start <= LongLineColumns / 8)
    return false;
  char* text = buffer->text_range(start, end);
  bool found = false;
  int columns = 0;
  for (int i = 0; i < end - start; ++i) {
    if (text[i] == '\n') {
      columns = 0;
      continue;
    }
    columns += text[i] == '\t' ? 8 : 1;
    if (columns > LongLineColumns) {
      found = true;
      break;
    }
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
