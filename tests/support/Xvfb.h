#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <utility>
#include <vector>

// A private Xvfb for the whole test program: started before the first test,
// DISPLAY pointed at it, stopped after the last. Register it in main() or with
// ::testing::AddGlobalTestEnvironment before RUN_ALL_TESTS.
class XvfbEnvironment : public ::testing::Environment {
public:
  void SetUp() override;
  void TearDown() override;

private:
  pid_t server_ = -1;
};

// Sends the window manager's close request (WM_DELETE_WINDOW) to window `xid`,
// as a desktop's close button does.
void SendCloseRequest(unsigned long xid);

// How many top-level windows the server shows that no window manager would
// manage (override-redirect): the menus and tooltips of the programs on the
// display.
int ShownPopupWindows();

// The pictures in the window's _NET_WM_ICON, each its width, its height and
// its ARGB pixels, read over a connection of our own as a window manager or
// task bar would; and the width and height of each.
std::vector<std::vector<unsigned long>> NetWmIcons(unsigned long xid);
std::vector<std::pair<unsigned long, unsigned long>> NetWmIconSizes(unsigned long xid);
