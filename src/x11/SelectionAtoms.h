#pragma once

#include <X11/Xlib.h>

#include <cstddef>

// The names the selection transfers speak in, interned once on the
// toolkit's display.
struct SelectionAtoms {
  Atom incr, clipboard, targets, utf8String, text, compoundText, plain, plainUtf8, plainUtf8Lower;
  Atom xdndSelection, xdndDrop, xdndFinished, xdndActionCopy;
  Atom multiple, timestamp;
};

const SelectionAtoms& Names();

// Largest text that the toolkit hands over in one piece on this display, in
// bytes; larger ones go incrementally.
std::size_t SelectionOnePieceLimit();

// The text targets the toolkit knows (FLTK's Fl_x.cxx): an answer under one
// of them is an answer to a paste.
constexpr int TextTargetCount = 7;
const Atom* TextTargets();
bool IsTextTarget(Atom target);

// Which of the toolkit's two selection slots a selection atom names, or -1.
int SlotOf(Atom selection);

// A window must report property changes for either side of an incremental
// transfer to see the other's steps. `extra` adds further events to report.
// False when the window does not exist (or no longer does).
bool WatchProperties(Window window, long extra = 0);

// Whether another client's window exists now, asked without a warning from
// the toolkit's error handler when it does not.
bool WindowExists(Window window);
