#pragma once

#include <string>

// Tells the user, in the program's message font, that a transfer could not
// be done. The message is shown from the event loop, not from inside the
// event that found the trouble; a message that comes while another is up
// replaces any still waiting, so that at most one is shown at a time.
void TellAboutTransfer(const std::string& message);
