#pragma once

#include <X11/Xlib.h>

#include <cstddef>

// The names the selection transfers speak in, interned once on the
// toolkit's display.
struct SelectionAtoms {
  Atom incr, clipboard, targets, utf8String, text, compoundText, plain, plainUtf8, plainUtf8Lower;
  Atom xdndSelection, xdndDrop, xdndFinished, xdndActionCopy;
  Atom multiple;
};

const SelectionAtoms& Names();

// Largest text that the toolkit hands over in one piece on this display, in
// bytes; larger ones go incrementally.
std::size_t SelectionOnePieceLimit();

// The text targets the toolkit serves from its selection buffer, which the
// program serves too for the texts too large for the toolkit.
constexpr int TextTargetCount = 7;
const Atom* TextTargets();
bool IsTextTarget(Atom target);

// Which of the toolkit's two selection slots a selection atom names, or -1.
int SlotOf(Atom selection);

// A window must report property changes for either side of an incremental
// transfer to see the other's steps. `extra` adds further events to report.
// False when the window does not exist (or no longer does).
bool WatchProperties(Window window, long extra = 0);
