#pragma once

#include "TransferReport.h"

#include <string>

// What the user reads about a paste or drop that inserted nothing.
std::string TransferNoticeText(const TransferReport& report);

// Tells the user in a notice why a transfer inserted nothing. The notice is
// shown from the event loop, not from inside the event that found the
// trouble, and takes the place of any notice shown or waiting.
void TellAboutTransfer(const TransferReport& report);
// The same for any other message, such as an edit there was no memory for.
void TellUser(const std::string& message);
