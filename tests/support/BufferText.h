#pragma once

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>
#include <string>

// The buffer's whole text, NUL bytes and all.
inline std::string BufferText(Fl_Text_Buffer* buffer) {
  char* text = buffer->text();
  std::string s(text, static_cast<std::size_t>(buffer->length()));
  std::free(text);
  return s;
}
