#pragma once

#include <string_view>

// A text stored in two pieces, as the editor's gap buffer keeps it: head, then
// tail.
struct SplitText {
  std::string_view head;
  std::string_view tail;
};
