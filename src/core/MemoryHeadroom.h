#pragma once

#include <cstddef>

// FLTK 1.3's text buffer and clipboard take their memory without checking
// that they got it: a replace of the whole text that runs short ends the
// program with the code lost. This tries to have, at once, what the editor
// needs to replace a text of `oldLength` bytes with one of `newLength` (the
// copy of the old text it hands its listeners, the undo copy, the buffer for
// the new text), and then what copying the new text to the clipboard needs
// on top, and gives it all back. The text of `newLength` itself is expected
// to be held already.
bool HasRoomToReplaceAndCopy(std::size_t oldLength, std::size_t newLength);

// The same for inserting a text of `inserted` bytes into one of `length`,
// in place of `replaced` bytes of it (a selection); the inserted text is
// expected to be held already.
bool HasRoomToInsert(std::size_t length, std::size_t replaced, std::size_t inserted);

// The same for copying a selection of `length` bytes to the clipboard (or to
// the primary selection), for removing it (a Delete, or a key typed over it),
// for cutting it, and for undoing (or redoing) a change of a text of `length`
// bytes that restores at most `restored` bytes.
bool HasRoomToCopy(std::size_t length);
bool HasRoomToRemove(std::size_t length);
bool HasRoomToCut(std::size_t length);
bool HasRoomToUndo(std::size_t length, std::size_t restored);
