#pragma once

#include "TransferClock.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The writing ends of the pipes through which other programs read a text of
// this program's: on Wayland the compositor hands over one for each read,
// and the program writes its text into it and closes it. Each pipe is
// written without blocking, as much as its reader takes at each step, all
// of them from one shared, unchanging copy of the text: a copy made later
// changes nothing that is on its way. A reader that takes nothing for
// TransferStallLimit is given up (its pipe closed), without holding up the
// others. A reader gone away is noticed as a failed write: the first pipe
// taken makes the process ignore SIGPIPE, which would otherwise end it.
// No toolkit calls: the caller watches the descriptors and tells the time.
class PipeWriters {
public:
  enum class Step {
    More,   // the reader has not taken it all yet
    Done,   // all of the text is written
    Failed, // the reader has gone, or the pipe cannot be written
  };

  PipeWriters() = default;
  ~PipeWriters();
  PipeWriters(const PipeWriters&) = delete;
  PipeWriters& operator=(const PipeWriters&) = delete;

  // Takes `fd` over (made non-blocking, closed by Remove() or the
  // destructor) to write `text` into.
  void Add(int fd, std::shared_ptr<const std::string> text, TransferClock::time_point now);
  // Writes what `fd`'s reader takes now, up to `budget` bytes.
  Step Write(int fd, TransferClock::time_point now, std::size_t budget = std::size_t{1} << 20);
  // The pipes whose reader has taken nothing since TransferStallLimit
  // before `now`.
  std::vector<int> Stalled(TransferClock::time_point now) const;
  // Closes `fd` and forgets it.
  void Remove(int fd);
  std::size_t Count() const { return pipes_.size(); }

private:
  struct Pipe {
    std::shared_ptr<const std::string> text;
    std::size_t written = 0;
    TransferClock::time_point lastStep;
  };
  std::map<int, Pipe> pipes_;
};
