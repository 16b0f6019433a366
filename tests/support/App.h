#pragma once

#include "AppProcess.h"

#include <string>
#include <vector>

// The program (VORNFLTK_EXE, the test program's own definition) in a process
// of its own with `args`, its window found by its class.
class App : public AppProcess {
public:
  explicit App(const std::vector<std::string>& args = {})
      : AppProcess(WithProgram(args), {"--class", "VORNFLTK"}, 20) {
    Sync();
  }

private:
  static std::vector<std::string> WithProgram(std::vector<std::string> args) {
    args.insert(args.begin(), VORNFLTK_EXE);
    return args;
  }
};
