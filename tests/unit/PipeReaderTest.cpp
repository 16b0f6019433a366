#include "PipeReader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const TransferClock::time_point Start{};

std::string Text(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>('a' + i % 23);
  return text;
}

// Writes `text` into `fd` from a thread of its own, then closes it unless
// told to keep it open.
std::thread Writer(int fd, std::string text, bool close_ = true) {
  return std::thread([fd, text = std::move(text), close_] {
    std::size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = write(fd, text.data() + at, text.size() - at);
      if (n <= 0)
        break;
      at += static_cast<std::size_t>(n);
    }
    if (close_)
      close(fd);
  });
}

// Reads until the reader's step is not More.
PipeReader::Step ReadToTheEnd(PipeReader& reader) {
  PipeReader::Step step = PipeReader::Step::More;
  while (step == PipeReader::Step::More) {
    step = reader.Read(Start);
    if (step == PipeReader::Step::More)
      std::this_thread::yield();
  }
  return step;
}

// A text that fits, however it arrives, is read whole once the owner closes
// its end; one byte more than the room is too large, and is not read on.
TEST(PipeReader, ATextIsReadWholeWithinTheRoomAndTooLargeBeyondIt) {
  // The writer of a text too large finds the pipe closed under it.
  std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    std::size_t size, room;
    PipeReader::Step step;
  };
  for (const Case c :
       {Case{0, 10, PipeReader::Step::Ended}, Case{3 << 20, 3 << 20, PipeReader::Step::Ended},
        Case{(3 << 20) + 1, 3 << 20, PipeReader::Step::TooLarge},
        Case{5 << 20, 1 << 20, PipeReader::Step::TooLarge}}) {
    SCOPED_TRACE(c.size);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    PipeReader reader;
    reader.Begin(fds[0], c.room, Start);
    const std::string text = Text(c.size);
    std::thread writer = Writer(fds[1], text);
    EXPECT_EQ(ReadToTheEnd(reader), c.step);
    const std::string got = reader.Finish();
    EXPECT_FALSE(reader.Active());
    writer.join();
    if (c.step == PipeReader::Step::Ended)
      EXPECT_TRUE(got == text) << got.size() << " bytes of " << text.size();
    else
      EXPECT_LE(got.size(), c.room + 1);
  }
}

// A read never waits for the owner; an owner that sends nothing for
// TransferStallLimit has stalled, counted from the last bytes that came.
TEST(PipeReader, AnOwnerThatSendsNothingForTheLimitHasStalled) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  PipeReader reader;
  reader.Begin(fds[0], 1 << 20, Start);
  EXPECT_EQ(reader.Read(Start), PipeReader::Step::More);
  EXPECT_FALSE(reader.StalledAt(Start + TransferStallLimit));
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  const auto later = Start + std::chrono::seconds(3);
  EXPECT_EQ(reader.Read(later), PipeReader::Step::More);
  EXPECT_EQ(reader.Bytes(), 3u);
  EXPECT_FALSE(reader.StalledAt(Start + TransferStallLimit + std::chrono::seconds(1)));
  EXPECT_FALSE(reader.StalledAt(later + TransferStallLimit));
  EXPECT_TRUE(reader.StalledAt(later + TransferStallLimit + std::chrono::milliseconds(1)));
  EXPECT_EQ(reader.Finish(), "abc");
  EXPECT_FALSE(reader.StalledAt(later + TransferStallLimit * 2));
  close(fds[1]);
}

} // namespace
