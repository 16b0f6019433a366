#include "NoticeWindow.h"

#include <FL/Fl_Window.H>

// FLTK gives a non-modal window the main window as its owner, which keeps it
// above that window and out of the taskbar.
void ShowNoticeWindow(Fl_Window* notice, Fl_Window*) {
  notice->show();
}
