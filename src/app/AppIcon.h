#pragma once

#include <functional>

class Fl_Window;

// Gives the window the application icon. On Windows call it before the window
// is first shown: FLTK hands the icon over only when show() creates the window.
// On X11 it may come after show(), which sets the icon property at once.
void SetAppIcon(Fl_Window* window);

// Shows the window with the application icon, and calls fill() for what
// is left to put into it, in the order that shows the window soonest on the
// platform: on Windows after the icon and show(), on X11 between show() and
// the icon, while the server maps the window.
void ShowWithAppIcon(Fl_Window* window, const std::function<void()>& fill);
