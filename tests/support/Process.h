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

// Runs argv to completion, expects it to exit with status 0 and returns what
// it printed. While it runs, the work set by WhileWaiting goes on.
std::string RunOk(const std::vector<std::string>& argv, const std::string& input = {},
                  double timeoutSeconds = 120);

// What a test process does while it waits for another program or for a
// condition: a process with a window lets FLTK handle what is pending, so the
// window keeps answering other X clients (selection requests above all).
void WhileWaiting(std::function<void()> work);

// Checks `done` until it holds or timeoutSeconds pass, doing the waiting work
// in between (or sleeping a little, when there is none, as each check may
// start a program); false when the time ran out.
bool WaitUntil(const std::function<bool()>& done, double timeoutSeconds = 30);

// Waits until file descriptor `fd` can be read (data, or its other end
// closed), doing the waiting work meanwhile; false when timeoutSeconds passed
// first.
bool WaitUntilReadable(int fd, double timeoutSeconds);

// Starts argv in the background with stdin as it is (or, with `stdinFd`,
// that one); stdout and stderr as they are, or discarded. With `passFd`,
// the child's file descriptor 3 is that one (a pipe's end, say, on which it
// reports where it can be reached).
enum class Output { Kept, Discarded };
pid_t StartProcess(const std::vector<std::string>& argv, Output output = Output::Kept,
                   int passFd = -1, int stdinFd = -1);

// Waits up to timeoutSeconds for pid; returns its exit status, or -1 when it
// was killed by a signal, or -2 when it is still running (it is then killed).
int WaitForExit(pid_t pid, double timeoutSeconds);
