#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "WindowTest.h"

#include <FL/Enumerations.H>

#include <cstddef>
#include <string>
#include <vector>

// A notice the program shows, as the user sees it.
struct ShownNotice {
  std::string text;
  Fl_Font font;
  Fl_Fontsize size;
};

// The real main window against the tests' own peers. Inside every wait, a
// window the program shows beside the main one is read into `notices` and
// closed, as a user who reads it would.
class PeerWindowTest : public WindowTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // Ctrl+V at the end of the editor's text.
  void Paste();
  std::size_t Length() const;

  static std::vector<ShownNotice> notices;
};
