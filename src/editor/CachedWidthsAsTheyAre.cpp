#include "CachedWidthDriver.h"

// Windows and FLTK 1.4 measure through their own drivers (CachedWidthDriver.h).
void UseCachedWidths() {}
