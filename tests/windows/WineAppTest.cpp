#include "WineApp.h"
#include "Expected.h"
#include "Pixels.h"
#include "Process.h"
#include "SharedBehaviour.h"
#include "Xvfb.h"

#include <FL/Fl_PNG_Image.H>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A Windows program reads line breaks as CR LF.
const char* const CrLf = "\r\n";
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += CrLf;
    else
      out += c;
  }
  return out;
}

} // namespace

// Wine as the shared cases meet it. Its clipboard bridge takes X's clipboard
// for a Windows program's copy in a thread of its own, after the copy: a
// read waits until it gives what the copy put there. Windows has a clipboard
// of its own, where its programs read CR LF. Wine names the window's class
// after the executable. Windows itself turns Alt+F4 into a close
// (DefWindowProc's WM_SYSKEYDOWN), with no window manager.
const Platform& ThisPlatform() {
  static const Platform wine = {
      [](const std::vector<std::string>& args) { return std::make_unique<WineApp>(args); },
      [](const std::string& expected) {
        std::string read;
        WaitUntil([&] { return (read = ReadXClipboard()) == expected; });
        return read;
      },
      ReadWindowsClipboard,
      CrLf,
      "",
      {"alt+F4"},
  };
  return wine;
}

INSTANTIATE_TEST_SUITE_P(WineApp, SharedBehaviour, ::testing::ValuesIn(SharedCases()),
                         SharedCaseName);

namespace {

std::multimap<std::string, std::string> ProbeWindow(const std::vector<std::string>& args = {}) {
  const WineRun run = RunWindows(WINDOW_PROBE_EXE, args);
  EXPECT_EQ(run.status, 0) << run.output;
  std::multimap<std::string, std::string> values;
  std::size_t start = 0;
  for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = run.output.substr(start, end - start);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos)
      values.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return values;
}

std::string One(const std::multimap<std::string, std::string>& values, const std::string& key) {
  const auto found = values.find(key);
  return found == values.end() ? "(none)" : found->second;
}

TEST(WineApp, WindowHasItsTitleSizeMinimumIconAndWidgets) {
  const auto values = ProbeWindow();
  EXPECT_EQ(One(values, "title"), "VORN_FLTK for web-safe");
  EXPECT_EQ(One(values, "client"), "300x400");
  EXPECT_EQ(One(values, "minimum"), "300x400");
  EXPECT_EQ(One(values, "resizable"), "1");
  EXPECT_EQ(One(values, "icon"), "group 10");
  EXPECT_EQ(One(values, "button"), "&Convert");
  EXPECT_EQ(One(values, "choice"), "Language:");
  EXPECT_EQ(One(values, "selected"), "C,C++,CX,CXX");
  std::vector<std::string> items;
  for (auto [it, end] = values.equal_range("item"); it != end; ++it)
    items.push_back(it->second);
  EXPECT_EQ(items, (std::vector<std::string>{"C,C++,CX,CXX", "C#", "DELPHI,PASCAL", "BASIC",
                                             "BASH, SH", "HTML"}));
}

// As X sees the window, with the same arguments and more: a shared case.
TEST(WineApp, CommandLineArgumentsChangeNothingThatWindowsSees) {
  const std::vector<std::string> args = {"-geometry", "640x480+50+60", "-iconic", "-bg",      "red",
                                         "-title",    "Other",         "/S",      "C:\\x.txt"};
  const auto values = ProbeWindow(args);
  EXPECT_EQ(One(values, "title"), "VORN_FLTK for web-safe");
  EXPECT_EQ(One(values, "client"), "300x400");
}

