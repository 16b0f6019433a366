#pragma once

class Fl_Window;

// Shows a notice's window as window managers handle a notice of another
// window: a dialog of `owner`, kept out of the taskbar, that does not take
// the keyboard from it when it appears.
void ShowNoticeWindow(Fl_Window* notice, Fl_Window* owner);

// On a native Wayland window: shows the notice as a popup drawn over
// `owner`, which leaves the keyboard with it: its OK button, or an Escape
// typed in `owner`, dismisses it.
void ShowNoticeOnWayland(Fl_Window* notice, Fl_Window* owner);
