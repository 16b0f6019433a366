#include "PasteRoom.h"

#include "MemoryHeadroom.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <algorithm>
#include <climits>

std::size_t RoomForPaste(Fl_Widget* receiver) {
  // The editor counts its bytes in an int and grows its gap buffer by a
  // little more than an insert needs (Fl_Text_Buffer::insert_ in
  // Fl_Text_Buffer.cxx adds its preferred gap, 1024 bytes by default); this
  // keeps well clear of that.
  constexpr std::size_t Slack = 1u << 16;
  std::size_t held = 0;
  if (const Fl_Text_Display* display = dynamic_cast<const Fl_Text_Display*>(receiver))
    if (display->buffer())
      held = static_cast<std::size_t>(display->buffer()->length());
  return static_cast<std::size_t>(INT_MAX) - std::min<std::size_t>(held + Slack, INT_MAX);
}

bool HasRoomToPaste(Fl_Widget* receiver, std::size_t bytes) {
  const Fl_Text_Display* display = dynamic_cast<const Fl_Text_Display*>(receiver);
  if (!display || !display->buffer())
    return true;
  Fl_Text_Buffer* const buffer = display->buffer();
  int start = 0, end = 0;
  const std::size_t selected =
      buffer->selection_position(&start, &end) ? static_cast<std::size_t>(end - start) : 0;
  return HasRoomToInsert(static_cast<std::size_t>(buffer->length()), selected, bytes);
}
