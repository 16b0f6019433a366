#pragma once

#include <X11/Xlib.h>

// Which of the selections this program serves it holds, and since when, as
// the X server reports each change of their owners (the XFixes extension).
// The toolkit's own flags say only what it last did, not whether the server
// took it, nor at what time: a TIMESTAMP request asks for the time the
// server gave the ownership.
void WatchSelectionOwners();

// Takes note of an owner change; true when the event came only because this
// asked for it, and is dealt with.
bool NoteOwnerChange(const XEvent& event);

// Whether the server has reported this program as the holder of `selection`
// (a window of its own as the owner); false too when it cannot report.
bool HoldsSelection(Atom selection);

// The server's time of the program's taking `selection`, or CurrentTime
// when the program does not hold it or the server cannot report it.
Time TakenAt(Atom selection);

// Whether the server reports owners at all (it has the XFixes extension).
bool OwnersReported();