TEST(WineApp, WindowShowsTheProgramsOwnIcon) {
  WineApp app;
  std::vector<std::vector<unsigned long>> icons;
  WaitUntil([&] { return !(icons = NetWmIcons(std::stoul(app.xid))).empty(); });
  ASSERT_FALSE(icons.empty()) << "the window has no _NET_WM_ICON";
  // The title bar's and the task bar's sizes, each its own picture.
  std::vector<unsigned long> sizes;
  for (const std::vector<unsigned long>& icon : icons)
    sizes.push_back(icon[0]);
  EXPECT_EQ(sizes, (std::vector<unsigned long>{32, 16}));
  for (const std::vector<unsigned long>& icon : icons) {
    const unsigned long size = icon[0];
    ASSERT_EQ(icon[1], size);
    SCOPED_TRACE(std::to_string(size) + "x" + std::to_string(size));
    Fl_PNG_Image png((std::string(ICON_DIR) + "/icon-" + std::to_string(size) + ".png").c_str());
    ASSERT_EQ(png.fail(), 0) << "no picture of this size in res/";
    ASSERT_EQ(png.w(), static_cast<int>(size));
    ASSERT_EQ(png.d(), 4);
    const unsigned char* rgba = reinterpret_cast<const unsigned char*>(png.data()[0]);
    int differing = 0;
    for (unsigned long p = 0; p < size * size; ++p) {
      const unsigned char* px = rgba + p * 4;
      const unsigned long alpha = px[3];
      // Fully transparent pixels carry no colour.
      const unsigned long expected =
          alpha == 0 ? 0 : (alpha << 24) | (px[0] << 16) | (px[1] << 8) | px[2];
      const unsigned long shown = (icon[2 + p] >> 24) == 0 ? 0 : icon[2 + p] & 0xffffffffUL;
      differing += shown != expected;
    }
    EXPECT_EQ(differing, 0);
  }
  EXPECT_EQ(app.Close(), 0);
}

TEST(WineApp, ConvertOfAnEmptyEditorLeavesTheClipboardAlone) {
  WineApp app;
  OfferOnXClipboard("owned by another program");
  app.PressConvert();
  app.Keys({"alt+c"});
  EXPECT_EQ(ReadXClipboard(), "owned by another program");
  EXPECT_EQ(ReadWindowsClipboard(), "owned by another program");
  EXPECT_EQ(app.Close(), 0);
}

TEST(WineApp, CtrlZBringsTheCodeBack) {
  WineApp app;
  const std::string code = "if (a < b && c > d) return a / b;\n";
  app.PasteCode(code);
  app.PressConvert();
  EXPECT_TRUE(WaitUntil([&] { return ReadXClipboard() == ExpectedFragment(code, "cpp"); }));
  app.Keys({"ctrl+z"});
  EXPECT_EQ(app.EditorText(), code);
  EXPECT_EQ(app.Close(), 0);
}

TEST(WineApp, PasteOfSeveralMegabytesConvertsWhole) {
  std::string code;
  const std::string line = "for (int i = 0; i < n; ++i) sum += a[i] & mask; // <x/>\n";
  while (code.size() < (4u << 20))
    code += line;
  WineApp app;
  app.PasteCode(code);
  app.PressConvert();
  const std::string expected = ExpectedFragment(code, "cpp");
  std::string fromX;
  EXPECT_TRUE(WaitUntil([&] { return (fromX = ReadXClipboard()).size() == expected.size(); }, 120))
      << fromX.size() << " of " << expected.size() << " bytes";
  EXPECT_TRUE(fromX == expected);
  const std::string fromWindows = ReadWindowsClipboard();
  EXPECT_EQ(fromWindows.size(), WithCrLf(expected).size());
  EXPECT_TRUE(fromWindows == WithCrLf(expected));
  EXPECT_EQ(app.Close(), 0);
}

// Pixels darker than the editor's white background in the first text row.
int DarkPixelsOfFirstTextRow(unsigned long xid) {
  const std::vector<int> rows = DarkPixelsPerRow(xid, 10, 33, 280, 14, 128);
  return rows.empty() ? -1 : std::accumulate(rows.begin(), rows.end(), 0);
}

// GDI takes 32-bit coordinates, where X's text requests take 16 bits: the
// editor, which on Windows never wraps, draws a line of 300,000 characters
// scrolled to its end, and keeps working when the user moves and types there.
TEST(WineApp, EditorDrawsAVeryLongLine) {
  for (std::size_t columns : {100u, 300000u}) {
    SCOPED_TRACE(columns);
    std::string line;
    for (std::size_t i = 0; i < columns; ++i)
      line += static_cast<char>('a' + i % 26);
    WineApp app;
    app.PasteCode(line);
    app.Keys({"ctrl+End", "z", "z", "Left", "Left"});
    // Wine draws the row after the keys have arrived, later on a busy machine.
    int dark = 0;
    WaitUntil([&] { return (dark = DarkPixelsOfFirstTextRow(std::stoul(app.xid))) > 20; }, 10);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(app.EditorText(), line + "zz");
    EXPECT_EQ(app.Close(), 0);
  }
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  ::testing::AddGlobalTestEnvironment(new WineEnvironment);
  return RUN_ALL_TESTS();
}
