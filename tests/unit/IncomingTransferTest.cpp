#include "IncomingTransfer.h"
#include "TransferTime.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr WindowId Ours = 0x200001;
constexpr AtomId Clipboard = 300, Utf8 = 301, PasteProperty = 302, Other = 303;
constexpr TimeStamp Asked = 5000;

// Nothing reads through it: the transfer only hands it on.
Fl_Widget* const Editor = reinterpret_cast<Fl_Widget*>(0x1000);

IncomingTransfer::Start PasteOf(AtomId property, bool drop = false) {
  return {drop, Editor, Ours, Clipboard, Utf8, property, Asked, 1000};
}

enum class Stage { Asked, Announced, Pieces };

void Bring(IncomingTransfer& transfer, Stage stage) {
  if (stage == Stage::Asked)
    return;
  transfer.answered = true;
  transfer.announced = true;
  if (stage == Stage::Pieces) {
    transfer.incremental = true;
    transfer.text = "abc";
  }
}

// The owner is given up after its limit of silence, not a millisecond
// before: one that writes its text in one piece has OnePieceAnswerLimit
// since it was asked or last wrote, pieces and drops TransferStallLimit.
TEST(IncomingTransfer, GivesUpASilentOwnerAfterItsLimitButNotBefore) {
  const long long stall = Ms(TransferStallLimit), onePiece = Ms(OnePieceAnswerLimit);
  struct Case {
    const char* what;
    bool drop;
    Stage stage;
    long long lastStep; // when the owner last wrote, -1 for never
    long long now;
    std::optional<TransferTrouble> trouble;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"pieces, at the limit", false, Stage::Pieces, -1, stall, std::nullopt, 0},
      {"pieces, past it", false, Stage::Pieces, -1, stall + 1, TransferTrouble::StoppedArriving, 3},
      {"pieces, a piece since", false, Stage::Pieces, 3000, 3000 + stall, std::nullopt, 0},
      {"pieces, silent since the piece", false, Stage::Pieces, 3000, 3001 + stall,
       TransferTrouble::StoppedArriving, 3},
      {"one piece, past the stall limit", false, Stage::Asked, -1, stall + 1, std::nullopt, 0},
      {"one piece, at its limit", false, Stage::Asked, -1, onePiece, std::nullopt, 0},
      {"one piece, past it", false, Stage::Asked, -1, onePiece + 1, TransferTrouble::NotHandedOver,
       0},
      {"one piece, written since", false, Stage::Asked, 10000, 10000 + onePiece, std::nullopt, 0},
      {"one piece, silent since it wrote", false, Stage::Asked, 10000, 10001 + onePiece,
       TransferTrouble::NotHandedOver, 0},
      {"a drop, at the limit", true, Stage::Asked, -1, stall, std::nullopt, 0},
      {"a drop, past it", true, Stage::Asked, -1, stall + 1, TransferTrouble::NotHandedOver, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IncomingTransfer transfer;
    transfer.Begin(PasteOf(PasteProperty, c.drop), At(0));
    Bring(transfer, c.stage);
    if (c.lastStep >= 0)
      transfer.Stepped(At(c.lastStep));
    const std::optional<TransferReport> stalled = transfer.StallAt(At(c.now));
    ASSERT_EQ(stalled.has_value(), c.trouble.has_value());
    if (stalled) {
      EXPECT_EQ(stalled->trouble, *c.trouble);
      EXPECT_EQ(stalled->drop, c.drop);
      EXPECT_EQ(stalled->bytes, c.bytes);
    }
  }
}

TEST(IncomingTransfer, NothingStallsOnceOver) {
  IncomingTransfer transfer;
  transfer.Begin(PasteOf(PasteProperty), At(0));
  transfer.Forget();
  EXPECT_FALSE(transfer.StallAt(At(10 * Ms(OnePieceAnswerLimit))).has_value());
}

