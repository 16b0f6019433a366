#include "SharedBehaviour.h"

#include "Clipboard.h"
#include "Expected.h"
#include "Process.h"
#include "XInput.h"
#include "Xvfb.h"

#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

const std::string Title = "WM_NAME(STRING) = \"VORN_FLTK for web-safe\"\n";

// The text with each line break as a program of the platform reads it.
std::string WithLineBreaks(const Platform& platform, const std::string& text) {
  std::string out;
  for (char c : text)
    if (c == '\n')
      out += platform.ownLineBreak;
    else
      out += c;
  return out;
}

// Expects `expected` on the clipboard, as other X clients and the platform's
// own programs read it.
void ExpectCopied(const Platform& platform, const std::string& expected) {
  EXPECT_EQ(platform.readCopied(expected), expected);
  if (platform.readOwnClipboard) {
    EXPECT_EQ(platform.readOwnClipboard(), WithLineBreaks(platform, expected));
  }
}

void CloseRequestEndsTheProgramWithStatusZero(const Platform& platform) {
  const auto app = platform.start({});
  EXPECT_EQ(RunOk({"xprop", "-id", app->xid, "WM_NAME"}), Title);
  EXPECT_EQ(app->Close(), 0);
}

// The toolkit's own options on either platform, and what a Windows user or
// installer passes: none changes the window.
void ArgumentsChangeNothing(const Platform& platform) {
  const auto app = platform.start({"-geometry", "640x480+50+60", "-iconic", "-bg", "red", "-title",
                                   "Other", "-name", "other", "-scheme", "plastic", "-display",
                                   ":12345", "/S", "C:\\x.txt"});
  const std::string info = app->Info();
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 300"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 400"), std::string::npos) << info;
  EXPECT_EQ(RunOk({"xprop", "-id", app->xid, "WM_NAME"}), Title);
  if (!platform.wmClass.empty()) {
    EXPECT_EQ(RunOk({"xprop", "-id", app->xid, "WM_CLASS"}), platform.wmClass);
  }
  EXPECT_EQ(app->Close(), 0);
}

// No click first: the editor has the keyboard from the start. Escape pressed
// out of habit then closes nothing.
void FirstCtrlVAfterStartLandsInTheEditorAndAltCConverts(const Platform& platform) {
  const std::string expected = "<pre><code class=\"cpp\">first &lt;paste&gt;\n</code></pre>\n";
  OfferForOnePaste offer("first <paste>");
  const auto app = platform.start({});
  app->Keys({"ctrl+v"});
  ASSERT_TRUE(offer.Taken());
  app->Sync();
  app->Keys({"alt+c"});
  ExpectCopied(platform, expected);
  app->Keys({"Escape"});
  EXPECT_EQ(app->EditorText(), expected);
  if (platform.closeKeys.empty()) {
    EXPECT_EQ(app->Close(), 0);
  } else {
    app->Keys(platform.closeKeys);
    EXPECT_EQ(app->WaitForExitStatus(), 0);
  }
}

