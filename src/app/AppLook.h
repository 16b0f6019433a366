#pragma once

// The application-wide look: the program's font in slot 16 (the main window's
// labels use it, so this must run before a wMain is built), the window class,
// the tooltip style and the scheme.
void ApplyAppLook();
