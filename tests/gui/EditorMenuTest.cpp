// The editor's context menu: opened by real right-clicks and keys in the
// program's own process, its items picked by their underlined letters, and
// the clipboard read back by another program.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "App.h"
#include "CodeEditor.h"
#include "EditorMenu.h"
#include "Expected.h"
#include "SampleCode.h"
#include "WindowTest.h"
#include "XInput.h"
#include "Xvfb.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>
#include <vector>

namespace {

// Opens the menu with a real right-click and picks an item by its letter.
void Pick(App& app, const std::string& letter, WindowPoint at = InEditor) {
  app.Click(at, 3);
  app.Keys({letter});
}

TEST(EditorMenu, EachItemDoesWhatItsKeyDoes) {
  struct Case {
    const char* name;
    std::function<void(App&)> steps;
    std::string clipboard; // what another program reads afterwards
    std::string text;      // what the editor holds then
  };
  const Case cases[] = {
      {"Select All, then Copy",
       [](App& app) {
         app.Keys({"o", "n", "e", "space", "less", "t", "w", "o", "greater"});
         Pick(app, "a");
         Pick(app, "c");
       },
       "one <two>", "one <two>"},
      {"Cut",
       [](App& app) {
         app.Keys({"c", "u", "t", "shift+Left"});
         Pick(app, "t");
       },
       "t", "cu"},
      {"Paste at the cursor",
       [](App& app) {
         OfferOnClipboard("pasted <p>");
         app.Keys({"a", "b", "Left"});
         Pick(app, "p");
       },
       "pasted <p>", "apasted <p>b"},
      {"Delete of the selection",
       [](App& app) {
         OfferOnClipboard("kept");
         app.Keys({"a", "b", "c", "shift+Left", "shift+Left"});
         Pick(app, "d");
       },
       "kept", "a"},
      {"Undo of a Convert",
       [](App& app) {
         app.Keys({"a", "less", "b", "alt+c"});
         Pick(app, "u");
       },
       ExpectedFragment("a<b"), "a<b"},
      {"Undo of a Delete",
       [](App& app) {
         OfferOnClipboard("kept");
         app.Keys({"a", "b", "c", "shift+Left", "Delete"});
         Pick(app, "u");
       },
       "kept", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    c.steps(app);
    EXPECT_EQ(ReadClipboard(), c.clipboard);
    EXPECT_EQ(app.EditorText(), c.text);
    EXPECT_EQ(app.Close(), 0);
  }
}

// A right press over the text, or below it, leaves the selection for the
// menu to act on, where a left press would drop it.
TEST(EditorMenu, TheRightPressKeepsTheSelection) {
  App app;
  app.Keys({"k", "e", "e", "p", "space", "a", "l", "l"});
  for (const WindowPoint at : {OnFirstRow, InEditor}) {
    OfferOnClipboard("before");
    app.Keys({"ctrl+a"});
    Pick(app, "c", at);
    EXPECT_EQ(ReadClipboard(), "keep all");
  }
  EXPECT_EQ(app.Close(), 0);
}

TEST(EditorMenu, TheMenuKeyAndShiftF10OpenIt) {
  App app;
  app.Keys({"k", "b"});
  for (const std::string& key : {std::string("Menu"), "shift+" + KeyByCode("F10")}) {
    SCOPED_TRACE(key);
    OfferOnClipboard("before");
    app.Keys({"ctrl+End", key});
    app.Keys({"a"});
    app.Keys({key});
    app.Keys({"c"});
    EXPECT_EQ(ReadClipboard(), "kb");
  }
  // Escape closes the menu and nothing else.
  app.Keys({"Menu"});
  app.Keys({"Escape"});
  app.Keys({"ctrl+End", "z"});
  EXPECT_EQ(app.EditorText(), "kbz");
  EXPECT_EQ(app.Close(), 0);
}

// Greyed items cannot be picked: their letters do nothing.
TEST(EditorMenu, GreyedItemsDoNothing) {
  App app;
  OfferOnClipboard("before");
  app.Keys({"t", "e", "x", "t"});
  for (const char* letter : {"t", "c", "d"}) {
    SCOPED_TRACE(letter);
    Pick(app, letter);
    app.Keys({"Escape"});
    EXPECT_EQ(ReadClipboard(), "before");
  }
  EXPECT_EQ(app.EditorText(), "text");
  EXPECT_EQ(app.Close(), 0);
}

// The window manager's close, asked for while a menu is open, ends the
// program once the menu has gone, however it went.
TEST(EditorMenu, ACloseRequestWhileAMenuIsOpenEndsTheProgramOnceItIsGone) {
  struct Case {
    const char* name;
    std::function<void(App&)> open;
    std::string away; // the key that closes the menu
  };
  const Case cases[] = {
      {"the editor's menu, closed with Escape", [](App& app) { app.Click(InEditor, 3); }, "Escape"},
      {"the editor's menu, an item picked", [](App& app) { app.Keys({"Menu"}); }, "a"},
      {"the language drop-down, closed with Escape", [](App& app) { app.Click(OnLanguage); },
       "Escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.Keys({"o", "w", "n", "ctrl+a", "ctrl+c"});
    c.open(app);
    SendCloseRequest(std::stoul(app.xid));
    // X hands a client its events in order: once another program has read
    // the clipboard the window owns, the window has had the close request.
    EXPECT_EQ(ReadClipboard(), "own");
    SendKeys({c.away}, 0);
    EXPECT_EQ(app.WaitForExitStatus(), 0);
  }
}

class EditorMenuItems : public WindowTest {
protected:
  // Each item's label, and whether it can be picked.
  std::vector<std::pair<std::string, bool>> Offered() {
    CodeEditor& editor = static_cast<CodeEditor&>(*app->codeEditor);
    std::vector<std::pair<std::string, bool>> items;
    for (const Fl_Menu_Item& item : EditorMenu::ItemsFor(editor, editor.CanUndo()))
      if (item.label())
        items.emplace_back(item.label(), item.active() != 0);
    return items;
  }
};

TEST_F(EditorMenuItems, AreInTheUsualOrderWithTheirKeysInTheLabelFont) {
  CodeEditor& editor = static_cast<CodeEditor&>(*app->codeEditor);
  const EditorMenu::Items items = EditorMenu::ItemsFor(editor, false);
  struct Expected {
    const char* label;
    int shortcut;
    bool divider;
  };
  const Expected expected[] = {
      {"&Undo", FL_CTRL + 'z', true},  {"Cu&t", FL_CTRL + 'x', false},
      {"&Copy", FL_CTRL + 'c', false}, {"&Paste", FL_CTRL + 'v', false},
      {"&Delete", FL_Delete, true},    {"Select &All", FL_CTRL + 'a', false},
  };
  ASSERT_EQ(items.size(), std::size(expected) + 1);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_STREQ(items[i].label(), expected[i].label);
    EXPECT_EQ(items[i].shortcut(), expected[i].shortcut);
    EXPECT_EQ((items[i].flags & FL_MENU_DIVIDER) != 0, expected[i].divider);
    EXPECT_EQ(items[i].labelfont(), FL_FREE_FONT);
    EXPECT_EQ(items[i].labelsize(), 11);
  }
  EXPECT_EQ(items.back().label(), nullptr);
}

// More than the display carries in one piece, through the menu of the window
// in this process: one xdotool run clicks and picks, while the window answers.
TEST_F(EditorMenuItems, PasteOfSeveralMegabytesArrivesWholeAsCtrlVs) {
  const std::string code = CodeOfSize(3'000'000);
  OfferOnClipboard(code);
  RunOk({"xdotool", "windowfocus", "--sync", xid});
  // The menu's own loop runs inside the click's handling, until the key that
  // picks comes: it is sent once the menu is up.
  static pid_t keyPress;
  keyPress = -1;
  const auto pressOnceTheMenuIsUp = [](void*) {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
      if (w->menu_window() && w->shown() && keyPress < 0)
        keyPress = StartProcess(KeysCommand({"p"}, 0));
  };
  Fl::add_check(pressOnceTheMenuIsUp);
  RunOk(ClickCommand(xid, InEditor, 3));
  Fl::remove_check(pressOnceTheMenuIsUp);
  ASSERT_GT(keyPress, 0) << "no menu";
  EXPECT_EQ(WaitForExit(keyPress, 30), 0);
  WaitUntil([&] { return static_cast<std::size_t>(app->codeBuffer->length()) >= code.size(); }, 60);
  EXPECT_EQ(static_cast<std::size_t>(app->codeBuffer->length()), code.size());
  EXPECT_TRUE(BufferText(app->codeBuffer) == code);
}

TEST_F(EditorMenuItems, AreGreyedWhenTheyHaveNothingToActOn) {
  using Items = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(Offered(), (Items{{"&Undo", false},
                              {"Cu&t", false},
                              {"&Copy", false},
                              {"&Paste", true},
                              {"&Delete", false},
                              {"Select &All", false}}));
  app->codeBuffer->insert(0, "typed");
  EXPECT_EQ(Offered(), (Items{{"&Undo", true},
                              {"Cu&t", false},
                              {"&Copy", false},
                              {"&Paste", true},
                              {"&Delete", false},
                              {"Select &All", true}}));
  app->codeBuffer->select(1, 3);
  EXPECT_EQ(Offered(), (Items{{"&Undo", true},
                              {"Cu&t", true},
                              {"&Copy", true},
                              {"&Paste", true},
                              {"&Delete", true},
                              {"Select &All", true}}));
}

} // namespace
