#include "PasteRequests.h"
#include "TransferTime.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Records which slots are watched, and can delete a widget as the toolkit
// would: every slot watching it reads null.
class TestWatch final : public ReceiverWatch {
public:
  void Watch(Fl_Widget*& slot) override { slots.insert(&slot); }
  void Release(Fl_Widget*& slot) override { slots.erase(&slot); }
  void Delete(Fl_Widget* widget) {
    for (Fl_Widget** slot : slots)
      if (*slot == widget)
        *slot = nullptr;
  }
  std::set<Fl_Widget**> slots;
};

Fl_Widget* Widget(int n) {
  return reinterpret_cast<Fl_Widget*>(0x1000 * n);
}

constexpr int Primary = 0, Clipboard = 1;

// An owner's list of targets answers the press of its time stamp, or else
// the first press of its selection.
TEST(PasteRequests, MatchesAnAnswerByTimeStampThenBySelection) {
  TestWatch watch;
  PasteRequests requests(watch);
  requests.Ask(Widget(1), Clipboard, 100, false, At(0));
  requests.Ask(Widget(2), Primary, 200, false, At(0));
  requests.Ask(Widget(3), Clipboard, 300, false, At(0));
  Fl_Widget* receiver = nullptr;
  ASSERT_TRUE(requests.Answered(300, Primary, receiver));
  EXPECT_EQ(receiver, Widget(3));
  ASSERT_TRUE(requests.Answered(999, Primary, receiver));
  EXPECT_EQ(receiver, Widget(2));
  EXPECT_FALSE(requests.Asks(Primary));
  EXPECT_FALSE(requests.Answered(999, Primary, receiver));
  EXPECT_TRUE(requests.Asks(Clipboard));
  ASSERT_TRUE(requests.Answered(999, Clipboard, receiver));
  EXPECT_EQ(receiver, Widget(1));
  EXPECT_FALSE(requests.Waiting());
  EXPECT_TRUE(watch.slots.empty());
}

TEST(PasteRequests, AWidgetDeletedMeanwhileReadsAsNone) {
  TestWatch watch;
  PasteRequests requests(watch);
  requests.Ask(Widget(1), Clipboard, 100, false, At(0));
  requests.AskAgainLater(Widget(1), Primary);
  watch.Delete(Widget(1));
  Fl_Widget* receiver = Widget(9);
  ASSERT_TRUE(requests.Answered(100, Clipboard, receiver));
  EXPECT_EQ(receiver, nullptr);
  ASSERT_TRUE(requests.AgainDue());
  EXPECT_EQ(requests.TakeAgain().receiver, nullptr);
  EXPECT_TRUE(watch.slots.empty());
}

// The presses waiting while a paste arrives are asked again, in turn, once
// it is over; one asked after it ended waits for its own answer.
TEST(PasteRequests, AsksAgainThePressesAPasteUnderWayLeftUnanswered) {
  TestWatch watch;
  PasteRequests requests(watch);
  requests.Ask(Widget(1), Clipboard, 100, false, At(0));
  requests.TransferBegan();
  requests.Ask(Widget(2), Primary, 200, true, At(10));
  requests.AskAgainLater(Widget(3), Clipboard);
  EXPECT_FALSE(requests.AgainDue());
  requests.TransferEnded();
  EXPECT_FALSE(requests.Waiting());
  ASSERT_TRUE(requests.AgainDue());
  EXPECT_EQ(requests.TakeAgain().receiver, Widget(3));
  const PasteRequests::Again second = requests.TakeAgain();
  EXPECT_EQ(second.receiver, Widget(1));
  EXPECT_EQ(second.slot, Clipboard);
  const PasteRequests::Again third = requests.TakeAgain();
  EXPECT_EQ(third.receiver, Widget(2));
  EXPECT_EQ(third.slot, Primary);
  EXPECT_FALSE(requests.AgainDue());
  requests.Ask(Widget(4), Clipboard, 400, false, At(20));
  requests.TransferEnded();
  EXPECT_TRUE(requests.Waiting());
  // A drop ends the pastes waiting for the one arriving.
  requests.AskAgainLater(Widget(5), Clipboard);
  requests.ForgetAgain();
  Fl_Widget* receiver = nullptr;
  ASSERT_TRUE(requests.Answered(400, Clipboard, receiver));
  EXPECT_FALSE(requests.AgainDue());
  EXPECT_TRUE(watch.slots.empty());
}

// A press whose owner never answers is given up after TransferStallLimit,
// counted from when nothing arrives any more: an owner busy with a paste
// may answer the next only after it.
TEST(PasteRequests, GivesUpAnUnansweredPressAfterTheStallLimit) {
  const long long stall = Ms(TransferStallLimit);
  TestWatch watch;
  PasteRequests requests(watch);
  requests.Ask(Widget(1), Clipboard, 100, false, At(0));
  requests.Ask(Widget(2), Clipboard, 200, false, At(1000));
  EXPECT_EQ(requests.GiveUpUnanswered(false, At(stall)), 0);
  EXPECT_EQ(requests.GiveUpUnanswered(false, At(stall + 1)), 1);
  EXPECT_TRUE(requests.Waiting());
  EXPECT_EQ(requests.GiveUpUnanswered(true, At(3 * stall)), 0);
  EXPECT_EQ(requests.GiveUpUnanswered(false, At(4 * stall)), 0);
  EXPECT_EQ(requests.GiveUpUnanswered(false, At(4 * stall + 1)), 1);
  EXPECT_FALSE(requests.Waiting());
  EXPECT_TRUE(watch.slots.empty());
}

} // namespace
