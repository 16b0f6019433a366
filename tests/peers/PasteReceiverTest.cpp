// Pastes against owners that pause and go on, write their pieces oddly,
// list many targets or answer late, and a third client that forges the
// server's word: each paste brings the text of the selection it asked for,
// from the owner it asked, whole.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "PasteReceiver.h"
#include "PeerWindowTest.h"
#include "SelectionPeers.h"
#include "TransferClock.h"
#include "WindowTest.h"
#include "XInput.h"
#include "XPeer.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// How long a transfer that has stopped takes to be given up and said so:
// the limit, the second in which it is looked for, and some slack.
constexpr double StallNoticeSeconds =
    std::chrono::duration<double>(TransferStallLimit + std::chrono::seconds(4)).count();

class PasteReceiverTest : public PeerWindowTest {
protected:
  // Waits until the editor holds `expected`'s length or a notice is up,
  // then for anything more that comes: true when it holds `expected`.
  bool Holds(const std::string& expected, double seconds = 60) {
    WaitUntil([&] { return Length() >= expected.size() || !notices.empty(); }, seconds);
    UntilNothingMoreComes(seconds);
    return BufferText(app->codeBuffer) == expected;
  }
  // The one notice shown since the last call; "" when there was none, or
  // more than one.
  std::string OnlyNotice(double seconds) {
    WaitUntil([] { return !notices.empty(); }, seconds);
    UntilNothingMoreComes(seconds);
    const std::string notice = notices.size() == 1 ? notices.front().text : "";
    EXPECT_EQ(notices.size(), 1u);
    notices.clear();
    return notice;
  }
  void WaitForLine(const std::string& line) { EXPECT_EQ(owner->NextLine(), line); }
  // Text and notices come only while a paste arrives or waits for its
  // owner: once none does (a press handled meanwhile would show as one),
  // the editor and the notices hold all there is to come.
  void UntilNothingMoreComes(double seconds) {
    HandlePending();
    EXPECT_TRUE(WaitUntil([] { return !PasteUnderWay(); }, seconds))
        << "a paste is still under way";
    HandlePending();
  }

  std::unique_ptr<XPeer> owner;
};

Plan InPieces(std::uint64_t size) {
  Plan plan;
  plan.offers = {{"UTF8_STRING", "", size}};
  plan.pieceSize = 60'000;
  return plan;
}

// Every paste property name comes round at least once in this many pastes
// (the program takes turns with four).
constexpr int PastesForEveryName = 8;

TEST_F(PasteReceiverTest, OwnerGivenUpNeverWritesIntoALaterPaste) {
  struct Case {
    const char* name;
    Fault fault;
    std::uint64_t announced;
    const char* notice;
  };
  // The first owner is given up after three pieces and goes on once it
  // has been; the second waits for its announcement to be deleted.
  const Case cases[] = {
      {"pauses past the stall limit, then goes on", Fault::Pause, 0,
       "stopped arriving after 180000 bytes; nothing was pasted"},
      {"announces more than the editor holds", Fault::Nothing, 3'000'000'000,
       "is larger than the editor can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->codeBuffer->text("");
    Plan stale = InPieces(1'000'000);
    stale.fault = c.fault;
    stale.piecesBeforeFault = 3;
    stale.announced = c.announced;
    XPeer staleOwner([&](Display* d) { OwnClipboard(d, stale); });
    ASSERT_EQ(staleOwner.NextLine(), "ready");
    Paste();
    if (c.fault == Fault::Pause) {
      ASSERT_EQ(staleOwner.NextLine(), "paused");
    }
    EXPECT_NE(OnlyNotice(StallNoticeSeconds).find(c.notice), std::string::npos);
    EXPECT_EQ(Length(), 0u);
    if (c.fault == Fault::Pause) {
      GoOn();
      ASSERT_EQ(staleOwner.NextLine(), "going on");
    }

    // Another owner takes the clipboard; the first goes on with what it
    // was asked.
    const std::string text = NumberedLines(8'000'000'000, 1'000'000);
    Plan later = InPieces(0);
    later.offers = {{"UTF8_STRING", text}};
    XPeer owner([&](Display* d) { OwnClipboard(d, later); });
    ASSERT_EQ(owner.NextLine(), "ready");
    for (int paste = 0; paste < PastesForEveryName; ++paste) {
      SCOPED_TRACE(paste);
      app->codeBuffer->text("");
      Paste();
      ASSERT_TRUE(Holds(text, 20)) << Length() << " bytes";
      EXPECT_EQ(owner.NextLine(), "done");
    }
    // Drained to its end, the first owner is free again.
    if (c.fault == Fault::Pause) {
      EXPECT_EQ(staleOwner.NextLine(5), "done");
    }
    EXPECT_TRUE(notices.empty());
  }
}

// Sends `target` PropertyNotify events of its own making, as if from the
// server: once the program has deleted three times the property the pieces
// of a paste come in, the third deletion is passed off as a new piece.
void ForgeNewPiece(Display* d, Window target) {
  XSelectInput(d, target, PropertyChangeMask);
  XSync(d, False);
  Say("ready");
  std::map<Atom, int> deletions;
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete ||
        ++deletions[event.xproperty.atom] != 3)
      continue;
    XEvent forged = event;
    forged.xproperty.state = PropertyNewValue;
    XSendEvent(d, target, False, NoEventMask, &forged);
    XFlush(d);
    Say("forged");
  }
}

