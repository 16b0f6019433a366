#pragma once

#include <string>

class Fl_Window;

// Tells the user what the program could not do, in a small window of its own
// beside the main one that never holds it: the main window goes on taking
// keys, pastes and the window manager's close while a notice is up. A newer
// notice takes the place of the one shown; OK, Return, Escape or the window
// manager's close dismiss it. On a native Wayland window it is a popup drawn
// over the main window, which keeps the keyboard: OK, or an Escape typed in
// the main window, dismisses it.
class Notice {
public:
  // The main window the notices belong to: they carry its title and are
  // shown over it.
  static void BelongTo(Fl_Window* main);
  static void Show(const std::string& text);
  // Takes the notice away, as when the main window closes, so that nothing
  // keeps the program's event loop running.
  static void Hide();
  // The notice's window while one is shown, or nullptr.
  static Fl_Window* Shown();
};
