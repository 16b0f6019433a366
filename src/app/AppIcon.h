#pragma once

class Fl_Window;

// Gives the window the application icon. On Windows call it before the window
// is first shown: FLTK hands the icon over only when show() creates the window.
// On X11 it may come after show(), which sets the icon property at once.
void SetAppIcon(Fl_Window* window);
