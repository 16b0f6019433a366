#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "XInput.h"
#include "wMain.h"

#include <memory>
#include <string>
#include <vector>

class Fl_Text_Buffer;

// Lets FLTK handle what is pending, so the window keeps answering other X
// clients (selection requests above all) while a test waits for them.
void Pump();

// Runs an X client to completion while the window keeps answering, expects
// it to succeed, and returns what it printed.
std::string X(const std::vector<std::string>& argv, const std::string& input = {},
              double timeoutSeconds = 120);

void OfferOnClipboard(const std::string& text);
std::string ReadClipboard();
std::string BufferText(Fl_Text_Buffer* buffer);

// The real main window, built and shown for each test and freed after it.
class WindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Lets the window handle what comes for `milliseconds`, then draws.
  void Settle(int milliseconds = 200);
  // A real click at a point of the window, then settles.
  void Click(WindowPoint at);

  std::unique_ptr<wMain> app;
  std::string xid;
};
