#pragma once

class Fl_Window;

// Gives the window the application icon; call before the window is shown.
void SetAppIcon(Fl_Window* window);
