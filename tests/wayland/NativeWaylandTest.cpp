#include "Process.h"
#include "Sway.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

// The program as it is built, with an FLTK that has a Wayland backend, under
// a headless sway without Xwayland: no X display at all, so whatever the
// program shows is a native Wayland window, and whatever it does goes
// through the compositor's own protocols. Keys come through the compositor's
// virtual keyboard (wtype).
namespace {

// Each view of the program in sway's tree: its shell and whether it has the
// focus, one a line; a native window is known by FLTK's app id, the
// program's window class.
constexpr const char* ProgramViews = R"(
import json, sys
def walk(node):
    ours = node.get("app_id") == "VORNFLTK" or \
        (node.get("window_properties") or {}).get("class") == "VORNFLTK"
    if ours:
        print(node.get("shell"), "focused" if node.get("focused") else "unfocused")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
)";

class NativeWayland : public ::testing::Test {
protected:
  void SetUp() override {
    Sway::Output output;
    output.xwayland = false;
    sway_ = std::make_unique<Sway>(output);
    ASSERT_TRUE(sway_->Ready());
    program_ = StartProcess({VORNFLTK_EXE});
    ASSERT_TRUE(WaitUntil([&] { return Views() == "xdg_shell focused\n"; }))
        << "sway shows no focused native view of the program: " << Views();
  }

  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGTERM);
      WaitForExit(program_, 30);
    }
    sway_.reset();
  }

  static std::string Views() {
    return RunOk({"python3", "-c", ProgramViews}, sway_->Message({"-t", "get_tree", "--raw"}));
  }

  bool Running() const { return kill(program_, 0) == 0; }

  static inline std::unique_ptr<Sway> sway_;
  pid_t program_ = -1;
};

TEST_F(NativeWayland, TheWindowIsANativeViewWithTheFocus) {
  EXPECT_EQ(Views(), "xdg_shell focused\n");
  EXPECT_TRUE(Running());
}

// Until the program reads another program's text itself, a paste on a
// native window inserts nothing and a notice says so, rather than FLTK's
// own paste reading the sender's pipe inside the key press.
TEST_F(NativeWayland, APasteFromAnotherProgramIsRefusedWithANotice) {
  WlCopy("from another program");
  WaylandKeys({"ctrl+v"});
  // Which of the two has the focus is the compositor's choice.
  EXPECT_TRUE(WaitUntil([&] {
    const std::string views = Views();
    return views == "xdg_shell focused\nxdg_shell unfocused\n" ||
           views == "xdg_shell unfocused\nxdg_shell focused\n";
  })) << "no notice beside the window: "
      << Views();
  EXPECT_TRUE(Running());
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!BecomeCompositorUser())
    return 1;
  return RUN_ALL_TESTS();
}
