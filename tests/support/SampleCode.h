#pragma once

#include <cstddef>
#include <string>

// `size` bytes of C code in lines of markup, quotes and UTF-8, cut where the
// size ends.
inline std::string CodeOfSize(std::size_t size) {
  const std::string line = "  if (a < b && c > d) x = y / 2; // \"q\" \xC3\xA9\xE2\x82\xAC\n";
  std::string code;
  code.reserve(size + line.size());
  while (code.size() < size)
    code += line;
  code.resize(size);
  return code;
}
