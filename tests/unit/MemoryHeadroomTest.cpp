#include "MemoryHeadroom.h"
#include "MappedBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sys/resource.h>

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// Under an address-space limit 256 MiB above what the process has mapped,
// each case fits or not by the sizes the editor and the clipboard will take.
TEST(MemoryHeadroom, FitsOnlyWhatTheReplaceAndTheCopyWillTakeUnderALimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps far more address space than any limit allows";
#endif
  struct Case {
    std::size_t oldLength, newLength;
    bool fits;
  };
  const Case cases[] = {
      {1 * MiB, 2 * MiB, true},
      {10 * MiB, 30 * MiB, true},
      // The undo copy may take twice the old text while the rest is held.
      {100 * MiB, 10 * MiB, false},
      // The new text twice (buffer and clipboard) beside the undo copy.
      {40 * MiB, 100 * MiB, false},
  };
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = MappedBytes() + 256 * MiB;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  bool results[sizeof cases / sizeof cases[0]];
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    results[i] = HasRoomToReplaceAndCopy(cases[i].oldLength, cases[i].newLength);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(results[i], cases[i].fits)
        << cases[i].oldLength / MiB << " MiB replaced by " << cases[i].newLength / MiB << " MiB";
}

// Under the same limit, a removal fits where its two copies (for the
// buffer's listeners and for undo) do.
TEST(MemoryHeadroom, FitsARemovalOnlyWithRoomForItsCopiesUnderALimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps far more address space than any limit allows";
#endif
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = MappedBytes() + 256 * MiB;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  // The removed text once, its undo copy up to twice.
  const bool small = HasRoomToRemove(50 * MiB);
  const bool large = HasRoomToRemove(100 * MiB);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_TRUE(small);
  EXPECT_FALSE(large);
}

TEST(MemoryHeadroom, SizesNoMachineHasDoNotFit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer aborts on sizes beyond its own limit";
#endif
  EXPECT_FALSE(HasRoomToReplaceAndCopy(std::size_t{1} << 61, 1));
  EXPECT_FALSE(HasRoomToReplaceAndCopy(1, std::size_t{1} << 61));
  EXPECT_FALSE(HasRoomToRemove(std::size_t{1} << 61));
}

} // namespace
