// A notice about a paste that inserted nothing, told by the tests' own
// stalling clipboard owner: it never holds the main window.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "Notice.h"
#include "SelectionPeers.h"
#include "WindowTest.h"
#include "XInput.h"
#include "XPeer.h"
#include "Xvfb.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <algorithm>
#include <filesystem>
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

// What a window manager reads and does with the windows on this display.
Atom AtomNamed(const char* name) {
  return XInternAtom(fl_display, name, False);
}
std::vector<Atom> AtomsOf(Window xid, const char* property) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char* data = nullptr;
  std::vector<Atom> atoms;
  if (XGetWindowProperty(fl_display, xid, AtomNamed(property), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &left, &data) == Success &&
      data && format == 32)
    atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
  if (data)
    XFree(data);
  return atoms;
}
bool Has(const std::vector<Atom>& atoms, const char* name) {
  return std::find(atoms.begin(), atoms.end(), AtomNamed(name)) != atoms.end();
}
// A window the manager has taken in: framed, and mapped.
bool Managed(Window xid) {
  Window root, parent, *children = nullptr;
  unsigned int count;
  if (!XQueryTree(fl_display, xid, &root, &parent, &children, &count))
    return false;
  if (children)
    XFree(children);
  XWindowAttributes attributes;
  return parent != root && XGetWindowAttributes(fl_display, xid, &attributes) &&
         attributes.map_state == IsViewable;
}
Window FocusedWindow() {
  Window focus;
  int revert;
  XGetInputFocus(fl_display, &focus, &revert);
  return focus;
}
struct Place {
  int x, y, w, h;
};
Place OnScreen(Fl_Window* window) {
  int x, y;
  Window child;
  XTranslateCoordinates(fl_display, fl_xid(window), DefaultRootWindow(fl_display), 0, 0, &x, &y,
                        &child);
  return {x, y, window->w(), window->h()};
}

// Under the window managers that focus every new window, a notice is handled
// as a notice of the main window, and the keys typed while it is up go on
// reaching the editor.
TEST_F(NoticeTest, WindowManagersKeepItADialogOfTheMainWindowThatLeavesItTheKeys) {
  const std::vector<std::vector<std::string>> managers = {
      {"openbox", "--sm-disable"},
      {"xfwm4", "--compositor=off", "--sm-client-disable"},
  };
  // A home and a session bus of their own (xfwm4 reads its settings over
  // the bus), so that no setting of this machine's user is read or changed.
  std::string home = std::filesystem::temp_directory_path() / "vornfltk-wm-XXXXXX";
  ASSERT_NE(mkdtemp(home.data()), nullptr);
  const Window main = fl_xid(app->mainWindow);
  for (const auto& manager : managers) {
    SCOPED_TRACE(manager.front());
    std::vector<std::string> command = {"env",
                                        "HOME=" + home,
                                        "XDG_CONFIG_HOME=" + home + "/config",
                                        "XDG_CONFIG_DIRS=" + home + "/no-defaults",
                                        "XDG_DATA_HOME=" + home + "/data",
                                        "XDG_CACHE_HOME=" + home + "/cache",
                                        "dbus-run-session",
                                        "--"};
    command.insert(command.end(), manager.begin(), manager.end());
    const pid_t pid = StartProcess(command, Output::Discarded);
    ASSERT_TRUE(WaitUntil([&] { return Managed(main); }, 30)) << "the main window is not managed";
    FocusEditor();
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == main; }, 10));
    const std::string before = BufferText(app->codeBuffer);

    Notice::Show("A notice.");
    Fl_Window* notice = Notice::Shown();
    ASSERT_NE(notice, nullptr);
    const Window xid = fl_xid(notice);
    ASSERT_TRUE(WaitUntil([&] { return Managed(xid); }, 10)) << "the notice is not managed";
    EXPECT_EQ(FocusedWindow(), main);
    Type("xyz");
    EXPECT_TRUE(WaitUntil([&] { return BufferText(app->codeBuffer) == before + "xyz"; }, 10))
        << BufferText(app->codeBuffer);

    EXPECT_EQ(AtomsOf(xid, "_NET_WM_WINDOW_TYPE"),
              std::vector<Atom>{AtomNamed("_NET_WM_WINDOW_TYPE_DIALOG")});
    // The manager keeps the state it honours in the property.
    EXPECT_TRUE(Has(AtomsOf(xid, "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"));
    Window owner = 0;
    XGetTransientForHint(fl_display, xid, &owner);
    EXPECT_EQ(owner, main);
    EXPECT_EQ(NetWmIconSizes(xid), NetWmIconSizes(main));
    const Place over = OnScreen(app->mainWindow), shown = OnScreen(notice);
    const int centreX = shown.x + shown.w / 2, centreY = shown.y + shown.h / 2;
    EXPECT_TRUE(centreX > over.x && centreX < over.x + over.w && centreY > over.y &&
                centreY < over.y + over.h)
        << shown.x << "," << shown.y << " over " << over.x << "," << over.y;

    Notice::Hide();
    // A manager leaves when another takes the display's manager selection
    // from it (ICCCM 2.8), handing its windows back; its bus goes with it.
    const Window successor =
        XCreateSimpleWindow(fl_display, DefaultRootWindow(fl_display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(fl_display, AtomNamed("WM_S0"), successor, CurrentTime);
    XFlush(fl_display);
    EXPECT_TRUE(WaitUntil([&] { return !Managed(main); }, 10));
    EXPECT_EQ(WaitForExit(pid, 10), 0);
    XSetSelectionOwner(fl_display, AtomNamed("WM_S0"), None, CurrentTime);
    XDestroyWindow(fl_display, successor);
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

} // namespace