// Escape is pressed by reflex: to close the drop-down or a tooltip, or for no
// reason at all. None of these may end the program or touch the editor.
void EscapeLeavesTheWindowOpenWithItsText(const Platform& platform) {
  struct Case {
    const char* name;
    std::function<void(AppProcess&)> before; // what is open when Escape is pressed
  };
  const Case cases[] = {
      {"in the editor", [](AppProcess&) {}},
      {"in the open drop-down", [](AppProcess& app) { app.Click(OnLanguage); }},
      {"over the Convert button's tooltip",
       [](AppProcess& app) {
         RunOk(MoveCommand(app.xid, OnConvert));
         ASSERT_TRUE(WaitUntil([] { return ShownPopupWindows() == 1; })) << "no tooltip";
       }},
  };
  const auto app = platform.start({});
  app->Keys({"k", "e", "p", "t", "space", "less", "x", "greater"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before(*app);
    app->Keys({"Escape"});
    EXPECT_EQ(waitpid(app->pid, nullptr, WNOHANG), 0) << "the program ended";
    EXPECT_NE(app->Info().find("Map State: IsViewable"), std::string::npos);
    app->Click(InEditor);
    EXPECT_EQ(app->EditorText(), "kept <x>");
    app->Keys({"ctrl+End"});
  }
  EXPECT_EQ(app->Close(), 0);
}

// Each item of the editor's menu, picked by its underlined letter, does what
// its key does: one program for each.
struct MenuCase {
  const char* name;
  std::function<void(AppProcess&)> steps;
  std::string clipboard; // what another program reads afterwards
  std::string text;      // what the editor holds then
};

const MenuCase MenuCases[] = {
    {"MenuSelectAllThenCopy",
     [](AppProcess& app) {
       app.Keys({"o", "n", "e", "space", "less", "t", "w", "o", "greater"});
       app.PickFromEditorMenu("a");
       app.PickFromEditorMenu("c");
     },
     "one <two>", "one <two>"},
    {"MenuCut",
     [](AppProcess& app) {
       app.Keys({"c", "u", "t", "shift+Left"});
       app.PickFromEditorMenu("t");
     },
     "t", "cu"},
    {"MenuPasteAtTheCursor",
     [](AppProcess& app) {
       OfferOnClipboard("pasted <p>");
       app.Keys({"a", "b", "Left"});
       app.PickFromEditorMenu("p");
     },
     "pasted <p>", "apasted <p>b"},
    {"MenuPasteOverTheSelection",
     [](AppProcess& app) {
       app.Keys({"a", "less", "b"});
       OfferOnClipboard("pasted <p>");
       app.Keys({"ctrl+a"});
       app.PickFromEditorMenu("p");
     },
     "pasted <p>", "pasted <p>"},
    {"MenuDeleteOfTheSelection",
     [](AppProcess& app) {
       OfferOnClipboard("kept");
       app.Keys({"a", "b", "c", "shift+Left", "shift+Left"});
       app.PickFromEditorMenu("d");
     },
     "kept", "a"},
    {"MenuUndoOfAConvertByItsShortcut",
     [](AppProcess& app) {
       app.Keys({"a", "less", "b", "alt+c"});
       app.PickFromEditorMenu("u");
     },
     ExpectedFragment("a<b"), "a<b"},
    {"MenuUndoOfAConvertByAClick",
     [](AppProcess& app) {
       app.Keys({"a", "less", "b"});
       app.PressConvert();
       app.PickFromEditorMenu("u");
     },
     ExpectedFragment("a<b"), "a<b"},
    {"MenuUndoOfADelete",
     [](AppProcess& app) {
       OfferOnClipboard("kept");
       app.Keys({"a", "b", "c", "shift+Left", "Delete"});
       app.PickFromEditorMenu("u");
     },
     "kept", "abc"},
};

void RunMenuCase(const Platform& platform, const MenuCase& c) {
  const auto app = platform.start({});
  c.steps(*app);
  EXPECT_EQ(platform.readCopied(c.clipboard), c.clipboard);
  EXPECT_EQ(app->EditorText(), c.text);
  EXPECT_EQ(app->Close(), 0);
}

void TheMenuKeyAndShiftF10OpenTheEditorsMenu(const Platform& platform) {
  const auto app = platform.start({});
  app->Keys({"k", "b"});
  // F10 by its code: where the keyboard map gives the function keys a plain
  // level under Alt too, xdotool would hold Alt with Shift (XInput.h).
  for (const std::string& key : {std::string("Menu"), "shift+" + KeyByCode("F10")}) {
    SCOPED_TRACE(key);
    OfferOnClipboard("before");
    app->Keys({"ctrl+End", key});
    app->Keys({"a"});
    app->Keys({key});
    app->Keys({"c"});
    EXPECT_EQ(platform.readCopied("kb"), "kb");
  }
  // Escape closes the menu and nothing else.
  app->Keys({"Menu"});
  app->Keys({"Escape"});
  app->Keys({"ctrl+End", "z"});
  EXPECT_EQ(app->EditorText(), "kbz");
  EXPECT_EQ(app->Close(), 0);
}

// A right press over the text, or below it, leaves the selection for the
// menu to act on, where a left press would drop it.
void TheRightPressKeepsTheSelection(const Platform& platform) {
  const auto app = platform.start({});
  app->Keys({"k", "e", "e", "p", "space", "a", "l", "l"});
  for (const WindowPoint at : {OnFirstRow, InEditor}) {
    OfferOnClipboard("before");
    app->Keys({"ctrl+a"});
    app->PickFromEditorMenu("c", at);
    EXPECT_EQ(platform.readCopied("keep all"), "keep all");
  }
  EXPECT_EQ(app->Close(), 0);
}

// Greyed items cannot be picked: their letters do nothing.
void GreyedItemsDoNothing(const Platform& platform) {
  const auto app = platform.start({});
  OfferOnClipboard("before");
  app->Keys({"t", "e", "x", "t"});
  for (const char* letter : {"t", "c", "d"}) {
    SCOPED_TRACE(letter);
    app->PickFromEditorMenu(letter);
    app->Keys({"Escape"});
    EXPECT_EQ(platform.readCopied("before"), "before");
  }
  EXPECT_EQ(app->EditorText(), "text");
  EXPECT_EQ(app->Close(), 0);
}

// Every drop-down item, each with a code pasted from another program, picked
// and converted with the mouse; Alt+C, the button's shortcut, then converts
// the result again.
void ConvertThroughClicksPutsTheFragmentOnTheClipboard(const Platform& platform) {
  const auto app = platform.start({});
  std::string last;
  std::string lastClass;
  for (const ConvertCase& c : ConvertCases) {
    if (c.item < 0)
      continue;
    const std::string code(c.code);
    SCOPED_TRACE(code);
    lastClass = ExpectedClassName(c.item);
    last = ExpectedFragment(code, lastClass);
    app->PasteCode(code);
    app->ChooseItem(c.item);
    app->PressConvert();
    ExpectCopied(platform, last);
  }
  app->Keys({"alt+c"});
  ExpectCopied(platform, ExpectedFragment(last, lastClass));
  EXPECT_EQ(app->Close(), 0);
}

} // namespace

