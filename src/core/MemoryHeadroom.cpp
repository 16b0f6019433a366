#include "MemoryHeadroom.h"

#include <cstdlib>

namespace {

// The room the text buffer leaves after a text it had to grow for: the
// default preferredGapSize of Fl_Text_Buffer's constructor (FL/Fl_Text_Buffer.H).
constexpr std::size_t BufferGap = 1024;
// What FLTK's clipboard allocates beyond the text: Fl::copy() in src/Fl_x.cxx
// makes its selection buffer len+100 bytes.
constexpr std::size_t ClipboardSlack = 100;
// What the first undo copy gets beyond the text: undobuffersize() in
// src/Fl_Text_Buffer.cxx.
constexpr std::size_t UndoSlack = 9;

// The pointers are kept in volatile storage: a compiler may drop an
// allocation whose block is never used, and the probe with it.
bool CanHaveAtOnce(std::size_t a, std::size_t b, std::size_t c) {
  void* volatile held[3] = {std::malloc(a), std::malloc(b), std::malloc(c)};
  const bool all = held[0] && held[1] && held[2];
  for (void* block : held)
    std::free(block);
  return all;
}

} // namespace

bool HasRoomToReplaceAndCopy(std::size_t oldLength, std::size_t newLength) {
  // The undo copy grows by doubling from whatever size it has, so it may
  // need up to twice the replaced text.
  const std::size_t undo = 2 * oldLength + UndoSlack;
  const std::size_t text = newLength + BufferGap;
  // While the buffer is replaced, the old text is still held, and copied once
  // more for the buffer's listeners; once it is freed, the clipboard takes a
  // copy of the new text while the buffer and the undo copy stay.
  return CanHaveAtOnce(oldLength + 1, undo, text) &&
         CanHaveAtOnce(undo, text, newLength + ClipboardSlack);
}
