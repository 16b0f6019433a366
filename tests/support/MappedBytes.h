#pragma once

#include <cstddef>
#include <fstream>
#include <string>

// Address space a process has mapped, in bytes, as the kernel counts it
// against an address-space limit (VmSize in /proc/PID/status); "self" for
// this process. 0 when it cannot be read.
inline std::size_t MappedBytes(const std::string& pid = "self") {
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0)
      return std::stoul(line.substr(7)) << 10;
  return 0;
}
