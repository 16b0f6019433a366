#pragma once

// What the platform's clipboard and drag and drop need of the program beyond
// FLTK. On X11 the program takes over the large and hostile transfers and
// hands the clipboard to a clipboard manager at exit (src/x11); Windows takes
// and keeps a text of any size by itself, so there both do nothing.

// Installs the program's handling of the transfers, with the editor's room
// and the notices of the application lent to it. Installing it again is
// harmless.
void InstallTransfers();

// Called once the window has closed: keeps what the program copied on the
// clipboard after it exits, as far as the platform lets it.
void KeepClipboardAfterExit();
