#pragma once

#include "SplitText.h"

class Fl_Text_Buffer;

// The buffer's text where the buffer keeps it, as the two pieces on either
// side of its gap, so that a whole-text read costs no copy. The views are
// valid until the buffer next changes.
SplitText StoredText(const Fl_Text_Buffer& buffer);
