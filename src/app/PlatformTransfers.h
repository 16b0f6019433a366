#pragma once

#include <cstddef>

class CodeEditor;
class Fl_Text_Editor;

// What the platform's clipboard and drag and drop need of the program beyond
// FLTK. On X11 the program takes over the large and hostile transfers and
// hands the clipboard to a clipboard manager at exit (src/x11); on a native
// Wayland window it serves its clipboard itself (src/wayland); Windows takes
// and keeps a text of any size by itself, so there FLTK does it all.

// Installs the program's handling of the transfers of `editor`, with the
// editor's room and the notices of the application lent to it. Installing
// it again is harmless.
void InstallTransfers(CodeEditor* editor);

// Called once the window has closed: keeps what the program copied on the
// clipboard after it exits, as far as the platform lets it.
void KeepClipboardAfterExit();

// Puts the `size` bytes of `text` on the clipboard as the program's text
// (Convert's result).
void PutOnClipboard(const char* text, std::size_t size);

// The editor's copy and cut of its selection to the clipboard, as key
// functions for its keys and its menu.
int CopyToClipboard(int key, Fl_Text_Editor* editor);
int CutToClipboard(int key, Fl_Text_Editor* editor);
