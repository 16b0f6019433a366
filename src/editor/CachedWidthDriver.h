#pragma once

// The editor lays out a wrapped line by asking the toolkit for the width of
// each of its characters in turn, and on X11 every such question is a call
// into Xft that looks the glyph up again: for a line of megabytes that is
// most of the time any change or move takes. The widths of one font at one
// size never change, so this drawing driver keeps each character's width
// once it has been measured and adds them up for longer strings, which is
// what Xft does too (it has no kerning).
//
// Installs the driver as the display's, once; call before anything is drawn
// or measured. Does nothing on Windows, which does not draw through Xft, nor
// with FLTK 1.4, which has no driver to derive it from: there the editor
// measures through the driver as it is (Xft, or Pango, which keeps each
// character's width itself). CMake builds CachedWidthDriver.cpp where the
// driver is made, and CachedWidthsAsTheyAre.cpp elsewhere.
void UseCachedWidths();
