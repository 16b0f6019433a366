// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "Expected.h"
#include "HeapInUse.h"
#include "PeerWindowTest.h"
#include "SelectionAtoms.h"
#include "SelectionPeers.h"
#include "TransferClock.h"
#include "WindowTest.h"
#include "XInput.h"
#include "XPeer.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A transfer that stands still is given up at the limit, found by the look
// for stalls the program takes once a second (src/x11/LargeSelection.cpp).
constexpr auto GivenUpWithin = TransferStallLimit + std::chrono::seconds(1);

// Bytes the kernel calls available, or 0 when the file cannot be read or lacks the key, which
// makes a caller that asks for a minimum skip its test. The loop reads lines as key, number and
// unit. Lines without a unit would throw that reading out of step, but in meminfo they come well
// after MemAvailable.
std::size_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key, unit;
  std::size_t kib = 0;
  while (meminfo >> key >> kib >> unit)
    if (key == "MemAvailable:")
      return kib << 10;
  return 0;
}

// Adds to the base fixture the steps these tests share: a wait with a generous default limit, the
// check that exactly one message was shown, and the window that peers aim at.
class HostilePeersTest : public PeerWindowTest {
protected:
  bool WaitFor(const std::function<bool()>& done, double seconds = 60) {
    return WaitUntil(done, seconds);
  }
  // The one message the program has shown since the last call, read in its
  // font; "" when there was none, or more than one.
  std::string OnlyNotice(double seconds = 20) {
    WaitFor([] { return !notices.empty(); }, seconds);
    // Events still queued are handled before counting, so that a second message close behind the
    // first makes the count 2 and fails the check below.
    HandlePending();
    if (notices.size() != 1) {
      // ADD_FAILURE does not leave the function. The list is emptied so that the next call starts
      // afresh, and the empty text makes the caller's search for its wording fail as well.
      ADD_FAILURE() << notices.size() << " messages";
      notices.clear();
      return "";
    }
    // A copy, since the next line destroys the element that a reference would point to.
    const ShownNotice notice = notices.front();
    notices.clear();
    EXPECT_EQ(notice.font, FL_FREE_FONT);
    EXPECT_EQ(notice.size, 11);
    return notice.text;
  }
  // The editor's text area, where a drop lands.
  Window Target() const { return fl_xid(app->mainWindow); }
};

// Plan of an owner that offers one UTF8_STRING of the given size with no literal text; the tests
// compare what arrives with NumberedLines of that size. The fault strikes after `before` pieces:
// with pieces of 60,000 bytes and 5 before it, 300,000 bytes arrive first.
Plan Owner(std::uint64_t size, std::size_t piece, Fault fault = Fault::Nothing, int before = 0) {
  Plan plan;
  plan.offers = {{"UTF8_STRING", "", size}};
  plan.pieceSize = piece;
  plan.fault = fault;
  plan.piecesBeforeFault = before;
  return plan;
}

