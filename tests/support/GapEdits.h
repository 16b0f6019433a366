#pragma once

#include <FL/Fl_Text_Buffer.H>

#include <cstddef>
#include <functional>
#include <string>

// Edits that leave the buffer's gap at the start, inside and at the end of
// the same code: the text as the editor's buffer keeps it, in the two pieces
// around the gap.

struct Edit {
  const char* name;
  std::size_t gapAt; // where the edit leaves the buffer's gap
  std::function<void(Fl_Text_Buffer*)> apply;
};

// Long enough that the vector scans run on both pieces.
inline const std::string Code = [] {
  std::string s;
  for (int i = 0; i < 40; ++i)
    s += "if (a < b && c > d) x = y / z; // line " + std::to_string(i) + "\n";
  return s;
}();

inline const Edit Edits[] = {
    {"text set whole", Code.size(), [](Fl_Text_Buffer* b) { b->text(Code.c_str()); }},
    {"typed at the end", Code.size(), [](Fl_Text_Buffer* b) { b->append(Code.c_str()); }},
    {"typed at the start", 7,
     [](Fl_Text_Buffer* b) {
       b->text(Code.substr(7).c_str());
       b->insert(0, Code.substr(0, 7).c_str());
     }},
    {"typed in the middle", 1003,
     [](Fl_Text_Buffer* b) {
       b->text((Code.substr(0, 1000) + Code.substr(1003)).c_str());
       b->insert(1000, Code.substr(1000, 3).c_str());
     }},
    {"deleted in the middle", 500,
     [](Fl_Text_Buffer* b) {
       b->text((Code.substr(0, 500) + "<extra/>" + Code.substr(500)).c_str());
       b->remove(500, 508);
     }},
};
