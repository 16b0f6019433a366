#pragma once

#include <FL/Enumerations.H>

// Where the two FLTK generations the editor is built with differ for it.
// The FLTK internals the editor and the transfers rely on are listed in
// FltkInternals.md.
//
// When a text display lays its rows out: FLTK 1.3 does it at once, in the
// virtual resize() that buffer(), wrap_mode(), show_insert_position() and the
// display's change handler call. FLTK 1.4 only marks the display, in the
// virtual display_needs_recalc() (resize() marks it too), and lays it out in
// the virtual recalc_display() at the next draw().
//
// How exact its row numbers are: FLTK 1.3 counts every wrapped row. FLTK 1.4
// estimates the rows of a text over 16 KiB outside the view
// (Fl_Text_Display::count_lines()), and wrap_mode() takes the top row's
// number and the scrollbar's range from that count; the editor counts its
// wrapped rows itself (RowIndex.h).
//
// When a text fits in the view, and is shown from its start: FLTK 1.3 when
// it has fewer rows than the view, FLTK 1.4 when it has at least two fewer
// (the end of resize() and of recalc_display()).
//
// Undo: FLTK 1.3 keeps one undo step and does not say whether it has one;
// FLTK 1.4 says so (can_undo()), has redo, and keeps every step, each removal
// with a copy of what it removed, until the buffer is given a new text()
// (see CodeBuffer.h).
//
// Home and End: FLTK 1.3 goes to the ends of the text's line, FLTK 1.4 to
// the ends of the wrapped row (Fl_Text_Editor::kf_move()).
//
// Shift moves: FLTK 1.4 first turns a selection made elsewhere so that it
// grows from its far end in the key's direction (fl_text_drag_prepare() in
// src/Fl_Text_Display.cxx); FLTK 1.3 grows it from where the last drag or
// move began.
//
// Measuring: FLTK 1.3 publishes its Xlib drawing driver, from which the
// editor derives a cache of character widths (CachedWidthDriver.h); FLTK 1.4
// keeps that driver to itself.
//
// How a character is measured: both generations ask the drawing driver for
// the width of as many bytes as the character's lead byte announces
// (Fl_Text_Display::measure_proportional_character()). The Xlib driver with
// Xft measures those bytes as a string, each broken byte a character of its
// own. FLTK 1.4's drivers that draw text through Pango (the Cairo driver of
// the Wayland and X11 backends, Fl_Cairo_Graphics_Driver::width(), and the
// Xlib driver built with Pango) measure exactly that many bytes as the one
// character fl_utf8decode() reads there, so a broken sequence is as wide as
// its lead byte alone, even where the text ends before the bytes it
// announces. Pango also draws most control characters as a box of hex
// digits, wider than the other characters of a fixed-width font, and a
// carriage return as nothing. Which of the two ways a driver measures is
// told apart at run time by measuring two bytes that 0xC3 announces
// (WrapLayout.cpp).
#if FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION >= 4
#define EDITOR_ON_FLTK_1_4 1
#else
#define EDITOR_ON_FLTK_1_4 0
#endif

constexpr int FltkFitSlack = EDITOR_ON_FLTK_1_4 ? 1 : 0;
constexpr bool FltkHomeAndEndKeepToTheRow = EDITOR_ON_FLTK_1_4;
