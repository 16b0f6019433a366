#include "WebSafe.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

// Prints the fragment that Convert makes of standard input, for the class name
// given as the last argument, so that tests outside C++ consume the real
// transform rather than a copy of it.
//
// With --records, standard input is a sequence of records, each a decimal byte
// count, a line feed and that many bytes, and each fragment is written back in
// the same framing: one process then serves a whole batch of generated inputs.

namespace {

int Usage() {
  std::cerr << "usage: websafe_fragment [--records] CLASS < code\n";
  return 2;
}

bool ConvertRecords(std::string_view input, std::string_view className, std::string& out) {
  while (!input.empty()) {
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos || newline == 0)
      return false;
    std::size_t length = 0;
    for (char digit : input.substr(0, newline)) {
      if (digit < '0' || digit > '9')
        return false;
      length = length * 10 + static_cast<std::size_t>(digit - '0');
    }
    input.remove_prefix(newline + 1);
    if (length > input.size())
      return false;
    const std::string fragment = WebSafeFragment(input.substr(0, length), className);
    input.remove_prefix(length);
    out += std::to_string(fragment.size());
    out += '\n';
    out += fragment;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  const bool records = argc == 3 && std::strcmp(argv[1], "--records") == 0;
  if (argc != 2 && !records)
    return Usage();
  const std::string_view className = argv[argc - 1];

  std::ios::sync_with_stdio(false);
  const std::string input{std::istreambuf_iterator<char>(std::cin),
                          std::istreambuf_iterator<char>()};
  std::string out;
  if (!records) {
    out = WebSafeFragment(input, className);
  } else if (!ConvertRecords(input, className, out)) {
    std::cerr << "websafe_fragment: malformed record stream\n";
    return 2;
  }
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  std::cout.flush();
  return std::cout ? 0 : 1;
}
