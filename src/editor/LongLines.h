#pragma once

class Fl_Text_Buffer;

// FLTK 1.3 on X11 draws a line of text as one request: past about 32,767
// pixels (some 4,000 characters) the line comes out blank, and at about
// 255,000 characters the drawing request is refused and the process aborts
// when the user types or scrolls. So while the editor's text holds a line of
// more than LongLineColumns columns (a tab counting as eight), the editor
// wraps its lines (see CodeEditor); once no such line is left it shows them
// unwrapped again.
constexpr int LongLineColumns = 4000;

// Whether the platform's drawing needs the wrapping at all: set in
// LongLinesX11.cpp and LongLinesWindows.cpp.
extern const bool LongLinesNeedWrapping;

// Whether the lines that bytes [start, end) of the buffer hold include one
// longer than LongLineColumns; `start` must begin a line.
bool HasLongLine(const Fl_Text_Buffer& buffer, int start, int end);
