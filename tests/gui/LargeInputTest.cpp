// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "Expected.h"
#include "HeapInUse.h"
#include "SampleCode.h"
#include "SelectionAtoms.h"
#include "WindowTest.h"
#include "XInput.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>

#include <string>
#include <vector>

namespace {

// Lines of plain letters: nothing to escape, nothing for the editor to wrap.
std::string Filler(std::size_t size) {
  std::string text(size, 'x');
  for (std::size_t i = 79; i < size; i += 80)
    text[i] = '\n';
  return text;
}

class LargeInputTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    FocusEditor();
  }

  void WaitForLengthOtherThan(std::size_t length) {
    WaitUntil([&] { return static_cast<std::size_t>(app->codeBuffer->length()) != length; }, 20);
  }
};

TEST_F(LargeInputTest, HostileBytesArePastedConvertedAndCopiedAsTheEditorHoldsThem) {
  struct Case {
    const char* name;
    std::string offered;
    std::string pasted; // what the editor holds afterwards
  };
  std::string controls;
  for (char c = 0x01; c < 0x20; ++c)
    if (c != '\r')
      controls += c;
  controls += '\x7F';
  const Case cases[] = {
      {"invalid UTF-8", "a\xFF\xFE<b\xC3(", "a\xFF\xFE<b\xC3("},
      {"lone continuation byte", "x\x80y/", "x\x80y/"},
      {"overlong form", "\xC0\xAF\xE0\x80\xAF&", "\xC0\xAF\xE0\x80\xAF&"},
      {"control bytes", controls, controls},
      // FLTK's buffer holds C strings: a paste ends at its first NUL.
      {"NUL", std::string("before<\0after", 13), "before<"},
      // FLTK turns CR LF into LF when pasting; a lone CR stays.
      {"CR LF", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"lone CR", "one\rtwo\r", "one\rtwo\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfferOnClipboard(c.offered);
    app->codeBuffer->text("");
    PasteAndWait(c.pasted.size());
    ASSERT_EQ(BufferText(app->codeBuffer), c.pasted);
    Click(OnConvert);
    EXPECT_EQ(BufferText(app->codeBuffer), ExpectedFragment(c.pasted));
    EXPECT_EQ(ReadClipboard(), ExpectedFragment(c.pasted));
  }
}

// xclip hands a text over in pieces from about 1 MiB; the results of the two
// larger ones exceed what the display carries in one piece.
TEST_F(LargeInputTest, LargePastesArriveWholeAndTheirResultsReachOtherPrograms) {
  for (std::size_t size : {1u << 20, 10'000'000u, 50'000'000u}) {
    SCOPED_TRACE(size);
    // Offered with CR LF line ends, which arrive as LF however large the paste.
    const std::string code = CodeOfSize(size);
    std::string offered;
    offered.reserve(size + size / 32);
    for (char c : code) {
      if (c == '\n')
        offered += '\r';
      offered += c;
    }
    OfferOnClipboard(offered);
    app->codeBuffer->text("");
    PasteAndWait(size);
    ASSERT_EQ(static_cast<std::size_t>(app->codeBuffer->length()), size);
    ASSERT_TRUE(BufferText(app->codeBuffer) == code);
    Click(OnConvert);
    const std::string expected = ExpectedFragment(code);
    EXPECT_EQ(static_cast<std::size_t>(app->codeBuffer->length()), expected.size());
    const std::string copied = ReadClipboard();
    EXPECT_EQ(copied.size(), expected.size());
    EXPECT_TRUE(copied == expected);
  }
}

TEST_F(LargeInputTest, ResultsOnBothSidesOfTheDisplaysLimitReachOtherProgramsWhole) {
  const std::size_t limit = SelectionOnePieceLimit();
  ASSERT_GT(limit, 1u << 16);
  const std::size_t tags = ExpectedFragment("").size();
  for (std::size_t size : {limit, limit + 1, std::size_t{20'000'000}, std::size_t{50'000'000}}) {
    SCOPED_TRACE(size);
    const std::string code = Filler(size - tags);
    app->codeBuffer->text(code.c_str());
    Click(OnConvert);
    const std::string copied = ReadClipboard();
    EXPECT_EQ(copied.size(), size);
    EXPECT_TRUE(copied == ExpectedFragment(code));
  }
}

TEST_F(LargeInputTest, HundredPressesGrowTheTextByTheRulesAndMemoryStaysLevel) {
  auto growth = [](const std::string& text) {
    return ExpectedFragment("").size() + ExpectedGrowth(text);
  };
  std::size_t levels[2] = {};
  for (int round = 0; round < 2; ++round) {
    app->codeBuffer->text("a<b");
    std::string before = BufferText(app->codeBuffer);
    for (int press = 0; press < 100; ++press) {
      SendKeys({"alt+c"}, 0);
      WaitForLengthOtherThan(before.size());
      const std::string after = BufferText(app->codeBuffer);
      ASSERT_EQ(after.size(), before.size() + growth(before)) << "press " << press + 1;
      if (round == 0 && press == 99) {
        EXPECT_TRUE(ReadClipboard() == after);
      }
      before = after;
    }
    app->codeBuffer->text("a<b");
    HandlePending();
    levels[round] = HeapInUse();
  }
  // A second round of presses leaves no more memory in use than the first.
  EXPECT_LE(levels[1], levels[0] + (256u << 10)) << levels[0] << " then " << levels[1];
}

TEST_F(LargeInputTest, UndoAfterConvertBringsBackTheCodeAsItWas) {
  const std::string typed = "if (a < b && c) {\nx = y / 2;\n}";
  Type(typed);
  ASSERT_EQ(BufferText(app->codeBuffer), typed);
  Click(OnConvert);
  ASSERT_EQ(BufferText(app->codeBuffer), ExpectedFragment(typed));
  Keys({"ctrl+z"});
  EXPECT_EQ(BufferText(app->codeBuffer), typed);

  // Typing more, pasting and converting twice: undo goes back one press.
  Keys({"End"});
  Type(" // done");
  OfferOnClipboard("\n<pasted & kept>");
  PasteAndWait(typed.size() + 8 + 16);
  const std::string code = typed + " // done\n<pasted & kept>";
  ASSERT_EQ(BufferText(app->codeBuffer), code);
  Click(OnConvert);
  Click(OnConvert);
  Keys({"ctrl+z"});
  EXPECT_EQ(BufferText(app->codeBuffer), ExpectedFragment(code));
}

} // namespace
