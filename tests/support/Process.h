#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
  int exitStatus = -1; // -1 when the process did not exit normally or timed out
  bool timedOut = false;
  std::string output; // what it wrote to stdout
};

// Runs argv to completion, feeding `input` to its stdin and collecting its
// stdout. `idle` is called between reads, so that a test process which owns an
// X selection can keep answering while another client reads it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = {},
                         const std::function<void()>& idle = {}, double timeoutSeconds = 60);

// Starts argv in the background with stdin, stdout and stderr as they are.
pid_t StartProcess(const std::vector<std::string>& argv);

// Waits up to timeoutSeconds for pid; returns its exit status, or -1 when it
// was killed by a signal, or -2 when it is still running (it is then killed).
int WaitForExit(pid_t pid, double timeoutSeconds);
