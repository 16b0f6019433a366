#pragma once

#include <gtest/gtest.h>

#include "AppProcess.h"
#include "XInput.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Runs every test of the program against a private Xvfb and the Wine prefix
// that the suite prepared (WINE_PREFIX): the environment of each Wine process
// points there, and nothing of an earlier test keeps running in the prefix.
class WineEnvironment : public ::testing::Environment {
public:
  void SetUp() override;
  void TearDown() override;
};

// Runs a Windows program under Wine to completion; returns its exit status
// (or -1) and its output.
struct WineRun {
  int status = -1;
  std::string output;
};
WineRun RunWindows(const std::string& exe, const std::vector<std::string>& args = {},
                   double timeoutSeconds = 60);

std::string ReadXClipboard();
void OfferOnXClipboard(const std::string& text);
// CF_UNICODETEXT as a Windows program reads it, in UTF-8.
std::string ReadWindowsClipboard();

// vornfltk.exe (or another FLTK program) under Wine, found on the display by
// its title as a window manager would, and driven by real input events.
class WineApp : public AppProcess {
public:
  explicit WineApp(const std::vector<std::string>& args = {}, const std::string& exe = VORNFLTK_EXE,
                   const std::string& title = "VORN_FLTK for web-safe");

  // The editor's text, read by selecting it all and copying it, once the
  // editor has the keyboard again.
  std::string EditorText() override;
  // Under Wine the X events reach the Windows program's message queue before
  // the program handles them, so one X round trip says only that the input
  // before it is queued. Nor does a message to the window from a Windows
  // program say more: a sent or posted one, and the clipboard's
  // WM_RENDERFORMAT (FLTK's copy renders late, src/Fl_win32.cxx), is taken
  // before the input queued ahead of it. Wine answers a window manager's
  // ping (_NET_WM_PING) itself, in the program's thread, as it reads X's
  // events into the queue; and it reads them there when the program looks
  // for a message and has none queued (FLTK's loop, src/Fl_win32.cxx, drains
  // the queue each time it waits). So the window is pinged twice, the second
  // time once the first is answered: the first answer says the input is
  // queued, the second that the program has taken it all and handled it. A
  // window hidden or gone has handled the input that closed it. While the
  // program waits for another program (a paste rendered by the clipboard's
  // owner), Wine may answer earlier; what a test reads of the clipboard it
  // waits for.
  void Sync() override;
};
