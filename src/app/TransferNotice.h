#pragma once

#include "TransferReport.h"

#include <string>

// What the user reads about a paste or drop that inserted nothing.
std::string TransferNoticeText(const TransferReport& report);

// Tells the user, in the program's message font, why a transfer inserted
// nothing. The message is shown from the event loop, not from inside the
// event that found the trouble; a message that comes while another is up
// replaces any still waiting, so that at most one is shown at a time.
void TellAboutTransfer(const TransferReport& report);
void TellUser(const std::string& message);