TEST_F(PasteReceiverTest, PasteArrivesWholeHoweverItsOwnerWritesOrListsIt) {
  struct Case {
    const char* name;
    std::function<void(Plan&)> shape;
    bool forged;
  };
  const Case cases[] = {
      {"each piece written in two requests", [](Plan& p) { p.splitPieces = true; }, false},
      {"a new piece forged between two", [](Plan& p) { p.millisecondsBetweenPieces = 100; }, true},
      {"UTF8_STRING listed after 9,999 other targets",
       [](Plan& p) {
         p.incremental = false;
         p.targetsBefore = 9'999;
       },
       false},
  };
  const std::string text = NumberedLines(0, 1'000'000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->codeBuffer->text("");
    Plan plan = InPieces(text.size());
    c.shape(plan);
    XPeer owner([&](Display* d) { OwnClipboard(d, plan); });
    ASSERT_EQ(owner.NextLine(), "ready");
    std::unique_ptr<XPeer> forger;
    if (c.forged) {
      const Window target = fl_xid(app->mainWindow);
      forger = std::make_unique<XPeer>([&](Display* d) { ForgeNewPiece(d, target); });
      ASSERT_EQ(forger->NextLine(), "ready");
    }
    Paste();
    if (c.forged) {
      EXPECT_EQ(forger->NextLine(), "forged");
    }
    EXPECT_TRUE(Holds(text, 30)) << Length() << " bytes";
    if (plan.incremental) {
      EXPECT_EQ(owner.NextLine(5), "done");
    }
    EXPECT_TRUE(notices.empty()) << notices.front().text;
    notices.clear();
  }
}

TEST_F(PasteReceiverTest, ForgedWritesDoNotKeepAPasteWaiting) {
  Plan plan = InPieces(5000);
  plan.silent = true;
  plan.millisecondsBetweenForgedWrites = 500;
  XPeer owner([&](Display* d) { OwnClipboard(d, plan); });
  ASSERT_EQ(owner.NextLine(), "ready");
  Paste();
  EXPECT_EQ(owner.NextLine(), "asked for text");
  // Given up at the one-piece limit as if nothing had been written.
  const double bound =
      std::chrono::duration<double>(OnePieceAnswerLimit + std::chrono::seconds(4)).count();
  EXPECT_NE(OnlyNotice(bound).find("did not hand it over; nothing was pasted"), std::string::npos);
  EXPECT_EQ(Length(), 0u);
}

TEST_F(PasteReceiverTest, EveryPressPastesTheSelectionItNamedOnce) {
  struct Case {
    const char* name;
    std::function<void()> press;
    bool xclip; // or an owner of the tests' own, which answers late or slowly
    std::size_t size;
    std::string expected; // beyond the clipboard's text, twice or once
  };
  const std::string primary = "PRIMARY-TEXT";
  const Case cases[] = {
      {"two Ctrl+V 0.1 s apart, the targets answered after 0.5 s",
       [] {
         // The second press comes while the first paste waits for the targets.
         SendKeys({"ctrl+v", "ctrl+v"}, 100);
       },
       false, 30, "twice"},
      {"two Ctrl+V handled in one go, xclip with 5 MB",
       [] {
         // Both presses reach the window before it handles either.
         const pid_t keys = StartProcess(KeysCommand({"ctrl+v", "ctrl+v"}, 30));
         ASSERT_EQ(WaitForExit(keys, 30), 0);
       },
       true, 5'000'000, "twice"},
      {"a middle-click while a CLIPBOARD paste arrives",
       [&] {
         RunOk({"xclip", "-i", "-selection", "primary"}, primary);
         SendKeys({"ctrl+v"}, 0);
         WaitForLine("sent 3");
         RunOk(ClickCommand(xid, InEditor, 2));
       },
       false, 3'000'000, primary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->codeBuffer->text("");
    const std::string text = NumberedLines(0, c.size);
    Plan plan = InPieces(0);
    plan.offers = {{"UTF8_STRING", text}};
    plan.incremental = c.size > 1'000'000;
    plan.millisecondsBeforeTargets = c.size < 1000 ? 500 : 0;
    plan.millisecondsBetweenPieces = 40;
    plan.sayAfterPieces = 3;
    if (c.xclip) {
      OfferOnClipboard(text);
    } else {
      owner = std::make_unique<XPeer>([&](Display* d) { OwnClipboard(d, plan); });
      ASSERT_EQ(owner->NextLine(), "ready");
    }
    Click(InEditor);
    c.press();
    const std::string expected = text + (c.expected == "twice" ? text : c.expected);
    EXPECT_TRUE(Holds(expected, 30)) << Length() << " bytes of " << expected.size();
    EXPECT_TRUE(notices.empty()) << notices.front().text;
    notices.clear();
    owner.reset();
  }
}

} // namespace
