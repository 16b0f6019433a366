#include "LongLines.h"

// Windows draws text through GDI, whose coordinates are 32-bit and which
// sends no drawing request to a server, so there the editor never wraps.
extern const bool LongLinesNeedWrapping = false;