std::vector<SharedCase> SharedCases() {
  std::vector<SharedCase> cases = {
      {"CloseRequestEndsTheProgramWithStatusZero", CloseRequestEndsTheProgramWithStatusZero},
      {"ArgumentsChangeNothing", ArgumentsChangeNothing},
      {"FirstCtrlVAfterStartLandsInTheEditorAndAltCConverts",
       FirstCtrlVAfterStartLandsInTheEditorAndAltCConverts},
      {"EscapeLeavesTheWindowOpenWithItsText", EscapeLeavesTheWindowOpenWithItsText},
      {"TheMenuKeyAndShiftF10OpenTheEditorsMenu", TheMenuKeyAndShiftF10OpenTheEditorsMenu},
      {"TheRightPressKeepsTheSelection", TheRightPressKeepsTheSelection},
      {"GreyedItemsDoNothing", GreyedItemsDoNothing},
      {"ConvertThroughClicksPutsTheFragmentOnTheClipboard",
       ConvertThroughClicksPutsTheFragmentOnTheClipboard},
  };
  for (const MenuCase& c : MenuCases)
    cases.push_back({c.name, [&c](const Platform& platform) { RunMenuCase(platform, c); }});
  return cases;
}

std::string SharedCaseName(const ::testing::TestParamInfo<SharedCase>& info) {
  return info.param.name;
}

TEST_P(SharedBehaviour, Case) {
  GetParam().run(ThisPlatform());
}
