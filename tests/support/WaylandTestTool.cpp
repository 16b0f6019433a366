#include "Sway.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

// The Wayland side of the harness, for tests and measurements that are not
// C++:
//
//   wayland_test_tool sway [WIDTHxHEIGHT [SCALE]]
//       starts the headless sway of the C++ tests (as CompositorUser where
//       it runs as root), prints the lines XDG_RUNTIME_DIR=…,
//       WAYLAND_DISPLAY=…, DISPLAY=… and SWAYSOCK=… once it is ready, and
//       keeps it until the tool is ended (sway ends with it). Clients must
//       run as the same user (setpriv --reuid … when root).
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "sway" && argc <= 4) {
    Sway::Output output;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &output.width, &output.height) != 2) {
      std::cerr << "not a mode: " << argv[2] << "\n";
      return 2;
    }
    if (argc > 3)
      output.scale = argv[3];
    if (!BecomeCompositorUser())
      return 1;
    // Ended by a signal, it stops sway and removes its folder on the way out.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    Sway sway(output);
    if (!sway.Ready())
      return 1;
    std::cout << "XDG_RUNTIME_DIR=" << sway.runtimeDir
              << "\nWAYLAND_DISPLAY=" << sway.waylandDisplay << "\nDISPLAY=" << sway.display
              << "\nSWAYSOCK=" << sway.swaySocket << std::endl;
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
  }
  std::cerr << "usage: wayland_test_tool sway [WIDTHxHEIGHT [SCALE]]\n";
  return 2;
}
