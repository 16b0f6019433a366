#include "CodeEditor.h"

#include "LongLines.h"
#include "StoredText.h"
#include "WrapLayout.h"

#include <FL/Fl.H>

#include <algorithm>

// Taking FLTK's buffer changes: while the editor wraps, each change is laid
// out here into the index of rows; a change may also start or end wrapping.

namespace {

// What the display keeps in its cursor hint when there is none: NO_HINT,
// which Fl_Text_Display's constructor and buffer_modified_cb() set
// (src/Fl_Text_Display.cxx).
constexpr int NoCursorHint = -1;

// FLTK's space between the frame and the text, on the left and right:
// LEFT_MARGIN and RIGHT_MARGIN in src/Fl_Text_Display.cxx, taken off the text
// area in Fl_Text_Display::resize() (FLTK 1.3) and recalc_display() (1.4).
constexpr int TextMargins = 3 + 3;

} // namespace

// Attaching a buffer gives it the display's callbacks and then resizes the
// display, which is where this finds the new buffer. The display's handler
// was the last one added, so this one takes its place among the buffer's.
// (FLTK, letting go of a buffer, removes its own handler, misses it and says
// so; the program attaches its one buffer once.)
void CodeEditor::TakeOverBufferCallbacks() {
  if (takenOver == buffer())
    return;
  if (takenOver)
    takenOver->remove_modify_callback(BufferModified, this);
  takenOver = nullptr;
  if (!buffer() || mStyleBuffer)
    return;
  buffer()->remove_predelete_callback(buffer_predelete_cb, this);
  buffer()->remove_modify_callback(buffer_modified_cb, this);
  buffer()->add_modify_callback(BufferModified, this);
  takenOver = buffer();
  edited = false;
}

// Every change of the text, before the display sees it. While the editor
// wraps, the change is shown here; the change may also start or end
// wrapping.
void CodeEditor::BufferModified(int pos, int inserted, int deleted, int restyled,
                                const char* deletedText, void* editor) {
  CodeEditor* self = static_cast<CodeEditor*>(editor);
  const bool changed = inserted > 0 || deleted > 0;
  self->edited = self->edited || changed;
  if (!changed) {
    // A selection that comes or goes leaves every row where it was; FLTK's
    // handler would count them from the start of the line first.
    if (self->Indexed())
      self->redisplay_range(pos, pos + restyled);
    else
      buffer_modified_cb(pos, inserted, deleted, restyled, deletedText, editor);
    return;
  }
  const bool longLines = LongLinesNeedWrapping && self->LinesAreLongAfter(pos, inserted, deleted);
  if (self->wrapping && longLines && self->Indexed()) {
    self->ShowChange(pos, inserted, deleted, deletedText);
  } else if (!self->wrapping && longLines) {
    self->StartWrapping(pos, inserted, deleted);
  } else {
    if (self->wrapping && !longLines)
      self->StopWrapping();
    buffer_modified_cb(pos, inserted, deleted, restyled, deletedText, editor);
  }
}

// Whether the text holds a line too long to draw once the change is in.
bool CodeEditor::LinesAreLongAfter(int pos, int inserted, int deleted) const {
  const Fl_Text_Buffer& text = *buffer();
  // Only the lines around the change can have grown.
  const Lines changed = LinesAround(pos, pos + inserted);
  if (!wrapping)
    return HasLongLine(text, changed.start, changed.end);
  if (deleted == 0)
    return true;
  // Every byte of a line is a column or more, so a line of more bytes than
  // the limit is long, whatever it holds.
  return changed.end - changed.start > LongLineColumns || HasLongLine(text, 0, text.length());
}

// Wraps the text as FLTK's wrap_mode() does, and shows a change the view
// has not yet seen: every row laid out once into the index, the view's top
// at the row of the line it showed at its top.
void CodeEditor::StartWrapping(int pos, int inserted, int deleted) {
  const int delta = inserted - deleted;
  int first = mFirstChar;
  if (first > pos)
    first = first >= pos + deleted ? first + delta : pos;
  first = LinesAround(first, first).start;
  MoveCursorThroughChange(pos, deleted, delta);

  wrapping = true;
  mContinuousWrap = 1;
  mWrapMarginPix = RowWidth();
  layout.emplace(WrapLayout::Of(*this, mWrapMarginPix));
  rows.Build(*layout, TextPieces(StoredText(*buffer())));
  mNBufferLines = rows.RowsWithText();
  mTopLineNum = mTopLineNumHint = RowOf(first).number + 1;
  LayOutNow();
}

void CodeEditor::StopWrapping() {
  wrapping = false;
  layout.reset();
  rows.Clear();
  wrap_mode(WRAP_NONE, 0);
}

// The rows are a pixel narrower than the text area is when wrapping starts,
// with the vertical scrollbar that so long a line brings, and keep that
// width. FLTK wraps at the bounds by counting every row of the whole text
// again whenever the text area's width changes, on each resize and each time
// a scrollbar comes or goes; a fixed width spares all of that, at the price
// of rows that no longer match the window once it has been resized. FLTK
// adds a horizontal scrollbar unless the rows are narrower than the text
// area, hence the pixel: that scrollbar would cost a row of text, and give
// it back on the first resize wider.
int CodeEditor::RowWidth() const {
  const int width = w() - Fl::box_dw(box()) - TextMargins - scrollbar_width() - 1;
  return width > 1 ? width : 1;
}

// What FLTK's handler does for a change of wrapped text, with only the rows
// the change moved laid out again. The view keeps its top row where the
// change leaves it alone; where the change takes it, the view keeps its row
// number, as FLTK's does.
void CodeEditor::ShowChange(int pos, int inserted, int deleted, const char* deletedText) {
  const int top = mTopLineNum - 1, first = mFirstChar;
  const RowIndex::Change change =
      rows.Update(*layout, TextPieces(StoredText(*buffer())), pos, inserted, deleted, deletedText);
  mNBufferLines = rows.RowsWithText();
  int newTop = top;
  if (first >= change.oldTo.start)
    newTop = top + change.newTo.number - change.oldTo.number;
  else if (first > change.from.start)
    newTop = std::clamp(top, change.from.number, change.newTo.number);
  MoveCursorThroughChange(pos, deleted, inserted - deleted);
  mTopLineNum = mTopLineNumHint = newTop + 1;
  LayOutNow();
}

// The cursor goes where FLTK's handler puts it: to the position asked for
// with the change, or with the text it stood behind.
void CodeEditor::MoveCursorThroughChange(int pos, int deleted, int delta) {
  mCursorPreferredXPos = -1;
  if (mCursorToHint != NoCursorHint) {
    mCursorPos = mCursorToHint;
    mCursorToHint = NoCursorHint;
  } else if (mCursorPos > pos) {
    mCursorPos = mCursorPos < pos + deleted ? pos : mCursorPos + delta;
  }
}
