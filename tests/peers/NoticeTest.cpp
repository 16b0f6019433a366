// A notice about a paste that inserted nothing, told by the tests' own
// stalling clipboard owner: it never holds the main window.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "SelectionPeers.h"
#include "WindowTest.h"
#include "XInput.h"
#include "XPeer.h"
#include "Xvfb.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <string>
#include <vector>

namespace {

class NoticeTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    FocusEditor();
  }

  // The windows shown beside the main one, tooltips and menus aside.
  std::vector<Fl_Window*> Notices() {
    std::vector<Fl_Window*> shown;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
      if (w != app->mainWindow && w->shown() && !w->tooltip_window() && !w->menu_window())
        shown.push_back(w);
    return shown;
  }
  // The longest text a window shows: its message.
  static std::string TextOf(const Fl_Window* w) {
    std::string text;
    for (int i = 0; i < w->children(); ++i)
      if (const char* label = w->child(i)->label();
          label && std::string(label).size() > text.size())
        text = label;
    return text;
  }
  // A paste from an owner that stalls after `pieces` pieces of 60,000 bytes.
  void StalledPaste(XPeer& owner) {
    ASSERT_EQ(owner.NextLine(), "ready");
    Click(InEditor);
    Keys({"ctrl+End", "ctrl+v"});
    ASSERT_EQ(owner.NextLine(), "stalled");
  }
  static Plan Stalling(int pieces) {
    Plan plan;
    plan.offers = {{"UTF8_STRING", "", 1'000'000}};
    plan.pieceSize = 60'000;
    plan.fault = Fault::Stall;
    plan.piecesBeforeFault = pieces;
    return plan;
  }
};

TEST_F(NoticeTest, WhileUpTheWindowTakesPastesANewerOneReplacesItAndCloseEndsBoth) {
  XPeer first([](Display* d) { OwnClipboard(d, Stalling(5)); });
  StalledPaste(first);
  ASSERT_TRUE(WaitUntil([&] { return !Notices().empty(); }, 20)) << "no notice";
  ASSERT_EQ(Notices().size(), 1u);
  Fl_Window* notice = Notices().front();
  EXPECT_NE(TextOf(notice).find("stopped arriving after 300000 bytes"), std::string::npos)
      << TextOf(notice);
  // What a window manager reads as its title.
  Fl::flush();
  EXPECT_EQ(RunOk({"xprop", "-id", std::to_string(fl_xid(notice)), "WM_NAME"}),
            "WM_NAME(STRING) = \"VORN_FLTK for web-safe\"\n");

  // The next paste lands while the notice is up.
  OfferOnClipboard("NEXT<paste>");
  Click(InEditor);
  Keys({"ctrl+End", "ctrl+v"});
  EXPECT_TRUE(WaitUntil([&] { return BufferText(app->codeBuffer) == "NEXT<paste>"; }, 20))
      << BufferText(app->codeBuffer);
  EXPECT_EQ(Notices().size(), 1u);

  // A newer notice takes the place of the one up.
  XPeer second([](Display* d) { OwnClipboard(d, Stalling(3)); });
  StalledPaste(second);
  EXPECT_TRUE(
      WaitUntil([&] { return TextOf(notice).find("after 180000 bytes") != std::string::npos; }, 20))
      << TextOf(notice);
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(BufferText(app->codeBuffer), "NEXT<paste>");

  // The window manager's close of the main window takes the notice with it,
  // so nothing keeps the program running.
  SendCloseRequest(fl_xid(app->mainWindow));
  EXPECT_TRUE(WaitUntil([&] { return !app->mainWindow->shown(); }, 10));
  EXPECT_TRUE(Notices().empty());
  EXPECT_EQ(Fl::first_window(), nullptr);
}

// OK, Return, Escape and the window manager's close each dismiss a notice.
TEST_F(NoticeTest, IsDismissedByOkReturnEscapeOrClose) {
  struct Case {
    const char* name;
    void (*dismiss)(Fl_Window* notice);
  };
  const Case cases[] = {
      {"Return",
       [](Fl_Window* notice) {
         RunOk({"xdotool", "windowfocus", "--sync", std::to_string(fl_xid(notice))});
         SendKeys({"Return"}, 0);
       }},
      {"Escape",
       [](Fl_Window* notice) {
         RunOk({"xdotool", "windowfocus", "--sync", std::to_string(fl_xid(notice))});
         SendKeys({"Escape"}, 0);
       }},
      {"a click on OK",
       [](Fl_Window* notice) {
         const Fl_Widget* ok = notice->child(notice->children() - 1);
         RunOk(ClickCommand(std::to_string(fl_xid(notice)),
                            {ok->x() + ok->w() / 2, ok->y() + ok->h() / 2}));
       }},
      {"the window manager's close", [](Fl_Window* notice) { SendCloseRequest(fl_xid(notice)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XPeer owner([](Display* d) { OwnClipboard(d, Stalling(2)); });
    StalledPaste(owner);
    ASSERT_TRUE(WaitUntil([&] { return !Notices().empty(); }, 20)) << "no notice";
    HandlePending();
    c.dismiss(Notices().front());
    EXPECT_TRUE(WaitUntil([&] { return Notices().empty(); }, 10));
    EXPECT_TRUE(app->mainWindow->shown());
  }
}

} // namespace
