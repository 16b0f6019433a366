#pragma once

#include <cstddef>

// FLTK 1.3 on X11 takes no part in the selection's incremental (INCR)
// transfers: receiving one kills the program inside FLTK, and a text larger
// than the display takes in one request is offered in one piece that never
// reaches the pasting program. This handles both kinds of transfer itself,
// ahead of FLTK, so that a paste of any size arrives whole and the converted
// text can be pasted elsewhere whatever its size. Installing it again is
// harmless. Windows offers and takes a text of any size in one piece, so there
// is nothing to do there.
//
// Largest text that FLTK hands over in one piece on this display, in bytes;
// larger ones go incrementally. 0 where the toolkit sets no such limit.
#ifdef _WIN32
inline void InstallLargeSelectionTransfers() {}
inline std::size_t SelectionOnePieceLimit() {
  return 0;
}
#else
void InstallLargeSelectionTransfers();
std::size_t SelectionOnePieceLimit();
#endif
