/*
 * A check that FLTK runs in its event loop records and hides windows beside the main one, sharing
 * `notices` with the tests from SetUp until TearDown.
 */
#include "PeerWindowTest.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>

std::vector<ShownNotice> PeerWindowTest::notices;

namespace {

Fl_Window* mainWindow = nullptr;

void CloseMessages(void* shown) {
  auto& notices = *static_cast<std::vector<ShownNotice>*>(shown);
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    // Tooltips and menus are windows too, but not notices.
    if (w == mainWindow || !w->shown() || w->tooltip_window() || w->menu_window())
      continue;
    // Its message is the longest text it shows.
    ShownNotice notice{"", FL_HELVETICA, 0};
    for (int i = 0; i < w->children(); ++i) {
      const Fl_Widget* child = w->child(i);
      if (child->label() && std::string(child->label()).size() > notice.text.size())
        notice = ShownNotice{child->label(), child->labelfont(), child->labelsize()};
    }
    notices.push_back(notice);
    w->hide();
    // One window a call: hiding it changes the list being walked, so another waits for the next
    // check.
    return;
  }
}

} // namespace

void PeerWindowTest::SetUp() {
  WindowTest::SetUp();
  mainWindow = app->mainWindow;
  // Static, so it would still hold an earlier test's notices.
  notices.clear();
  Fl::add_check(CloseMessages, &notices);
  FocusEditor();
}

void PeerWindowTest::TearDown() {
  // FLTK matches both callback and pointer, so they must equal those added.
  Fl::remove_check(CloseMessages, &notices);
  WindowTest::TearDown();
}

void PeerWindowTest::Paste() {
  Click(InEditor);
  Keys({"ctrl+End", "ctrl+v"});
}

std::size_t PeerWindowTest::Length() const {
  return static_cast<std::size_t>(app->codeBuffer->length());
}
