#include "PipeWriters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    if (read >= 0)
      close(read);
  }
};

std::shared_ptr<const std::string> Text(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>('a' + i % 23);
  return std::make_shared<const std::string>(std::move(text));
}

// What the reader can take now, without waiting; `ended` once the writer
// has closed its end.
std::string Drain(int fd, bool& ended) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string got;
  char buffer[65536];
  ended = false;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    ended = n == 0;
    return got;
  }
}

const TransferClock::time_point Start{};

// Readers that keep reading each get the whole text, written in steps of
// what their pipes take, all from the one copy: the copy made after they
// began is another's.
TEST(PipeWriters, ReadersThatKeepReadingGetTheWholeTextFromOneCopy) {
  PipeWriters writers;
  const auto text = Text(std::size_t{3} << 20);
  Pipe a, b;
  writers.Add(a.write, text, Start);
  writers.Add(b.write, text, Start);
  EXPECT_EQ(text.use_count(), 3);
  std::string gotA, gotB;
  bool endedA = false, endedB = false;
  PipeWriters::Step stepA = PipeWriters::Step::More, stepB = PipeWriters::Step::More;
  for (int round = 0;
       round < 10000 && (stepA == PipeWriters::Step::More || stepB == PipeWriters::Step::More);
       ++round) {
    if (stepA == PipeWriters::Step::More)
      stepA = writers.Write(a.write, Start);
    if (stepB == PipeWriters::Step::More)
      stepB = writers.Write(b.write, Start);
    bool ignored;
    gotA += Drain(a.read, ignored);
    gotB += Drain(b.read, ignored);
  }
  EXPECT_EQ(stepA, PipeWriters::Step::Done);
  EXPECT_EQ(stepB, PipeWriters::Step::Done);
  writers.Remove(a.write);
  writers.Remove(b.write);
  gotA += Drain(a.read, endedA);
  gotB += Drain(b.read, endedB);
  EXPECT_TRUE(endedA);
  EXPECT_TRUE(endedB);
  EXPECT_TRUE(gotA == *text) << gotA.size() << " bytes of " << text->size();
  EXPECT_TRUE(gotB == *text) << gotB.size() << " bytes of " << text->size();
  EXPECT_EQ(text.use_count(), 1);
  EXPECT_EQ(writers.Count(), 0u);
}

// A write never waits for its reader: a reader that takes nothing fills its
// pipe, and the next write returns at once with more to come. It is stalled
// once TransferStallLimit has passed since its last progress, not before,
// while a reader that keeps reading is not.
TEST(PipeWriters, AReaderThatTakesNothingIsStalledAfterTheLimitAndOnlyIt) {
  PipeWriters writers;
  const auto text = Text(std::size_t{4} << 20);
  Pipe idle, busy;
  writers.Add(idle.write, text, Start);
  writers.Add(busy.write, text, Start);
  EXPECT_EQ(writers.Write(idle.write, Start), PipeWriters::Step::More);
  EXPECT_EQ(writers.Write(idle.write, Start + std::chrono::seconds(1)), PipeWriters::Step::More);
  const auto later = Start + TransferStallLimit;
  bool ended;
  for (auto at = Start; at <= later + std::chrono::seconds(1);
       at += std::chrono::milliseconds(500)) {
    writers.Write(busy.write, at);
    Drain(busy.read, ended);
  }
  EXPECT_TRUE(writers.Stalled(later).empty());
  EXPECT_EQ(writers.Stalled(later + std::chrono::seconds(1)), std::vector<int>{idle.write});
  writers.Remove(idle.write);
  Drain(idle.read, ended);
  EXPECT_TRUE(ended) << "the pipe of the reader given up is closed";
}

// A reader that has gone away (its end closed) fails the next write; the
// process, which SIGPIPE would end, goes on.
TEST(PipeWriters, AReaderThatHasGoneFailsTheWriteAndTheProcessGoesOn) {
  std::signal(SIGPIPE, SIG_DFL);
  PipeWriters writers;
  Pipe gone;
  writers.Add(gone.write, Text(1 << 16), Start);
  close(gone.read);
  gone.read = -1;
  EXPECT_EQ(writers.Write(gone.write, Start), PipeWriters::Step::Failed);
  writers.Remove(gone.write);
}

// Every descriptor taken is closed with the writers.
TEST(PipeWriters, ThePipesLeftAreClosedWithThem) {
  Pipe left;
  {
    PipeWriters writers;
    writers.Add(left.write, Text(1 << 20), Start);
    writers.Write(left.write, Start);
  }
  bool ended;
  Drain(left.read, ended);
  EXPECT_TRUE(ended);
}

} // namespace
