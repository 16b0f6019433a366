#include "Expected.h"
#include "XInput.h"

#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

// Prints the expected values of tests/support/Expected.h, so that tests
// outside C++ check the program against the same table as the C++ ones.
//
//   expected_values --languages        the drop-down's items in their order,
//                                      one a line: class name, Highlight.js's
//                                      name, whether its default bundle has
//                                      it (1 or 0) and the label, tab-separated
//   expected_values --fragment CLASS   the fragment Convert must make of
//                                      standard input with that class
//   expected_values --points           where a person clicks in the window,
//                                      one a line: name, x and y
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--languages") == 0) {
    for (const ExpectedLanguage& lang : ExpectedLanguages)
      std::cout << lang.className << '\t' << lang.hljsName << '\t' << lang.inDefaultBundle << '\t'
                << lang.label << '\n';
  } else if (argc == 2 && std::strcmp(argv[1], "--points") == 0) {
    for (const auto& [name, at] : {std::pair{"editor", InEditor}, std::pair{"convert", OnConvert},
                                   std::pair{"language", OnLanguage}})
      std::cout << name << '\t' << at.x << '\t' << at.y << '\n';
  } else if (argc == 3 && std::strcmp(argv[1], "--fragment") == 0) {
    std::ios::sync_with_stdio(false);
    const std::string code{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    std::cout << ExpectedFragment(code, argv[2]);
  } else {
    std::cerr << "usage: expected_values --languages | --points | --fragment CLASS < code\n";
    return 2;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
