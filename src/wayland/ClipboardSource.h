#pragma once

#include "TransferClock.h"

#include <memory>
#include <string>

// The program's text on the Wayland clipboard: a data source of its own
// (FLTK's would write each reader's pipe blocking, from one buffer that a
// later copy frees under the readers; src/drivers/Wayland/
// fl_wayland_clipboard_dnd.cxx), set as the seat's selection with the serial
// of the program's latest input. It offers the text as UTF-8 under the
// types Wayland programs ask for text by: text/plain;charset=utf-8,
// text/plain (which they read as UTF-8) and UTF8_STRING (the X name, which
// some bridges and toolkits ask for). TEXT and STRING, whose X meanings are
// compound text and Latin-1, are not offered: the text would be neither.
// Each reader's pipe is written from the event loop without blocking, all
// of them from the one copy given, and a reader that takes nothing for
// TransferStallLimit is given up without holding the window or the others.

// Puts `text` on the clipboard in place of whatever was there; false, with
// nothing changed, where the compositor lacks what it takes.
bool OfferOnClipboard(std::shared_ptr<const std::string> text);

// The text while it is the program's on the clipboard, or null once another
// program's has taken its place.
std::shared_ptr<const std::string> HeldClipboardText();

// How many readers are being written to.
std::size_t ClipboardReaders();
