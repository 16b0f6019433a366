#pragma once

#include <chrono>

using TransferClock = std::chrono::steady_clock;

// A transfer in either direction whose other side has done nothing for this
// long is given up.
constexpr std::chrono::seconds TransferStallLimit{4};

// An owner that writes its text in one piece may take a while to make it:
// it is waited for this long since it was asked or last wrote to the
// property (enough for a text of tens of megabytes made at a few megabytes
// a second). Pieces of an incremental transfer come quicker than that.
constexpr std::chrono::seconds OnePieceAnswerLimit{12};
