#pragma once

#include "TransferClock.h"

#include <chrono>

// A clock the test moves: the time `ms` milliseconds after the test began.
inline TransferClock::time_point At(long long ms) {
  return TransferClock::time_point() + std::chrono::milliseconds(ms);
}

// A limit in milliseconds.
template <typename Duration> long long Ms(Duration limit) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
}
