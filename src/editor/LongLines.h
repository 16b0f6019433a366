#pragma once

class Fl_Text_Editor;

// FLTK 1.3 on X11 draws a line of text as one request: past about 32,767
// pixels (some 4,000 characters) the line comes out blank, and at about
// 255,000 characters the drawing request is refused and the process aborts
// when the user types or scrolls. So while the editor's text holds a line of
// more than LongLineColumns columns (a tab counting as eight), the editor
// wraps its lines at the width its text area has when wrapping starts; once
// no such line is left it shows them unwrapped again.
constexpr int LongLineColumns = 4000;

// Starts watching the editor's buffer; call once the buffer is attached.
// Windows draws text through GDI, whose coordinates are 32-bit and which sends
// no drawing request to a server, so there the editor needs none of this.
#ifdef _WIN32
inline void WrapWhileLinesAreLong(Fl_Text_Editor*) {}
#else
void WrapWhileLinesAreLong(Fl_Text_Editor* editor);
#endif
