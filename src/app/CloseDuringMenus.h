#pragma once

// FLTK drops a window's close request (FL_CLOSE) that arrives while a menu
// holds the pointer and the keyboard, the editor's context menu or the
// drop-down's list (Fl::handle_() in src/Fl.cxx returns at once while
// Fl::grab() is set): a close asked for from the title bar or the window
// manager would be lost. This keeps such a request and hands it to its
// window as soon as the menu is gone, however it went. Installing it again
// is harmless.
void KeepCloseRequestsDuringMenus();
