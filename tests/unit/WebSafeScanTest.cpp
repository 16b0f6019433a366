#include "Expected.h"
#include "WebSafe.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The markup characters, in the expected table's order.
const std::string Marks = [] {
  std::string marks;
  for (const ExpectedEntity& e : ExpectedEntities)
    marks += e.character;
  return marks;
}();

const WebSafeScan AllScans[] = {WebSafeScan::Portable, WebSafeScan::Sse2};

// Writes with one scan into a buffer with guard bytes on both sides, so a
// store that strays outside the fragment shows up as a changed guard.
std::string WriteGuarded(WebSafeScan scan, const std::string& code, const std::string& className) {
  constexpr std::size_t Guard = 64;
  const std::size_t size = WebSafeFragmentSize(code, className, scan);
  std::vector<char> buffer(size + 2 * Guard, '\x5A');
  char* const start = buffer.data() + Guard;
  char* const end = WriteWebSafeFragment(start, code, className, scan);
  EXPECT_EQ(static_cast<std::size_t>(end - start), size);
  for (std::size_t i = 0; i < Guard; ++i) {
    EXPECT_EQ(buffer[i], '\x5A') << "before the fragment, at " << i;
    EXPECT_EQ(buffer[Guard + size + i], '\x5A') << "after the fragment, at " << i;
  }
  return std::string(start, size);
}

// Every scan built here gives the expected bytes, the one WebSafeFragment
// uses among them.
void ExpectEveryScanGives(const std::string& code, const std::string& className) {
  const std::string expected = ExpectedFragment(code, className);
  bool fastestCompared = false;
  for (WebSafeScan scan : AllScans) {
    if (!WebSafeScanAvailable(scan))
      continue;
    SCOPED_TRACE(WebSafeScanName(scan));
    EXPECT_EQ(WriteGuarded(scan, code, className), expected);
    fastestCompared = fastestCompared || scan == WebSafeFastestScan();
  }
  EXPECT_TRUE(fastestCompared) << WebSafeScanName(WebSafeFastestScan());
  EXPECT_EQ(WebSafeFragment(code, className), expected);
}

// Marks at every offset around the 16-byte blocks and the 32 bytes the vector
// loop keeps ahead, alone, in pairs and in runs, in codes of every length up
// to a few blocks.
TEST(WebSafeScan, EveryScanGivesTheSameBytesAtBlockEdges) {
  for (std::size_t length = 0; length <= 200; ++length) {
    for (std::size_t at = 0; at < length; at += (at < 80 ? 1 : 7)) {
      for (std::size_t run : {std::size_t{1}, std::size_t{2}, std::size_t{9}, std::size_t{33}}) {
        std::string code(length, 'x');
        for (std::size_t i = at; i < at + run && i < length; ++i)
          code[i] = Marks[(i + length) % Marks.size()];
        SCOPED_TRACE("length " + std::to_string(length) + ", marks from " + std::to_string(at) +
                     " for " + std::to_string(run));
        ExpectEveryScanGives(code, "cpp");
      }
    }
  }
}

// Random codes from sparse to solid markup, with every byte value mixed in,
// cover the switch between mark-to-mark copying and byte-by-byte blocks.
TEST(WebSafeScan, EveryScanGivesTheSameBytesFromSparseToSolidMarkup) {
  std::mt19937 random(20240607);
  for (int percent : {0, 1, 5, 15, 30, 50, 80, 100}) {
    for (int round = 0; round < 40; ++round) {
      const std::size_t length = random() % (round < 35 ? 3000 : 20000);
      std::string code(length, ' ');
      for (char& c : code) {
        if (static_cast<int>(random() % 100) < percent)
          c = Marks[random() % Marks.size()];
        else
          c = static_cast<char>(random() % 256);
      }
      SCOPED_TRACE(std::to_string(percent) + "% markup, length " + std::to_string(length));
      ExpectEveryScanGives(code, "html");
    }
  }
  const std::string slashes(1 << 16, '/');
  ExpectEveryScanGives(slashes, "cpp");

  // Dense and sparse stretches in turn, of lengths that fall anywhere in the
  // blocks, switch the vector scan between block copies and byte-by-byte
  // blocks, in both directions and at every output offset.
  std::string mixed;
  for (std::size_t stretch = 0; stretch < 8; ++stretch) {
    const std::size_t length = 65536 + 4099 * stretch;
    for (std::size_t i = 0; i < length; ++i)
      mixed += stretch % 2 ? Marks[(i + 3) % Marks.size()] : (i % 29 ? 'x' : '<');
  }
  ExpectEveryScanGives(mixed, "cpp");
  ExpectEveryScanGives(mixed.substr(3), "html");

  // A large code, as in a pasted file.
  std::string large(9 << 20, 'x');
  for (std::size_t i = 0; i < large.size(); i += 1 + random() % 40)
    large[i] = Marks[random() % Marks.size()];
  ExpectEveryScanGives(large, "cpp");
}

// The vector scan's block stores and the overlapping 8-byte stores of solid
// markup land wherever the output has got to: the class name's length moves
// it through every offset, for plain code and for code after 64 KiB of
// slashes.
TEST(WebSafeScan, EveryScanGivesTheSameBytesAtEveryOutputOffset) {
  const std::string dense(64 << 10, '/');
  std::string code;
  for (int i = 0; code.size() < 700; ++i)
    code += i % 5 ? "x = a < b && c > d; // e\n" : "//////// plain text for a while\n";
  for (std::size_t length = 0; length <= 32; ++length) {
    SCOPED_TRACE("class name of " + std::to_string(length) + " bytes");
    ExpectEveryScanGives(code, std::string(length, 'c'));
    ExpectEveryScanGives(code.substr(0, 70), std::string(length, 'c'));
    ExpectEveryScanGives(dense + code, std::string(length, 'c'));
    ExpectEveryScanGives(dense + code.substr(0, 70), std::string(length, 'c'));
  }
}

// The editor keeps its text in two pieces around a gap; converting them as
// they lie must give the bytes of the joined text, wherever the gap is.
TEST(WebSafeScan, TwoPiecesGiveTheFragmentOfTheJoinedText) {
  std::string markup;
  for (int i = 0; i < 150; ++i)
    markup += "a/<b>&c"[i % 7];
  // Ending in a lone CR changes the closing line break, wherever the CR lies.
  for (const std::string& code : {markup, markup + "\r"}) {
    for (std::size_t gap = 0; gap <= code.size(); ++gap) {
      const SplitText pieces{std::string_view(code).substr(0, gap),
                             std::string_view(code).substr(gap)};
      std::string out(WebSafeFragmentSize(pieces, "bash"), '\0');
      char* const end = WriteWebSafeFragment(out.data(), pieces, "bash");
      SCOPED_TRACE("gap at " + std::to_string(gap) + " of " + std::to_string(code.size()));
      EXPECT_EQ(static_cast<std::size_t>(end - out.data()), out.size());
      EXPECT_EQ(out, ExpectedFragment(code, "bash"));
    }
  }
}

} // namespace
