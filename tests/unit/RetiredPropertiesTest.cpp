#include "RetiredProperties.h"
#include "TransferTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Until = RetiredProperties::Until;
using Piece = RetiredProperties::Piece;

constexpr WindowId Ours = 0x200001, OtherWindow = 0x200002;
constexpr AtomId Paste0 = 400, Paste1 = 401, Paste2 = 402, Paste3 = 403;
constexpr TimeStamp Asked = 7000;

// A drained owner's pieces are deleted unread for DrainLimit since the
// transfer was given up, not a millisecond longer: past it, a piece stays
// and the owner is left waiting on a name nobody takes again. Its empty
// piece, whenever it comes, ends the drain and frees the name.
TEST(RetiredProperties, GivesUpADrainAfterDrainLimit) {
  const long long limit = Ms(DrainLimit);
  struct Case {
    const char* what;
    long long at;
    bool last;
    Piece piece;
    bool drainsAfter, heldAfter;
  };
  const Case cases[] = {
      {"a piece at once", 1, false, Piece::Delete, true, true},
      {"a piece at the limit", limit, false, Piece::Delete, true, true},
      {"a piece past it", limit + 1, false, Piece::Leave, false, true},
      {"the empty piece within it", 2000, true, Piece::Last, false, false},
      {"the empty piece past it", limit + 5000, true, Piece::Last, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RetiredProperties retired;
    retired.Retire({Ours, Paste0, Until::Drained, Asked, At(0)});
    EXPECT_EQ(retired.Written(Ours, Paste0, c.last, At(c.at)), c.piece);
    EXPECT_EQ(retired.Drains(Ours, Paste0), c.drainsAfter);
    EXPECT_EQ(retired.Holds(Ours, Paste0), c.heldAfter);
  }
}

TEST(RetiredProperties, AnOwnerLeftWaitingIsNeverDeletedForAgain) {
  RetiredProperties retired;
  retired.Retire({Ours, Paste0, Until::Drained, Asked, At(0)});
  ASSERT_EQ(retired.Written(Ours, Paste0, false, At(Ms(DrainLimit) + 1)), Piece::Leave);
  // Not even its empty piece frees the name now: nothing asked it for one.
  EXPECT_EQ(retired.Written(Ours, Paste0, true, At(Ms(DrainLimit) + 2)), Piece::Leave);
  EXPECT_TRUE(retired.Holds(Ours, Paste0));
}

// A paste takes the next name its window holds for no owner, in turn; one
// more name is needed only when every name is held.
TEST(RetiredProperties, HoldsPropertyNamesWhileAnOwnerMayStillWrite) {
  const std::vector<AtomId> names = {Paste0, Paste1, Paste2, Paste3};
  RetiredProperties retired;
  EXPECT_EQ(retired.FreeName(Ours, names, 0), 1u);
  EXPECT_EQ(retired.FreeName(Ours, names, 3), 0u);
  retired.Retire({Ours, Paste1, Until::Drained, Asked, At(0)});
  retired.Retire({Ours, Paste2, Until::Answered, Asked + 1, At(0)});
  EXPECT_EQ(retired.FreeName(Ours, names, 0), 3u);
  // Another window's properties are its own.
  EXPECT_EQ(retired.FreeName(OtherWindow, names, 0), 1u);
  retired.Retire({Ours, Paste3, Until::Never, Asked + 2, At(0)});
  retired.Retire({Ours, Paste0, Until::Drained, Asked + 3, At(0)});
  EXPECT_EQ(retired.FreeName(Ours, names, 0), names.size());
  // The drained owner's empty piece frees its name.
  EXPECT_EQ(retired.Written(Ours, Paste1, true, At(100)), Piece::Last);
  EXPECT_EQ(retired.FreeName(Ours, names, 3), 1u);
  // So does the late answer to the request in one piece, however late.
  const RetiredProperties::Entry* late = retired.AwaitedAnswer(Ours, Asked + 1, Paste2);
  ASSERT_NE(late, nullptr);
  retired.AnswerCame(late, false);
  EXPECT_FALSE(retired.Holds(Ours, Paste2));
  // The names of the owner left waiting and of the drain under way stay
  // held; a new drop frees the name the toolkit gives every drop.
  EXPECT_TRUE(retired.Holds(Ours, Paste3));
  EXPECT_TRUE(retired.Holds(Ours, Paste0));
  retired.Free(Ours, Paste3);
  EXPECT_FALSE(retired.Holds(Ours, Paste3));
}

// The late answer is told by its window and time stamp, under the
// property asked for or none (a refusal); an owner that answers by going on
// to send pieces waits for its announcement to be deleted, for ever.
TEST(RetiredProperties, WaitsForTheLateAnswerOfAnOwnerAskedForOnePiece) {
  RetiredProperties retired;
  retired.Retire({Ours, Paste0, Until::Answered, Asked, At(0)});
  retired.Retire({Ours, Paste1, Until::Drained, Asked + 1, At(0)});
  EXPECT_EQ(retired.AwaitedAnswer(Ours, Asked + 1, Paste0), nullptr);
  EXPECT_EQ(retired.AwaitedAnswer(Ours, Asked, Paste2), nullptr);
  EXPECT_EQ(retired.AwaitedAnswer(OtherWindow, Asked, Paste0), nullptr);
  // A drain is no request in one piece.
  EXPECT_EQ(retired.AwaitedAnswer(Ours, Asked + 1, Paste1), nullptr);
  EXPECT_NE(retired.AwaitedAnswer(Ours, Asked, NoAtom), nullptr);
  const RetiredProperties::Entry* late = retired.AwaitedAnswer(Ours, Asked, Paste0);
  ASSERT_NE(late, nullptr);
  retired.AnswerCame(late, true);
  EXPECT_TRUE(retired.Holds(Ours, Paste0));
  EXPECT_EQ(retired.AwaitedAnswer(Ours, Asked, Paste0), nullptr);
  EXPECT_FALSE(retired.Drains(Ours, Paste0));
  EXPECT_TRUE(retired.Drains(Ours, Paste1));
}

} // namespace
