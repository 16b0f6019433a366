/*
 * Feeds shared texts into several pipes, each at its own reader's pace. Add records a pipe with
 * its offset and the time of its last progress, Write moves both on, and Stalled lists the pipes
 * that have made none for too long. Write closes nothing itself: the caller ends a pipe with
 * Remove, after Done as well as Failed.
 */
#include "PipeWriters.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Asked with each pipe taken: nothing else in the program sets it.
void IgnoreBrokenPipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

PipeWriters::~PipeWriters() {
  for (const auto& entry : pipes_)
    close(entry.first);
}

void PipeWriters::Add(int fd, std::shared_ptr<const std::string> text,
                      TransferClock::time_point now) {
  IgnoreBrokenPipes();
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0)
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  pipes_[fd] = Pipe{std::move(text), 0, now};
}

PipeWriters::Step PipeWriters::Write(int fd, TransferClock::time_point now, std::size_t budget) {
  const auto found = pipes_.find(fd);
  if (found == pipes_.end())
    return Step::Failed;
  Pipe& pipe = found->second;
  const std::string& text = *pipe.text;
  std::size_t spent = 0;
  while (pipe.written < text.size() && spent < budget) {
    const std::size_t chunk = std::min(text.size() - pipe.written, budget - spent);
    const ssize_t n = write(fd, text.data() + pipe.written, chunk);
    if (n > 0) {
      pipe.written += static_cast<std::size_t>(n);
      spent += static_cast<std::size_t>(n);
      pipe.lastStep = now;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return Step::More;
    return Step::Failed;
  }
  // With the default budget of 1 MiB, a text of 2.5 MiB takes at least three calls, the last of
  // which returns Done.
  return pipe.written == text.size() ? Step::Done : Step::More;
}

std::vector<int> PipeWriters::Stalled(TransferClock::time_point now) const {
  std::vector<int> stalled;
  for (const auto& [fd, pipe] : pipes_)
    if (now - pipe.lastStep > TransferStallLimit)
      stalled.push_back(fd);
  return stalled;
}

void PipeWriters::Remove(int fd) {
  // A descriptor not in the map is left alone, since its number may by now belong to another open
  // file.
  if (pipes_.erase(fd) > 0)
    close(fd);
}
