#pragma once

#include <string>

// The program opens a window, and without a display server to show it on
// the toolkit ends it with a bare "Can't open display". This looks first:
// empty where an X server or a Wayland compositor answers, and otherwise one
// line that says what the program needs and which variables it looked at.
// Each platform has its own (chosen by the build); Windows always has a
// desktop to show it on.
std::string MissingGraphicalSession();
