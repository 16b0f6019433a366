#pragma once

// Which of the toolkit's backends shows the program's windows, and so which
// of the program's transfer layers serves its clipboard and drops. An FLTK
// 1.4 built for Wayland and X11 chooses when it opens the display (see
// main.cpp); any other FLTK has one backend only. Asked once the main window
// is shown.
enum class DisplayBackend { X11, Wayland, Windows };

DisplayBackend CurrentDisplayBackend();
