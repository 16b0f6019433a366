#pragma once

#include <cstddef>

class Fl_Widget;

// Bytes a paste or drop into `receiver` may bring: what its text editor can
// still hold, 0 for a widget that holds no text.
std::size_t RoomForPaste(Fl_Widget* receiver);

// Whether the memory is there, now, for `receiver` to insert a text of
// `bytes` in place of its selection; true for a widget that holds no text.
bool HasRoomToPaste(Fl_Widget* receiver, std::size_t bytes);
