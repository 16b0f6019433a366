#include "MemoryHeadroom.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// The room the text buffer leaves after a text it had to grow for: the
// preferred gap that Fl_Text_Buffer's constructor defaults to
// (FL/Fl_Text_Buffer.H) and that Fl_Text_Buffer::insert_ and
// Fl_Text_Buffer::text add (src/Fl_Text_Buffer.cxx).
constexpr std::size_t BufferGap = 1024;
// What FLTK's clipboard allocates beyond the text: Fl::copy on X11 takes
// new char[len+100] (src/Fl_x.cxx).
constexpr std::size_t ClipboardSlack = 100;
// The first undo copy is 9 bytes longer than asked for; later ones double
// (undobuffersize in src/Fl_Text_Buffer.cxx).
constexpr std::size_t UndoSlack = 9;

// The pointers are kept in volatile storage: a compiler may drop an
// allocation whose block is never used, and the probe with it.
bool CanHaveAtOnce(std::initializer_list<std::size_t> sizes) {
  constexpr std::size_t Most = 4;
  void* volatile held[Most] = {};
  bool all = sizes.size() <= Most;
  std::size_t n = 0;
  for (std::size_t size : sizes)
    if (all && !(held[n++] = std::malloc(size)))
      all = false;
  for (void* block : held)
    std::free(block);
  return all;
}

// Room the editor's own bookkeeping of lines and rows takes for a change
// that brings `inserted` bytes.
std::size_t Bookkeeping(std::size_t inserted) {
  return inserted / 4 + (1u << 20);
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
  return CanHaveAtOnce({oldLength + 1, undo, text}) &&
         CanHaveAtOnce({undo, text, newLength + ClipboardSlack});
}

bool HasRoomToInsert(std::size_t length, std::size_t replaced, std::size_t inserted) {
  // The replaced text is copied for the buffer's listeners and into the undo
  // copy; then the whole text moves into a buffer with room for the new
  // text, while the old one is still held. The editor's own bookkeeping of
  // lines and rows takes a share of the new text's size besides.
  const std::size_t undo = replaced ? 2 * replaced + UndoSlack : 0;
  return CanHaveAtOnce(
      {replaced + 1, undo, length - replaced + inserted + BufferGap + Bookkeeping(inserted)});
}

bool HasRoomToCopy(std::size_t length) {
  // The selection's text is copied out of the buffer, and that copy into
  // the toolkit's selection buffer.
  return CanHaveAtOnce({length + 1, length + ClipboardSlack});
}

bool HasRoomToRemove(std::size_t length) {
  // The removal copies the text for the buffer's listeners
  // (Fl_Text_Buffer::remove) and into the undo copy (remove_), both held at
  // once.
  return CanHaveAtOnce({length + 1, 2 * length + UndoSlack});
}

bool HasRoomToCut(std::size_t length) {
  // After the copy, the clipboard keeps its copy while the removal copies
  // the text for the buffer's listeners and into the undo copy.
  return HasRoomToCopy(length) &&
         CanHaveAtOnce({length + ClipboardSlack, length + 1, 2 * length + UndoSlack});
}

bool HasRoomToUndo(std::size_t length, std::size_t restored) {
  // Undoing copies the text it restores, removes up to the whole text (which
  // is copied for the listeners and into the undo copy), and moves the text
  // into a buffer with room for what it restores.
  return CanHaveAtOnce({restored + 1, length + 1, 2 * length + UndoSlack,
                        length + restored + BufferGap + Bookkeeping(restored)});
}
