#include "Pixels.h"
#include "Process.h"
#include "RoundTrip.h"
#include "XInput.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <FL/Enumerations.H>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>

namespace {

// FLTK 1.4 on X11 scales its windows by the screen's Xft.dpi over 96
// (Fl_X11_Screen_Driver::desktop_scale_factor()); built with it alone.
static_assert(FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION >= 4, "FLTK 1.3 does not scale");
constexpr int ScaleAt192Dpi = 2;

std::string Cmd(const std::vector<std::string>& argv) {
  const ProcessResult r = RunProcess(argv, {}, {}, 20);
  EXPECT_EQ(r.exitStatus, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "");
  return r.output;
}

// The resources a desktop session puts on the root window, which X clients
// read when they open the display.
void SetResources(const std::string& resources) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  if (resources.empty())
    XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
  else
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
  XCloseDisplay(display);
}

struct Look {
  int width = 0;
  int height = 0;
  // Pixel rows of the editor that the typed capitals' strokes cross.
  int textRows = 0;
  // The most strokes one row of the editor crosses: all twenty stems of the
  // ten capitals where none is cut off.
  int stems = 0;
};

// Starts the program, types a row of capitals into its editor and reads the
// window back from the server as a screenshot would.
Look LookOfTheProgram() {
  Look look;
  const pid_t pid = StartProcess({VORNFLTK_EXE});
  const std::string found = Cmd({"xdotool", "search", "--sync", "--class", "VORNFLTK"});
  const std::string xid = found.substr(0, found.find('\n'));
  Cmd({"xdotool", "windowfocus", "--sync", xid});
  Cmd(TypeCommand("HHHHHHHHHH", 10));
  // Handled, and drawn before the program waits again.
  EXPECT_TRUE(WaitForEventsHandled(std::stoul(xid)));

  Display* display = XOpenDisplay(nullptr);
  const Window window = std::stoul(xid);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  look.width = attributes.width;
  look.height = attributes.height;
  XCloseDisplay(display);
  // The editor's text area in the window's pixels: FLTK's units times the
  // window's scale, inside the frame and clear of the scrollbars.
  const int scale = look.width / 300;
  for (const int strokes :
       DarkRunsPerRow(window, 8 * scale, 32 * scale, 267 * scale, 343 * scale)) {
    // Ten capitals have twenty stems on every row they cross, ten bars where
    // they cross those. The text cursor is one stroke on every row it
    // crosses, its stem or one of its bars, which are as wide as the scale
    // makes them (Fl_Text_Display::draw_cursor()): counted by their pixels,
    // those bars would pass for text at twice the size.
    look.textRows += strokes >= 10;
    look.stems = std::max(look.stems, strokes);
  }

  SendCloseRequest(window);
  EXPECT_EQ(WaitForExit(pid, 20), 0);
  return look;
}

TEST(HiDpi, At192DpiTheWindowAndItsTextAreScaled) {
  SetResources("");
  const Look at96 = LookOfTheProgram();
  EXPECT_EQ(at96.width, 300);
  EXPECT_EQ(at96.height, 400);
  ASSERT_GT(at96.textRows, 4);
  EXPECT_GE(at96.stems, 20);

  SetResources("Xft.dpi:\t192\n");
  const Look at192 = LookOfTheProgram();
  SetResources("");
  EXPECT_EQ(at192.width, 300 * ScaleAt192Dpi);
  EXPECT_EQ(at192.height, 400 * ScaleAt192Dpi);
  // The text is drawn in a font of the scaled size: about as much taller
  // (fonts are hinted for each size, so not exactly).
  EXPECT_GE(4 * at192.textRows, 3 * ScaleAt192Dpi * at96.textRows);
  EXPECT_LE(4 * at192.textRows, 5 * ScaleAt192Dpi * at96.textRows + 8);
  // And all of it is in the editor, none of the capitals cut off.
  EXPECT_GE(at192.stems, 20);
}

} // namespace
