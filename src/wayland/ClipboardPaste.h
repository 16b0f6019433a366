#pragma once

#include "TransferReport.h"

class Fl_Widget;

// Pastes the text another program holds on the Wayland clipboard into
// `receiver`, read by the program itself (FLTK's paste reads the owner's
// pipe blocking, inside the key press, and inserts whatever came when the
// pipe ends; src/drivers/Wayland/fl_wayland_clipboard_dnd.cxx). The text
// is asked for as UTF-8 (text/plain;charset=utf-8, UTF8_STRING, text/plain
// in that order) and read from the event loop as it comes (PipeReader). It
// is inserted once the owner closes its end, or not at all, and the user is
// told why not: an owner that sends nothing for TransferStallLimit, a text
// larger than the receiver's room, a lack of memory, a pipe that cannot be
// read. An owner that dies while it writes closes its end as one that has
// written all does, and exits as a paste-once owner does after its text:
// Wayland tells the two apart nowhere, so what it wrote is inserted. A
// newer paste takes the place of one under way. False, with nothing done,
// where the clipboard offers no text.
bool PasteOthersText(Fl_Widget* receiver, const TransferHooks& hooks);
