#pragma once

#include "XInput.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A program in a process of its own, found on the display as a window manager
// would (by xdotool search with `search`), given the focus, and driven by real
// input events. What is not ended by Close() is killed with the object. A
// class made from this one calls Sync() once it is made, so that the first
// input comes to a program that handles events.
class AppProcess {
public:
  AppProcess(const std::vector<std::string>& argv, const std::vector<std::string>& search,
             double exitTimeoutSeconds);
  virtual ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  // A real click at a point of the window (of the first button unless
  // told); returns once the program has handled it.
  void Click(WindowPoint at, int button = 1);
  // Key presses to the window; returns once the program has handled them.
  void Keys(const std::vector<std::string>& keys);
  // Returns once the program has handled every event sent to it so far
  // (input from xdotool above all): an X11 program answers a round trip
  // through its event loop (RoundTrip.h).
  virtual void Sync();
  // The editor's whole text, as another program gets it from the clipboard
  // after Ctrl+A and Ctrl+C in the window.
  virtual std::string EditorText();
  // Puts `code` in place of the editor's text by a paste from the clipboard,
  // as another program offers it there.
  virtual void PasteCode(const std::string& code);
  // Picks drop-down item `item` with the mouse and the arrow keys.
  void ChooseItem(int item);
  void PressConvert();
  // Opens the editor's menu with a real right-click and picks an item by
  // its underlined letter.
  void PickFromEditorMenu(const std::string& letter, WindowPoint at = InEditor);
  // What xwininfo says of the window.
  std::string Info();
  // Sends the window manager's close request and returns the exit status.
  int Close();
  int Close(double timeoutSeconds);
  int WaitForExitStatus();
  int WaitForExitStatus(double timeoutSeconds);

  pid_t pid = -1;
  std::string xid;

private:
  double exitTimeoutSeconds_;
  int chosenItem_ = 0;
};
