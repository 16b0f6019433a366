#pragma once

// Xlib's window ids, atoms and time stamps are each an unsigned long
// (X11/X.h); the rules of the transfers speak of them without Xlib, so that
// they run without a display. PasteReceiver.cpp checks that the types agree.
using WindowId = unsigned long;
using AtomId = unsigned long;
using TimeStamp = unsigned long;
constexpr AtomId NoAtom = 0; // Xlib's None
