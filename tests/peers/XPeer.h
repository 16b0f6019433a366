#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

// An X client of the tests' own: `body` runs in a child process with a
// display connection of its own and tells the test what it did by lines
// written with Say. The child is killed when the peer goes out of scope.
class XPeer {
public:
  explicit XPeer(const std::function<void(Display*)>& body);
  ~XPeer();
  XPeer(const XPeer&) = delete;
  XPeer& operator=(const XPeer&) = delete;

  // Waits, while the window keeps answering, for the next line the child
  // says; "" when none comes within the time or the child has ended.
  std::string NextLine(double timeoutSeconds = 60);
  // Ends the child at once, as a crash would.
  void Kill();

private:
  pid_t pid_ = -1;
  int from_ = -1;
  std::string pending_;
};

// In the child: one line for the test.
void Say(const std::string& line);

// `n` bytes of numbered lines from byte `offset` of an endless text, so that
// a piece lost, doubled or out of order shows; lines are 80 bytes with LF.
std::string NumberedLines(std::uint64_t offset, std::size_t n);
