#pragma once

class Fl_Window;

// Shows a notice's window as window managers handle a notice of another
// window: a dialog of `owner`, kept out of the taskbar, that does not take
// the keyboard from it when it appears.
void ShowNoticeWindow(Fl_Window* notice, Fl_Window* owner);
