#include "LongLines.h"

// FLTK 1.3 draws a line as one request to the X server, whose coordinates
// are 16-bit and whose requests have a size limit (LongLines.h).
extern const bool LongLinesNeedWrapping = true;
