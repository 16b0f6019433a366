// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "Expected.h"
#include "Process.h"
#include "WindowTest.h"
#include "XInput.h"
#include "Xvfb.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Tooltip.H>
#include <FL/x.H>

#include <iterator>
#include <string>
#include <vector>

namespace {

struct Geometry {
  int x, y, w, h;
  bool operator==(const Geometry& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

Geometry Of(const Fl_Widget* w) {
  return {w->x(), w->y(), w->w(), w->h()};
}

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.x << "," << g.y << " " << g.w << "x" << g.h;
}

class MainWindowTest : public WindowTest {
protected:
  std::string Convert(const std::string& code, int item) {
    app->codeBuffer->text(code.c_str());
    app->languageChoice->value(item);
    Press();
    return BufferText(app->codeBuffer);
  }

  // As from the event loop, which sends the selection ownership to the server
  // right after the callback returns.
  void Press() {
    app->convertButton->do_callback();
    Fl::flush();
  }
};

TEST_F(MainWindowTest, OpensWithTheLanguagesAndTheWindowProperties) {
  EXPECT_EQ(app->langCount, static_cast<std::uint32_t>(ExpectedLanguageCount));
  // The items and the terminator.
  ASSERT_EQ(app->languageChoice->size(), ExpectedLanguageCount + 1);
  for (int i = 0; i < ExpectedLanguageCount; ++i)
    EXPECT_EQ(app->languageChoice->menu()[i].label(), ExpectedLanguages[i].label);
  EXPECT_EQ(app->languageChoice->value(), 0);
  EXPECT_EQ(app->languageChoice->text(), ExpectedLanguages[0].label);
  EXPECT_EQ(app->title, "VORN_FLTK for web-safe");
  EXPECT_STREQ(app->mainWindow->label(), app->title.c_str());

  // What other clients, a window manager among them, read from the server.
  EXPECT_EQ(RunOk({"xprop", "-id", xid, "WM_CLASS"}),
            "WM_CLASS(STRING) = \"VORNFLTK\", \"VORNFLTK\"\n");
  EXPECT_EQ(RunOk({"xprop", "-id", xid, "WM_NAME"}),
            "WM_NAME(STRING) = \"VORN_FLTK for web-safe\"\n");
  const std::string hints = RunOk({"xprop", "-id", xid, "WM_NORMAL_HINTS"});
  EXPECT_NE(hints.find("program specified minimum size: 300 by 400"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
  using Sizes = std::vector<std::pair<unsigned long, unsigned long>>;
  EXPECT_EQ(NetWmIconSizes(fl_xid(app->mainWindow)),
            (Sizes{{256, 256}, {48, 48}, {32, 32}, {24, 24}, {16, 16}}));
}

TEST_F(MainWindowTest, EachItemFindsTheClassNameOfItsIndex) {
  for (int i = 0; i < ExpectedLanguageCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(app->ClassNameAt(i), ExpectedLanguages[i].className);
    app->languageChoice->value(i);
    EXPECT_EQ(app->languageChoice->text(), ExpectedLanguages[i].label);
  }
  EXPECT_STREQ(app->ClassNameAt(-1), "");
  EXPECT_STREQ(app->ClassNameAt(ExpectedLanguageCount), "");
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowWhenItGrows) {
  Fl_Group* topBar = app->convertButton->parent()->parent();
  Fl_Group* editorFrame = app->codeEditor->parent();
  EXPECT_EQ(Of(app->mainWindow).w, 300);
  EXPECT_EQ(Of(app->mainWindow).h, 400);
  EXPECT_EQ(Of(topBar), (Geometry{0, 0, 300, 30}));
  EXPECT_EQ(Of(app->convertButton), (Geometry{5, 5, 80, 20}));
  EXPECT_EQ(Of(app->languageChoice), (Geometry{175, 5, 120, 20}));
  EXPECT_EQ(Of(editorFrame), (Geometry{5, 30, 290, 365}));
  EXPECT_EQ(Of(app->codeEditor), (Geometry{5, 30, 290, 365}));
  EXPECT_EQ(topBar->resizable(), topBar->child(1));
  EXPECT_EQ(app->mainWindow->resizable(), editorFrame);

  app->mainWindow->size(600, 700);
  Fl::flush();
  EXPECT_EQ(Of(topBar), (Geometry{0, 0, 600, 30}));
  EXPECT_EQ(Of(app->convertButton), (Geometry{5, 5, 80, 20}));
  const Geometry choice = Of(app->languageChoice);
  EXPECT_GT(choice.w, 120);
  EXPECT_GT(choice.x, 175);
  EXPECT_LE(choice.x + choice.w, 600);
  EXPECT_EQ(choice.y, 5);
  EXPECT_EQ(choice.h, 20);
  EXPECT_EQ(Of(app->codeEditor), (Geometry{5, 30, 590, 665}));

  // The server sees the new size too.
  const std::string info = RunOk({"xwininfo", "-id", xid});
  EXPECT_NE(info.find("Width: 600"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 700"), std::string::npos) << info;
}

TEST_F(MainWindowTest, ConvertShowsTheFragmentAndPutsItOnTheClipboard) {
  std::vector<ConvertCase> cases(std::begin(ConvertCases), std::end(ConvertCases));
  // Markup under every item, each with its own class.
  for (int item = 0; item < ExpectedLanguageCount; ++item)
    cases.push_back({"a<b & c>d; // e", item});
  for (const ConvertCase& c : cases) {
    const std::string code(c.code);
    SCOPED_TRACE(code + " under item " + std::to_string(c.item));
    const std::string expected = ExpectedFragment(code, std::string(ExpectedClassName(c.item)));
    EXPECT_EQ(Convert(code, c.item), expected);
    EXPECT_EQ(ReadClipboard(), expected);
  }
}

TEST_F(MainWindowTest, EmptyEditorLeavesTheClipboardAlone) {
  RunOk({"xclip", "-i", "-selection", "clipboard"}, "owned by another program");
  EXPECT_EQ(Convert("", 0), "");
  EXPECT_EQ(ReadClipboard(), "owned by another program");
}

TEST_F(MainWindowTest, SecondPressEscapesTheFirstResultAndUndoRestoresTheCode) {
  const std::string first = Convert("a<b", 0);
  Press();
  const std::string second = BufferText(app->codeBuffer);
  EXPECT_EQ(first, ExpectedFragment("a<b", "cpp"));
  EXPECT_EQ(second, ExpectedFragment(first, "cpp"));
  EXPECT_EQ(ReadClipboard(), second);

  // Each press is one undo step, so undo brings back what was there before it.
  int cursor = 0;
  ASSERT_TRUE(app->codeBuffer->undo(&cursor));
  EXPECT_EQ(BufferText(app->codeBuffer), first);
}

// The drop-down, opened and an item picked with real input, changes the
// language and converts nothing; a click on Convert then converts with it.
TEST_F(MainWindowTest, OnlyTheConvertButtonConverts) {
  app->codeBuffer->text("a<b");
  OfferOnClipboard("owned by another program");
  const int item = ExpectedLanguageIndex("bash");
  ASSERT_GT(item, 0);
  // One xdotool run clicks and picks: the open menu holds the window in its
  // own loop, which handles the keys while this process waits for xdotool.
  std::vector<std::string> pick = ClickCommand(xid, OnLanguage);
  pick.insert(pick.end(), {"key", "--delay", "30"});
  pick.insert(pick.end(), static_cast<std::size_t>(item), "Down");
  pick.push_back("Return");
  RunOk(pick);
  EXPECT_TRUE(WaitUntil([&] { return app->languageChoice->value() == item; }, 20));
  Fl::flush();
  EXPECT_EQ(BufferText(app->codeBuffer), "a<b");
  EXPECT_EQ(ReadClipboard(), "owned by another program");

  Click(OnConvert);
  const std::string expected = ExpectedFragment("a<b", std::string(ExpectedClassName(item)));
  EXPECT_EQ(BufferText(app->codeBuffer), expected);
  EXPECT_EQ(ReadClipboard(), expected);
}

// Each control's tooltip is the text written down for it, and names every
// language that Highlight.js's default bundle lacks; hovering shows it.
TEST_F(MainWindowTest, HoveringShowsTooltipsThatExplainTheControls) {
  ASSERT_NE(app->convertButton->tooltip(), nullptr);
  ASSERT_NE(app->languageChoice->tooltip(), nullptr);
  EXPECT_EQ(std::string(app->convertButton->tooltip()), ExpectedConvertTooltip);
  const std::string language = app->languageChoice->tooltip();
  EXPECT_EQ(language, ExpectedLanguageTooltip);
  for (const ExpectedLanguage& lang : ExpectedLanguages) {
    if (!lang.inDefaultBundle) {
      EXPECT_NE(language.find(lang.hljsName), std::string::npos) << lang.hljsName;
    }
  }

  // The pointer really rests on each control, and the server maps the tip.
  for (Fl_Widget* control : {static_cast<Fl_Widget*>(app->convertButton),
                             static_cast<Fl_Widget*>(app->languageChoice)}) {
    SCOPED_TRACE(control->tooltip());
    RunOk(MoveCommand(xid, {control->x() + control->w() / 2, control->y() + control->h() / 2}));
    Fl_Window* tip = nullptr;
    for (int i = 0; i < 500 && !tip; ++i) {
      Fl::wait(0.01);
      for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w->tooltip_window() && w->visible() && Fl_Tooltip::current() == control)
          tip = w;
    }
    ASSERT_NE(tip, nullptr);
    Fl::flush();
    const std::string info = RunOk({"xwininfo", "-id", std::to_string(fl_xid(tip))});
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
  }
}

} // namespace
