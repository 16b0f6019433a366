#pragma once

#include <string>

// Turns each CR LF of a text into LF in place, as FLTK does with a text it
// reads from another program itself (convert_crlf in FLTK 1.3's
// src/Fl_x.cxx, Fl_Screen_Driver::convert_crlf() in 1.4): a paste the
// program reads reads the same as one FLTK would have read.
void FoldCrLf(std::string& text);