// A new paste overtakes one under way: it is reported superseded, and its
// property is kept from the next pastes for as long as its owner may still
// write to it. An owner that sends pieces is drained: the piece standing is
// deleted, which asks it for the next.
TEST(IncomingTransfer, ANewPasteSupersedesOneUnderWayWhoseOwnerIsDrained) {
  struct Case {
    const char* what;
    Stage stage;
    bool ended;
    bool deleteProperty;
    bool drained, held, awaited;
  };
  const Case cases[] = {
      {"sending pieces", Stage::Pieces, false, true, true, true, false},
      {"asked, not answered", Stage::Asked, false, false, false, true, true},
      // Its owner waits for the announcement to be deleted, for ever.
      {"announced, never drained", Stage::Announced, false, false, false, true, false},
      // The empty piece has come: the owner is done with the property.
      {"all pieces there", Stage::Pieces, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RetiredProperties retired;
    IncomingTransfer transfer;
    transfer.Begin(PasteOf(PasteProperty), At(0));
    Bring(transfer, c.stage);
    transfer.ended = c.ended;
    const auto overtaken = transfer.Overtake(retired, At(1500));
    ASSERT_TRUE(overtaken.has_value());
    EXPECT_EQ(overtaken->report.trouble, TransferTrouble::Superseded);
    EXPECT_FALSE(overtaken->report.drop);
    EXPECT_EQ(overtaken->deleteProperty, c.deleteProperty);
    EXPECT_EQ(overtaken->window, Ours);
    EXPECT_EQ(overtaken->property, PasteProperty);
    EXPECT_EQ(retired.Drains(Ours, PasteProperty), c.drained);
    EXPECT_EQ(retired.Holds(Ours, PasteProperty), c.held);
    EXPECT_EQ(retired.AwaitedAnswer(Ours, Asked, NoAtom) != nullptr, c.awaited);
    // What the old one gathered is given back, and the new one starts
    // afresh under a name of its own.
    EXPECT_FALSE(transfer.active);
    EXPECT_EQ(transfer.text.capacity(), std::string().capacity());
    transfer.Begin(PasteOf(Other), At(1500));
    EXPECT_TRUE(transfer.active);
    EXPECT_FALSE(transfer.incremental || transfer.answered || transfer.announced);
    EXPECT_EQ(transfer.property, Other);
    // The drain has its own clock from the moment it was given up.
    if (c.drained) {
      EXPECT_EQ(retired.Written(Ours, PasteProperty, false, At(1500 + Ms(DrainLimit))),
                RetiredProperties::Piece::Delete);
      EXPECT_EQ(retired.Written(Ours, PasteProperty, false, At(1501 + Ms(DrainLimit))),
                RetiredProperties::Piece::Leave);
    }
  }
}

TEST(IncomingTransfer, NothingToOvertakeOnceOver) {
  RetiredProperties retired;
  IncomingTransfer transfer;
  EXPECT_FALSE(transfer.Overtake(retired, At(0)).has_value());
  transfer.Begin(PasteOf(PasteProperty), At(0));
  transfer.Forget();
  EXPECT_FALSE(transfer.Overtake(retired, At(100)).has_value());
  EXPECT_FALSE(retired.Holds(Ours, PasteProperty));
}

// Only the owner's answer to this paste's own request is taken: the same
// window, selection, target and time stamp, under its property or none.
TEST(IncomingTransfer, TakesOnlyTheAnswerToItsOwnRequest) {
  IncomingTransfer transfer;
  transfer.Begin(PasteOf(PasteProperty), At(0));
  EXPECT_TRUE(transfer.IsAnswer(Ours, Clipboard, Utf8, Asked, PasteProperty));
  EXPECT_TRUE(transfer.IsAnswer(Ours, Clipboard, Utf8, Asked, NoAtom));
  EXPECT_FALSE(transfer.IsAnswer(Ours, Clipboard, Utf8, Asked - 1, PasteProperty));
  EXPECT_FALSE(transfer.IsAnswer(Ours, Clipboard, Utf8, Asked, Other));
  EXPECT_FALSE(transfer.IsAnswer(Ours + 1, Clipboard, Utf8, Asked, PasteProperty));
  EXPECT_FALSE(transfer.IsAnswer(Ours, Other, Utf8, Asked, PasteProperty));
  EXPECT_FALSE(transfer.IsAnswer(Ours, Clipboard, Other, Asked, PasteProperty));
  // Pieces follow the announcement; another answer is late or forged.
  transfer.incremental = true;
  EXPECT_FALSE(transfer.IsAnswer(Ours, Clipboard, Utf8, Asked, PasteProperty));
}

} // namespace
