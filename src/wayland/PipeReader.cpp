/*
 * Gathers what arrives through a pipe into one string without blocking, a bounded amount per call.
 * Begin takes the descriptor, Read is called as data comes, and Finish closes the pipe and hands
 * the text out. Begin and the destructor go through Finish too, so an earlier descriptor is closed
 * first.
 */
#include "PipeReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

PipeReader::~PipeReader() {
  Finish();
}

void PipeReader::Begin(int fd, std::size_t room, TransferClock::time_point now) {
  Finish();
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0)
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  fd_ = fd;
  room_ = room;
  lastStep_ = now;
}

PipeReader::Step PipeReader::Read(TransferClock::time_point now, std::size_t budget) {
  if (fd_ < 0)
    return Step::Failed;
  constexpr std::size_t Chunk = 1 << 16;
  std::size_t spent = 0;
  while (spent < budget) {
    const std::size_t had = text_.size();
    // One byte past the room tells a text that does not fit.
    const std::size_t want = std::min(Chunk, room_ + 1 - std::min(had, room_ + 1));
    // With a room of 10 and 8 bytes held, want is 3; if all 3 come, the 11th byte makes the text
    // too large.
    if (want == 0)
      return Step::TooLarge;
    try {
      text_.resize(had + want);
    } catch (const std::bad_alloc&) {
      text_.resize(had);
      return Step::OutOfMemory;
    }
    const ssize_t n = read(fd_, &text_[had], want);
    text_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n > 0) {
      spent += static_cast<std::size_t>(n);
      lastStep_ = now;
      if (text_.size() > room_)
        return Step::TooLarge;
      continue;
    }
    if (n == 0)
      return Step::Ended;
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return Step::More;
    return Step::Failed;
  }
  return Step::More;
}

bool PipeReader::StalledAt(TransferClock::time_point now) const {
  return fd_ >= 0 && now - lastStep_ > TransferStallLimit;
}

std::string PipeReader::Finish() {
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
  room_ = 0;
  // The swap leaves text_ empty, so a second call closes nothing and returns an empty string.
  std::string text;
  text.swap(text_);
  return text;
}
