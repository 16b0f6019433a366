/*
 * Changes only FLTK's process-wide state, through static calls, so one run serves the windows made
 * after it.
 */
#include "AppLook.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>

void ApplyAppLook() {
  Fl::set_font(FL_FREE_FONT, "Tahoma");
  Fl_Window::default_xclass("VORNFLTK");
  Fl_Tooltip::color(FL_DARK3);
  Fl_Tooltip::textcolor(FL_WHITE);
  Fl_Tooltip::size(11);
  Fl_Tooltip::font(FL_FREE_FONT);
  Fl::scheme("gtk+");
}
