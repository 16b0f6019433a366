#pragma once

#include "TransferClock.h"

#include <cstddef>
#include <string>

// The reading end of a pipe through which another program hands over a text
// for this program to insert (on Wayland, the compositor passes the writing
// end to the text's owner). Read without blocking, as much as has come at
// each step, up to the room of the widget the text goes to; a text larger
// than that is not read further. Whether it came whole is the caller's to
// judge: a pipe's end is all the reader sees, whether the owner wrote all or
// died. No toolkit calls: the caller watches the descriptor and tells the
// time.
class PipeReader {
public:
  enum class Step {
    More,        // the owner may write more
    Ended,       // the owner closed its end
    TooLarge,    // more than the room came
    OutOfMemory, // there was not the memory to take what came
    Failed,      // the pipe could not be read
  };

  PipeReader() = default;
  ~PipeReader();
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // Takes `fd` over (made non-blocking, closed by Close() or the
  // destructor), forgetting any text read before.
  void Begin(int fd, std::size_t room, TransferClock::time_point now);
  // Reads what has come, up to `budget` bytes.
  Step Read(TransferClock::time_point now, std::size_t budget = std::size_t{1} << 20);
  // Whether nothing has come for TransferStallLimit before `now`.
  bool StalledAt(TransferClock::time_point now) const;
  // Closes the pipe and gives back what was read, leaving none behind.
  std::string Finish();

  bool Active() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  std::size_t Bytes() const { return text_.size(); }

private:
  int fd_ = -1;
  std::size_t room_ = 0;
  std::string text_;
  TransferClock::time_point lastStep_;
};
