#include "Clipboard.h"
#include "RoundTrip.h"
#include "Xvfb.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

// The X side of the harness, for tests and scripts that are not C++, so
// that they wait on the same facts and send the same requests:
//
//   x_test_tool handled WINDOW    returns once the program of WINDOW has
//                                 handled every event sent to it so far
//                                 (the input of an xdotool run that has
//                                 ended, above all); status 1 if it does not
//                                 answer
//   x_test_tool close WINDOW      sends the window manager's close request
//   x_test_tool offer-once        offers standard input on the clipboard for
//                                 one paste: prints "offered" once it can be
//                                 pasted, and ends once it has been (status 1
//                                 if it is not within a minute)
//   x_test_tool xvfb              starts the private Xvfb of the C++ tests,
//                                 prints its DISPLAY and keeps it until the
//                                 tool is ended (the server ends with it)
//
// WINDOW is a decimal or 0x… id, as xdotool and xwininfo print them.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (argc == 3 && command == "handled")
    return WaitForEventsHandled(std::stoul(argv[2], nullptr, 0)) ? 0 : 1;
  if (argc == 3 && command == "close") {
    SendCloseRequest(std::stoul(argv[2], nullptr, 0));
    return 0;
  }
  if (argc == 2 && command == "offer-once") {
    std::ios::sync_with_stdio(false);
    const std::string text{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    OfferForOnePaste offer(text);
    std::cout << "offered" << std::endl;
    return offer.Taken() ? 0 : 1;
  }
  if (argc == 2 && command == "xvfb") {
    unsetenv("DISPLAY");
    XvfbEnvironment server;
    server.SetUp();
    if (!std::getenv("DISPLAY"))
      return 1;
    std::cout << std::getenv("DISPLAY") << std::endl;
    for (;;)
      pause();
  }
  std::cerr << "usage: x_test_tool handled WINDOW | close WINDOW | offer-once < text | xvfb\n";
  return 2;
}
