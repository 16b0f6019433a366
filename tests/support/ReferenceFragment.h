#pragma once

#include "Expected.h"

#include <string>

// The fragment Convert must produce, built byte by byte from the expected
// entities, with no block scans, so that it and the program's transform check
// each other.
inline std::string ReferenceFragment(const std::string& code, const std::string& className) {
  return ExpectedFragment(code, className);
}
