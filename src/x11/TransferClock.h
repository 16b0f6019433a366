#pragma once

#include <chrono>

using TransferClock = std::chrono::steady_clock;

// A transfer in either direction whose other side has done nothing for this
// long is given up.
constexpr std::chrono::seconds TransferStallLimit{4};
