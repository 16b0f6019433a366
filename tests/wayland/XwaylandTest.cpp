#include "Expected.h"
#include "Process.h"
#include "Sway.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The program as it is built, asked for X11 (which an FLTK for X11 alone
// takes anyway), under a headless sway through Xwayland:
// keys come through the compositor's virtual keyboard, the clipboard is
// read and offered by native Wayland clients across sway's Xwayland bridge.
namespace {

// The program under test: the build's, or the copy the compositor's user
// can read.
std::string& Program() {
  static std::string program = VORNFLTK_EXE;
  return program;
}

// Each case under an output unscaled and scaled (sway's `scale`), where
// Xwayland gives its clients the output's logical size.
class Xwayland : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    Sway::Output output;
    output.scale = GetParam();
    sway_ = std::make_unique<Sway>(output);
    ASSERT_TRUE(sway_->Ready());
    // An FLTK with a Wayland backend would open a native window here.
    program_ = StartProcess({"env", "FLTK_BACKEND=x11", Program()});
    ASSERT_TRUE(WaitUntil([&] { return Views() == "xwayland focused\n"; }))
        << "sway shows no focused view of the program: " << Views();
    // The first run after another keymap may lose its keys: one that has
    // none to lose, until the display has the map.
    WaylandType("");
    ASSERT_TRUE(WaitForTypingKeymap()) << "the display does not have the typing keymap";
  }

  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGTERM);
      WaitForExit(program_, 30);
    }
    sway_.reset();
  }

  static std::string Views() { return ProgramViews(*sway_); }

  static inline std::unique_ptr<Sway> sway_;
  pid_t program_ = -1;
};

TEST_P(Xwayland, TheWindowIsAnXwaylandViewWithTheFocus) {
  EXPECT_EQ(Views(), "xwayland focused\n");
}

// Code typed through the virtual keyboard, Convert by its shortcut: the
// fragment replaces the code in the editor, and a native Wayland program
// reads it from the clipboard.
TEST_P(Xwayland, TypedCodeIsConvertedForTheEditorAndTheWaylandClipboard) {
  for (const std::string code :
       {"int a; // note\n", "a<b && c>d", "x := a & b; /* p/q */", "echo $((1>0))\n\tdone"}) {
    SCOPED_TRACE(code);
    const std::string expected = ExpectedFragment(code, "cpp");
    const std::string before = "before the convert";
    WlCopy(before);
    WaylandKeys({"ctrl+a", "BackSpace"});
    WaylandType(code);
    WaylandKeys({"alt+c"});
    EXPECT_EQ(WlPasteOtherThan(before), expected);
    EXPECT_EQ(CopiedText(), expected);
  }
}

// Text that a native Wayland program offers, pasted with Ctrl+V, of sizes
// that sway's bridge carries whole; read back through Convert.
TEST_P(Xwayland, TextFromAWaylandProgramIsPastedWhole) {
  for (const std::size_t size : {std::size_t{40}, std::size_t{4096}, std::size_t{1} << 20}) {
    SCOPED_TRACE(size);
    const std::string line = "if (a<b && c>d) x = y / 2; // a line\n";
    std::string code;
    while (code.size() < size)
      code += line;
    code.resize(size);
    const std::string expected = ExpectedFragment(code, "cpp");
    WlCopy(code);
    WaylandKeys({"ctrl+a", "ctrl+v"});
    // The paste has arrived once Ctrl+A selects the code, which FLTK then
    // copies to the primary selection (read over X, not across the bridge);
    // until then it selects the text before it, a shorter one.
    EXPECT_TRUE(WaitUntil(
        [&] {
          WaylandKeys({"ctrl+a"});
          return RunProcess({"xclip", "-o", "-selection", "primary"}).output == code;
        },
        120))
        << "the paste did not arrive";
    WaylandKeys({"alt+c"});
    const std::string result = WlPasteOtherThan(code, 120);
    EXPECT_EQ(result.size(), expected.size());
    EXPECT_TRUE(result == expected) << "the fragment differs from the one expected";
  }
}

INSTANTIATE_TEST_SUITE_P(Output, Xwayland, ::testing::Values("", "2", "1.5"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name =
                               info.param.empty() ? "Unscaled" : "Scale" + info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RunAllTestsAsCompositorUser(&Program());
}
