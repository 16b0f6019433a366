/*
 * Builds argument lists for xdotool and, through SendKeys, runs them. ClickCommand extends
 * MoveCommand's list, so one xdotool process moves the pointer first and then clicks.
 */
#include "XInput.h"

#include "Process.h"

#include <X11/Xlib.h>

std::vector<std::string> MoveCommand(const std::string& xid, WindowPoint at) {
  return {"xdotool", "mousemove", "--window", xid, std::to_string(at.x), std::to_string(at.y)};
}

std::vector<std::string> ClickCommand(const std::string& xid, WindowPoint at, int button) {
  std::vector<std::string> argv = MoveCommand(xid, at);
  // Chained onto the same command line: window 7 at (150, 200) gives "xdotool mousemove --window 7
  // 150 200 click 1".
  argv.insert(argv.end(), {"click", std::to_string(button)});
  return argv;
}

std::vector<std::string> KeysCommand(const std::vector<std::string>& keys, int delayMs) {
  std::vector<std::string> argv = {"xdotool", "key", "--delay", std::to_string(delayMs)};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return argv;
}

std::vector<std::string> TypeCommand(const std::string& text, int delayMs) {
  return {"xdotool", "type", "--delay", std::to_string(delayMs), text};
}

void SendKeys(const std::vector<std::string>& keys, int delayMs) {
  RunOk(KeysCommand(keys, delayMs));
}

std::string KeyByCode(const std::string& keysym) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return keysym;
  // XStringToKeysym yields NoSymbol for an unknown name and XKeysymToKeycode yields 0 for an
  // unmapped key; either way the name itself is returned below.
  const unsigned code = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
  XCloseDisplay(display);
  return code ? std::to_string(code) : keysym;
}
