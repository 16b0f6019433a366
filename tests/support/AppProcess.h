#pragma once

#include "XInput.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A program in a process of its own, found on the display as a window manager
// would (by xdotool search with `search`), given the focus, and driven by real
// input events. What is not ended by Close() is killed with the object.
class AppProcess {
public:
  AppProcess(const std::vector<std::string>& argv, const std::vector<std::string>& search,
             double exitTimeoutSeconds);
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  // A real click at a point of the window (of the first button unless
  // told), then a pause for the program.
  void Click(WindowPoint at, int button = 1);
  // Key presses to the window, then a pause for the program.
  void Keys(const std::vector<std::string>& keys);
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
};
