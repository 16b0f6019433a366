#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "BufferText.h"
#include "Clipboard.h"
#include "Process.h"
#include "XInput.h"
#include "wMain.h"

#include <memory>
#include <string>
#include <vector>

class Fl_Text_Buffer;

// Lets FLTK handle what is pending, so the window keeps answering other X
// clients (selection requests above all) while a test waits for them. A test
// program with this fixture does so in every Run and WaitUntil.
void Pump();

// Ends a main window made by a test: the program keeps its window and buffer
// until it ends, a test that makes one window after another frees them.
void FreeWindow(std::unique_ptr<wMain>& app);

// The real main window, built and shown for each test and freed after it.
class WindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Handles every event the server has sent this process so far (a round
  // trip brings them all in), runs what FLTK runs after events, and draws.
  // After xdotool has ended, the input it made is among those events.
  void HandlePending();
  // Settle() is HandlePending(). Settle(milliseconds) lets the window handle
  // what comes for that long: only for a wait past a limit under test, with
  // the time derived from that limit.
  void Settle();
  void Settle(int milliseconds);
  // A real click at a point of the window, then handles it.
  void Click(WindowPoint at);
  // The window gets the focus, and a click puts the editor's cursor in it.
  void FocusEditor();
  // Key presses, then handles them.
  void Keys(const std::vector<std::string>& keys);
  // Typed as key presses, line breaks as Return keys as a person types them;
  // then handles them.
  void Type(const std::string& text);
  // Ctrl+V at the end of the editor's text (a press of Convert has taken the
  // focus), then waits until `length` bytes are there.
  void PasteAndWait(std::size_t length);

  std::unique_ptr<wMain> app;
  std::string xid;
};