// Each fault is run twice: once left alone until the program gives the transfer up and says so,
// and once with a new paste started while the broken one may still be pending.
TEST_F(HostilePeersTest, PasteThatStallsOrBreaksOffInsertsNothingAndLeavesTheNextWhole) {
  struct Case {
    const char* name;
    Fault fault;
    bool nextPaste;
  };
  const Case cases[] = {{"stalls", Fault::Stall, false},
                        {"dies", Fault::Die, false},
                        {"stalls, then another paste", Fault::Stall, true},
                        {"dies, then another paste", Fault::Die, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->codeBuffer->text("");
    HandlePending();
    // Measured once the editor is empty and before the peer starts. The 200,000 bytes allowed
    // below are less than the 300,000 that arrive before the fault, so keeping the unfinished text
    // would fail the check.
    const std::size_t before = HeapInUse();
    XPeer owner([&](Display* d) { OwnClipboard(d, Owner(1'000'000, 60'000, c.fault, 5)); });
    ASSERT_EQ(owner.NextLine(), "ready");
    Paste();
    // The peer's own word that it has reached its fault. Going on earlier could start the second
    // paste while the first was still being served normally.
    ASSERT_EQ(owner.NextLine(), c.fault == Fault::Stall ? "stalled" : "dying");
    if (!c.nextPaste) {
      // Five pieces of 60,000 bytes arrived, then nothing more.
      EXPECT_NE(OnlyNotice().find("stopped arriving after 300000 bytes; nothing was pasted"),
                std::string::npos);
      EXPECT_EQ(Length(), 0u);
      EXPECT_LT(HeapInUse(), before + 200'000);
      continue;
    }
    OfferOnClipboard("LATER-PASTE-OK");
    Paste();
    ASSERT_TRUE(WaitFor([&] { return Length() != 0; }));
    // Whether the new paste or the time limit ended the earlier one first.
    const std::string notice = OnlyNotice();
    EXPECT_TRUE(notice.find("the earlier one was left out") != std::string::npos ||
                notice.find("nothing was pasted") != std::string::npos)
        << notice;
    // Past the time an unfinished transfer is given up: nothing late arrives.
    Settle(std::chrono::milliseconds(GivenUpWithin).count());
    EXPECT_EQ(BufferText(app->codeBuffer), "LATER-PASTE-OK");
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(HostilePeersTest, AnswersNobodyAskedForAreNotPasted) {
  // Before any paste, and after one whose text has arrived.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const Window target = Target();
    XPeer forger([&](Display* d) { ForgedAnswers(d, target, "FORGED"); });
    ASSERT_EQ(forger.NextLine(), "ready");
    HandlePending();
    // What the editor held before the forged answers: nothing in the first round, the real paste
    // of the first round in the second.
    EXPECT_EQ(BufferText(app->codeBuffer), round == 0 ? "" : "asked<for>");
    if (round == 0) {
      OfferOnClipboard("asked<for>");
      Paste();
      ASSERT_TRUE(WaitFor([&] { return Length() != 0; }));
      EXPECT_EQ(BufferText(app->codeBuffer), "asked<for>");
    }
  }
  EXPECT_TRUE(notices.empty());
}

// Two presses of paste bring two copies, the second once the first has
// arrived; the owner is left serving: a third paste and another program
// still get the text.
TEST_F(HostilePeersTest, SecondPasteDuringASlowPasteBringsItsWholeTextTwice) {
  struct Case {
    const char* name;
    bool xclip; // or a peer that waits between its pieces
    std::size_t size;
  };
  const Case cases[] = {{"peer, 3 MB", false, 3'000'000}, {"xclip, 50 MB", true, 50'000'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->codeBuffer->text("");
    const std::string text = NumberedLines(0, c.size);
    Plan plan = Owner(c.size, 60'000);
    // 3,000,000 bytes in pieces of 60,000 make 50 pieces, so at 40 ms between them the transfer
    // takes about two seconds, long enough for the second press to fall inside it. The xclip case
    // makes no use of the plan.
    plan.millisecondsBetweenPieces = 40;
    // Declared outside the branch so that the peer lives to the end of the round and can still
    // serve the third paste and the other program's read.
    std::unique_ptr<XPeer> owner;
    if (c.xclip) {
      OfferOnClipboard(text);
    } else {
      owner = std::make_unique<XPeer>([&](Display* d) { OwnClipboard(d, plan); });
      ASSERT_EQ(owner->NextLine(), "ready");
    }
    // The second press comes once the first has asked for the text, while
    // its pieces arrive.
    Paste();
    Paste();
    // Waits for at least the expected length, not for exactly it: surplus text then ends the wait
    // at once and is caught by the exact comparison that follows.
    ASSERT_TRUE(WaitFor([&] { return Length() >= 2 * text.size(); }, 300));
    HandlePending();
    EXPECT_EQ(Length(), 2 * text.size());
    // EXPECT_TRUE on a comparison, since EXPECT_EQ would print both strings on failure, here up to
    // 100 MB each.
    EXPECT_TRUE(BufferText(app->codeBuffer) == text + text);
    Paste();
    ASSERT_TRUE(WaitFor([&] { return Length() >= 3 * text.size(); }, 300));
    EXPECT_TRUE(ReadClipboard() == text);
    HandlePending();
    EXPECT_EQ(Length(), 3 * text.size());
    EXPECT_TRUE(notices.empty());
  }
}

// A paste the program stops taking (here: its pieces change their type
// half way) is read to its end unkept, so that its owner finishes.
TEST_F(HostilePeersTest, PasteGivenUpHalfWayLetsItsOwnerFinish) {
  XPeer owner([&](Display* d) { OwnClipboard(d, Owner(2'000'000, 60'000, Fault::Retyped, 3)); });
  ASSERT_EQ(owner.NextLine(), "ready");
  Paste();
  EXPECT_NE(OnlyNotice().find("not all text of one kind"), std::string::npos);
  // The owner reports this after its last piece, so it shows that the rest of the 2,000,000 bytes
  // was still taken after the message about the change of type at the third piece.
  EXPECT_EQ(owner.NextLine(20), "done");
  EXPECT_EQ(Length(), 0u);
  OfferOnClipboard("after<the>retyped");
  Paste();
  ASSERT_TRUE(WaitFor([&] { return Length() != 0; }));
  EXPECT_EQ(BufferText(app->codeBuffer), "after<the>retyped");
}

TEST_F(HostilePeersTest, PasteOverTwoGibibytesIsRefusedWithAMessageAndItsMemoryGiven) {
  // The 8 is made a size_t before the shift, as 8 << 30 does not fit an int. GTEST_SKIP returns
  // from the test, so nothing below runs on a smaller machine.
  if (AvailableMemory() < (std::size_t{8} << 30))
    GTEST_SKIP() << "needs 8 GiB of free memory, has " << (AvailableMemory() >> 20) << " MiB";
  struct Case {
    const char* name;
    std::uint64_t announced;
    Fault fault;
  };
  // The first is refused on its announcement, the second once the editor's
  // room is used up.
  const Case cases[] = {{"announced as it is", 0, Fault::Nothing},
                        {"announced as 1 MB, never ends", 1'000'000, Fault::Endless}};
  // Taken once, before both cases, so that memory left behind by the first also counts against the
  // second.
  const std::size_t before = HeapInUse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 2,200,000,000 bytes lie just above 2,147,483,647, the largest value of a 32-bit int. In
    // pieces of 4 MiB that is about 525 pieces.
    Plan plan = Owner(2'200'000'000, 4u << 20, c.fault);
    plan.announced = c.announced;
    XPeer owner([&](Display* d) { OwnClipboard(d, plan); });
    ASSERT_EQ(owner.NextLine(), "ready");
    Paste();
    // The long limit is for the second case, where some two gibibytes have to arrive before the
    // message can appear.
    EXPECT_NE(OnlyNotice(600).find("is larger than the editor can hold"), std::string::npos);
    EXPECT_EQ(Length(), 0u);
    EXPECT_LT(HeapInUse(), before + (16u << 20));
  }
  OfferOnClipboard("after<the>refusal");
  Paste();
  ASSERT_TRUE(WaitFor([&] { return Length() != 0; }));
  EXPECT_EQ(BufferText(app->codeBuffer), "after<the>refusal");
}

TEST_F(HostilePeersTest, PastedTextArrivesAsItsOwnerMeantIt) {
  struct Case {
    const char* name;
    std::vector<Offer> offers;
    bool incremental;
    std::string pasted;
  };
  // Every byte E9 becomes the two bytes C3 A9, so 200,000 bytes of Latin-1 must arrive as 400,000
  // bytes of UTF-8.
  const std::string latin1(200'000, '\xE9');
  std::string utf8;
  for (std::size_t i = 0; i < latin1.size(); ++i)
    utf8 += "\xC3\xA9";
  // In the two cases about preference the type that must win is listed last, so a program that
  // took the first offer would fail. The COMPOUND_TEXT case changes its character set half way: E9
  // before the escape arrives as C3 A9, while E1 E2 after it arrive as CE B1 CE B2.
  const Case cases[] = {
      {"STRING is Latin-1", {{"STRING", "caf\xE9 <\xFC>"}}, false, "caf\xC3\xA9 <\xC3\xBC>"},
      {"STRING in pieces", {{"STRING", latin1}}, true, utf8},
      {"COMPOUND_TEXT",
       {{"COMPOUND_TEXT", "caf\xE9 \x1B\x2D\x46\xE1\xE2"}},
       false,
       "caf\xC3\xA9 \xCE\xB1\xCE\xB2"},
      {"UTF8_STRING preferred",
       {{"STRING", "latin-1 \xE9"},
        {"COMPOUND_TEXT", "compound"},
        {"UTF8_STRING", "utf-8 \xC3\xA9"}},
       false,
       "utf-8 \xC3\xA9"},
      {"COMPOUND_TEXT before STRING",
       {{"STRING", "latin-1"}, {"COMPOUND_TEXT", "compound \xE9"}},
       false,
       "compound \xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->codeBuffer->text("");
    Plan plan;
    plan.offers = c.offers;
    plan.incremental = c.incremental;
    XPeer owner([&](Display* d) { OwnClipboard(d, plan); });
    ASSERT_EQ(owner.NextLine(), "ready");
    Paste();
    ASSERT_TRUE(WaitFor([&] { return Length() >= c.pasted.size(); }));
    HandlePending();
    EXPECT_TRUE(BufferText(app->codeBuffer) == c.pasted);
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(HostilePeersTest, DropsInPiecesArriveWholeWhateverThePointerDoes) {
  struct Case {
    const char* name;
    Offer offer;
    std::size_t piece;
    bool incremental;
    std::string dropped;
  };
  const Case cases[] = {
      {"20 MB, pointer moving",
       {"UTF8_STRING", "", 20'000'000},
       1u << 20,
       true,
       NumberedLines(0, 20'000'000)},
      {"5,000 bytes", {"UTF8_STRING", "", 5000}, 1000, true, NumberedLines(0, 5000)},
      {"5,000 bytes again", {"UTF8_STRING", "", 5000}, 1000, true, NumberedLines(0, 5000)},
      {"Latin-1", {"STRING", "caf\xE9"}, 1000, false, "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->codeBuffer->text("");
    Plan plan;
    plan.offers = {c.offer};
    plan.pieceSize = c.piece;
    plan.incremental = c.incremental;
    plan.movePointer = true;
    const Window target = Target();
    XPeer source([&](Display* d) { DragAndDrop(d, target, InEditor.x, InEditor.y, plan); });
    ASSERT_EQ(source.NextLine(), "ready");
    // The peer's lines are read strictly in order. A text sent in pieces brings "done" before the
    // end of the drop, and leaving it unread would make the next check see the wrong line.
    if (c.incremental) {
      EXPECT_EQ(source.NextLine(), "done");
    }
    // The drop's outcome as its source is told it: 1 here, where the text was taken, and 0 in the
    // tests where the drop is given up.
    EXPECT_EQ(source.NextLine(), "finished 1");
    ASSERT_TRUE(WaitFor([&] { return Length() >= c.dropped.size(); }));
    EXPECT_EQ(Length(), c.dropped.size());
    EXPECT_TRUE(BufferText(app->codeBuffer) == c.dropped);
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(HostilePeersTest, StalledDropIsGivenUpWhileTheWindowKeepsServing) {
  // The conversion leaves its result both in the editor and on the clipboard. The first must
  // outlast the failed drop unchanged, and the second is what another program asks for while the
  // drop hangs.
  app->codeBuffer->text("a<b");
  Click(OnConvert);
  const std::string result = ExpectedFragment("a<b", "cpp");
  Plan plan = Owner(1'000'000, 60'000, Fault::Stall, 3);
  const Window target = Target();
  XPeer source([&](Display* d) { DragAndDrop(d, target, InEditor.x, InEditor.y, plan); });
  ASSERT_EQ(source.NextLine(), "ready");
  ASSERT_EQ(source.NextLine(), "stalled");
  // While the drop hangs, other programs are still served.
  EXPECT_EQ(ReadClipboard(), result);
  EXPECT_NE(OnlyNotice().find("stopped arriving after 180000 bytes; nothing was dropped"),
            std::string::npos);
  EXPECT_EQ(source.NextLine(), "finished 0");
  EXPECT_EQ(BufferText(app->codeBuffer), result);
}

TEST_F(HostilePeersTest, RequestorsThatStallVanishOrForgeShareOneCopyOfTheResult) {
  // The length of what the conversion puts around the code. Taking it off the wanted size makes
  // the result exactly 19,800,000 bytes, as neither "x" nor a line break grows when converted.
  const std::size_t tags = ExpectedFragment("", "cpp").size();
  const std::size_t size = 19'800'000;
  // A result that fits in one piece would not leave a transfer open for a requestor to stall in,
  // and the memory checks below would prove nothing.
  ASSERT_GT(size, SelectionOnePieceLimit());
  std::string code(size - tags, 'x');
  for (std::size_t i = 79; i < code.size(); i += 80)
    code[i] = '\n';
  app->codeBuffer->text(code.c_str());
  Click(OnConvert);
  const std::size_t converted = HeapInUse();

  XPeer stalling([](Display* d) { StallingRequestors(d, 20); });
  ASSERT_EQ(stalling.NextLine(), "ready 20");
  const std::size_t served = HeapInUse();
  // One shared copy adds 19.8 MB, and the limit is a quarter more, 24.75 MB. A copy for each of
  // the 20 requestors would add 396 MB.
  EXPECT_LT(served, converted + size + size / 4) << "from " << converted << " to " << served;

  XPeer forging([](Display* d) { ForgedRequests(d, 30); });
  ASSERT_EQ(forging.NextLine(), "ready");
  XPeer vanishing([](Display* d) { VanishingRequestor(d); });
  ASSERT_EQ(vanishing.NextLine(), "ready");
  HandlePending();
  // Compared with the level while the 20 are being served: forged and vanished requests may add
  // less than 1 MiB, far below another copy of the result.
  EXPECT_LT(HeapInUse(), served + (1u << 20));

  // Once every requestor has stalled past the limit, the copy is gone.
  EXPECT_TRUE(WaitFor([&] { return HeapInUse() < converted + (1u << 20); }, 20));
  const std::string copied = ReadClipboard();
  EXPECT_EQ(copied.size(), size);
  EXPECT_TRUE(copied == ExpectedFragment(code, "cpp"));
}

// Atoms the X server holds, counted over a connection of the test's own:
// they are numbered from 1 without gaps, and never freed.
std::size_t AtomsInServer() {
  Display* const d = XOpenDisplay(nullptr);
  // Asking for the number after the last atom raises an X error, and Xlib's default handler would
  // end the program. With this one the call returns null, which ends the loop. The handler holds
  // for the whole process, so the previous one is put back afterwards.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  std::size_t count = 0;
  while (char* name = XGetAtomName(d, static_cast<Atom>(count + 1))) {
    XFree(name);
    ++count;
  }
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return count;
}

TEST_F(HostilePeersTest, PastesTakeTurnsWithAFewPropertyNames) {
  Plan plan;
  plan.offers = {{"UTF8_STRING", "turn<s>"}};
  plan.incremental = false;
  XPeer owner([&](Display* d) { OwnClipboard(d, plan); });
  ASSERT_EQ(owner.NextLine(), "ready");
  std::size_t afterFirst = 0;
  // The first paste may create names, so the count is taken after it. The other 99 must add none:
  // a new property name for each paste would leave the server with 99 more atoms.
  for (int paste = 0; paste < 100; ++paste) {
    SCOPED_TRACE(paste);
    app->codeBuffer->text("");
    Paste();
    ASSERT_TRUE(WaitFor([&] { return Length() != 0; }));
    EXPECT_EQ(BufferText(app->codeBuffer), "turn<s>");
    if (paste == 0)
      afterFirst = AtomsInServer();
  }
  EXPECT_EQ(AtomsInServer(), afterFirst);
  EXPECT_TRUE(notices.empty());
}

TEST_F(HostilePeersTest, OwnerThatWritesALargeTextInOnePieceSlowlyIsWaitedFor) {
  Plan plan = Owner(30'000'000, 1u << 20);
  plan.incremental = false;
  // Twice as long as a transfer may stand still: the text keeps growing.
  plan.millisecondsToWrite = 2 * std::chrono::milliseconds(TransferStallLimit).count();
  XPeer owner([&](Display* d) { OwnClipboard(d, plan); });
  ASSERT_EQ(owner.NextLine(), "ready");
  Paste();
  ASSERT_EQ(owner.NextLine(), "written");
  ASSERT_TRUE(WaitFor([&] { return Length() >= 30'000'000; }, 60));
  HandlePending();
  EXPECT_TRUE(BufferText(app->codeBuffer) == NumberedLines(0, 30'000'000));
  EXPECT_TRUE(notices.empty());
}

TEST_F(HostilePeersTest, PasteOrDropThatInsertsNothingSaysWhyWithinSeconds) {
  struct Case {
    const char* name;
    bool isDrop;
    Plan::Targets targets;
    bool silent;
    const char* said;
    const char* notice;
  };
  const Case cases[] = {
      {"owner never lists its targets", false, Plan::Targets::Never, false, "asked for targets",
       "did not answer; nothing was pasted"},
      {"owner refuses to list its targets", false, Plan::Targets::Refused, false,
       "asked for targets", "refused to hand it over; nothing was pasted"},
      {"drag source never sends its text", true, Plan::Targets::Listed, true, "asked for text",
       "never sent it; nothing was dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text already in the editor shows that a failed paste or drop neither adds to it nor clears
    // it.
    app->codeBuffer->text("kept");
    Plan plan = Owner(5000, 1000);
    plan.targets = c.targets;
    plan.silent = c.silent;
    const Window target = Target();
    // One peer plays either part. A drag source starts its drop itself, so the paste keys are
    // pressed only for a clipboard owner.
    XPeer peer([&](Display* d) {
      if (c.isDrop)
        DragAndDrop(d, target, InEditor.x, InEditor.y, plan);
      else
        OwnClipboard(d, plan);
    });
    ASSERT_EQ(peer.NextLine(), "ready");
    if (!c.isDrop)
      Paste();
    // Shows that the program's request did reach the peer, so the notice that follows comes from
    // the peer's behaviour and not from a request never made.
    EXPECT_EQ(peer.NextLine(), c.said);
    // Given up at the stall limit: the notice says so.
    EXPECT_NE(OnlyNotice().find(c.notice), std::string::npos);
    if (c.isDrop) {
      EXPECT_EQ(peer.NextLine(), "finished 0");
    }
    EXPECT_EQ(BufferText(app->codeBuffer), "kept");
  }
  // A paste from an owner that answers still arrives.
  OfferOnClipboard("after<silence>");
  // Without this the wait below would be satisfied at once by the "kept" of the last case.
  app->codeBuffer->text("");
  Paste();
  ASSERT_TRUE(WaitFor([&] { return Length() != 0; }));
  EXPECT_EQ(BufferText(app->codeBuffer), "after<silence>");
}

} // namespace
