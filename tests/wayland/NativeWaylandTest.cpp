#include "Expected.h"
#include "Process.h"
#include "Sway.h"
#include "TransferClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The program as it is built, with an FLTK that has a Wayland backend, under
// a headless sway without Xwayland: no X display at all, so whatever the
// program shows is a native Wayland window, and whatever it does goes
// through the compositor's own protocols; and beside an Xwayland, where
// FLTK still chooses Wayland unless asked for X11. Keys come through the
// compositor's virtual keyboard (wtype).
namespace {

// The program under test: the build's, or the copy the compositor's user
// can read.
std::string& Program() {
  static std::string program = VORNFLTK_EXE;
  return program;
}

class NativeWayland : public ::testing::Test {
protected:
  void SetUp() override {
    Sway::Output output;
    output.xwayland = false;
    sway_ = std::make_unique<Sway>(output);
    ASSERT_TRUE(sway_->Ready());
    keyboard_ = std::make_unique<StandingKeyboard>();
    program_ = StartProcess({Program()});
    ASSERT_TRUE(WaitUntil([&] { return Views() == "xdg_shell focused\n"; }))
        << "sway shows no focused native view of the program: " << Views();
  }

  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGTERM);
      WaitForExit(program_, 30);
    }
    keyboard_.reset();
    sway_.reset();
  }

  static std::string Views() { return ProgramViews(*sway_); }

  bool Running() const { return kill(program_, 0) == 0; }

  // Convert (Alt+C), and `expected` on the clipboard after it.
  static void ExpectConvertGives(const std::string& expected) {
    const std::string before = "before the convert";
    WlCopy(before);
    WaylandKeys({"alt+c"});
    const std::string result = WlPasteOtherThan(before, 120);
    EXPECT_EQ(result.size(), expected.size());
    EXPECT_TRUE(result == expected) << "the fragment differs from the one expected";
  }

  // Makes the editor's text `line` 2^doublings times over, each doubling a
  // copy of the whole text pasted at its end (a paste of the program's own
  // text), and converts it; returns the fragment expected on the clipboard
  // once it is there.
  static std::string ConvertRepeated(const std::string& line, int doublings) {
    WaylandKeys({"ctrl+a", "BackSpace"});
    WaylandType(line);
    for (int i = 0; i < doublings; ++i)
      WaylandKeys({"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"});
    std::string code;
    for (std::size_t i = 0; i < (std::size_t{1} << doublings); ++i)
      code += line;
    const std::string expected = ExpectedFragment(code, "cpp");
    ExpectConvertGives(expected);
    return expected;
  }

  static inline std::unique_ptr<Sway> sway_;
  std::unique_ptr<StandingKeyboard> keyboard_;
  pid_t program_ = -1;
};

TEST_F(NativeWayland, TheWindowIsANativeViewWithTheFocus) {
  EXPECT_EQ(Views(), "xdg_shell focused\n");
  EXPECT_TRUE(Running());
}

// On a session with Xwayland too (DISPLAY and WAYLAND_DISPLAY both set, as
// on a desktop), FLTK still chooses Wayland unless asked for X11.
TEST(NativeWaylandBesideXwayland, TheWindowIsNativeUnlessX11IsAskedFor) {
  Sway sway;
  ASSERT_TRUE(sway.Ready());
  for (const bool askX11 : {false, true}) {
    SCOPED_TRACE(askX11);
    std::vector<std::string> argv = {Program()};
    if (askX11)
      argv.insert(argv.begin(), {"env", "FLTK_BACKEND=x11"});
    const pid_t program = StartProcess(argv);
    const std::string shell = askX11 ? "xwayland" : "xdg_shell";
    std::string views;
    EXPECT_TRUE(WaitUntil([&] {
      views = ProgramViews(sway);
      return views == shell + " focused\n";
    })) << views;
    kill(program, SIGTERM);
    WaitForExit(program, 30);
  }
}

// Code typed through the virtual keyboard, Convert by its shortcut: a native
// reader reads the fragment under each of the types offered for UTF-8 text,
// and finds none under STRING, whose X meaning is Latin-1; the editor shows
// it too.
TEST_F(NativeWayland, TypedCodeIsConvertedForTheEditorAndTheWaylandClipboard) {
  const std::string code = "a<b && c>d; // p/q";
  const std::string expected = ExpectedFragment(code, "cpp");
  const std::string before = "before the convert";
  WlCopy(before);
  WaylandType(code);
  WaylandKeys({"alt+c"});
  EXPECT_EQ(WlPasteOtherThan(before), expected);
  for (const char* type : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING"}) {
    SCOPED_TRACE(type);
    const ProcessResult read = RunProcess({"wl-paste", "--no-newline", "--type", type});
    EXPECT_EQ(read.exitStatus, 0);
    EXPECT_EQ(read.output, expected);
  }
  EXPECT_NE(RunProcess({"wl-paste", "--no-newline", "--type", "STRING"}).exitStatus, 0);
  EXPECT_EQ(CopiedText(), expected);
}

// A result of 20.9 MB read by native readers byte for byte, five times in
// five.
TEST_F(NativeWayland, ALargeResultIsReadWholeByEveryReader) {
  // 41 bytes of code, 83 of its fragment; 2^18 times over.
  const std::string expected = ConvertRepeated("if (a<b && c>d) x = y / 2; // a/b/c/d/e\n", 18);
  ASSERT_GT(expected.size(), std::size_t{20} << 20);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const ProcessResult read = WlPaste(120);
    EXPECT_EQ(read.exitStatus, 0);
    EXPECT_EQ(read.output.size(), expected.size());
    EXPECT_TRUE(read.output == expected) << "the text read differs from the result";
  }
}

// A reader that takes nothing (a wl-paste hands its output, a pipe here
// that nobody reads yet, to the program to write into) holds neither the
// window nor the other readers, and is given up once it has taken nothing
// for the stall limit: what it reads afterwards ends there.
TEST_F(NativeWayland, AReaderThatTakesNothingIsGivenUpWithoutHoldingTheWindow) {
  const std::string expected = ConvertRepeated("if (a<b && c>d) x = y / 2; // a/b/c/d/e\n", 15);
  const WaitingReader stuck = StartWaitingWlPaste();
  ASSERT_GE(stuck.fd, 0);
  const auto started = std::chrono::steady_clock::now();
  // Meanwhile another reader gets the whole text, and the window takes keys.
  const ProcessResult other = WlPaste();
  EXPECT_EQ(other.exitStatus, 0);
  EXPECT_TRUE(other.output == expected)
      << "another reader got " << other.output.size() << " bytes of " << expected.size();
  WaylandKeys({"ctrl+End"});
  WaylandType("typed");
  EXPECT_EQ(CopiedText(), expected + "typed");
  // Past the limit, and the second in which the program looks for stalls.
  std::this_thread::sleep_until(started + TransferStallLimit + std::chrono::seconds(2));
  const std::string got = ReadToEnd(stuck.fd);
  WaitForExit(stuck.pid, 30);
  EXPECT_LT(got.size(), expected.size()) << "the reader was not given up";
  EXPECT_EQ(got, expected.substr(0, got.size()));
  EXPECT_TRUE(Running());
}

// A reader part-way through a result gets that result whole, though a
// Convert put another on the clipboard meanwhile: every reader is written
// from the copy that was on the clipboard when it asked.
TEST_F(NativeWayland, AReaderGetsTheTextThatWasOnTheClipboardWhenItAsked) {
  const std::string first = ConvertRepeated("if (a<b && c>d) x = y / 2; // a/b/c/d/e\n", 15);
  const WaitingReader reader = StartWaitingWlPaste();
  ASSERT_GE(reader.fd, 0);
  // The program has begun writing into the pipe, which nobody reads yet.
  pollfd readable{reader.fd, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 30000), 1);
  WaylandKeys({"ctrl+End"});
  WaylandType("x");
  WaylandKeys({"alt+c"});
  const std::string second = WlPasteOtherThan(first);
  EXPECT_NE(second.size(), first.size());
  const std::string got = ReadToEnd(reader.fd);
  EXPECT_EQ(WaitForExit(reader.pid, 30), 0);
  EXPECT_EQ(got.size(), first.size());
  EXPECT_TRUE(got == first) << "the reader got another text than the one it asked for";
}

// `text` offered by a wl-copy in the foreground, the returned process's,
// which serves one paste if told (and ends once it has written it), or
// every paste until it is ended.
pid_t OfferFromWlCopy(const std::string& text, bool once) {
  char path[] = "/tmp/wl-copy-text.XXXXXX";
  const int file = mkstemp(path);
  EXPECT_GE(file, 0);
  EXPECT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  lseek(file, 0, SEEK_SET);
  unlink(path);
  std::vector<std::string> argv = {"wl-copy", "--foreground"};
  if (once)
    argv.push_back("--paste-once");
  // It serves once the clipboard is its, which the types offered tell
  // without a paste (a paste-once owner would be done with it).
  const auto types = [] { return RunProcess({"wl-paste", "--list-types"}).output; };
  const std::string before = types();
  const pid_t pid = StartProcess(argv, Output::Kept, -1, file);
  close(file);
  EXPECT_TRUE(WaitUntil([&] { return types() != before; })) << "wl-copy took no clipboard";
  return pid;
}

// Text a native program offers, of sizes up to 20 MB, pasted with Ctrl+V:
// read by the program from the owner's pipe, inserted whole, and converted.
TEST_F(NativeWayland, TextFromAWaylandProgramIsPastedWhole) {
  for (const std::size_t size : {std::size_t{40}, std::size_t{1} << 20, std::size_t{20} << 20}) {
    SCOPED_TRACE(size);
    const std::string line = "if (a<b && c>d) x = y / 2; // a line\r\n";
    std::string code;
    while (code.size() < size)
      code += line;
    code.resize(size);
    const pid_t owner = OfferFromWlCopy(code, true);
    WaylandKeys({"ctrl+a", "ctrl+v"});
    EXPECT_EQ(WaitForExit(owner, 120), 0) << "the paste was not asked for";
    // The program inserts it once it has read the end, as FLTK would
    // (CR LF as LF).
    std::string folded;
    for (std::size_t i = 0; i < code.size(); ++i)
      if (!(code[i] == '\r' && i + 1 < code.size() && code[i + 1] == '\n'))
        folded += code[i];
    std::string text;
    EXPECT_TRUE(WaitUntil([&] { return (text = CopiedText()) == folded; }, 120))
        << "the editor holds " << text.size() << " bytes of " << folded.size();
    const std::string expected = ExpectedFragment(folded, "cpp");
    ExpectConvertGives(expected);
  }
}

// The program's popups (xdg_popup) as its protocol log tells them
// (WAYLAND_DEBUG): the last one configured, where the compositor placed it
// in the main window, whether the program has taken it away since; and the
// main window's size as last configured.
struct LoggedPopup {
  bool shown = false;
  bool gone = false;
  int x = 0, y = 0, w = 0, h = 0;
  int windowW = 0, windowH = 0;
};

LoggedPopup LastPopup(const std::string& logPath) {
  std::ifstream log(logPath);
  // libwayland writes an object as interface@id, from 1.22 on as
  // interface#id.
  static const std::regex configure(
      R"(xdg_popup[@#](\d+)\.configure\((-?\d+), (-?\d+), (\d+), (\d+)\))");
  static const std::regex destroy(R"(-> xdg_popup[@#](\d+)\.destroy\(\))");
  static const std::regex toplevel(R"(xdg_toplevel[@#]\d+\.configure\((\d+), (\d+),)");
  LoggedPopup popup;
  std::string id;
  std::smatch m;
  for (std::string line; std::getline(log, line);) {
    if (std::regex_search(line, m, configure)) {
      popup.shown = true;
      popup.gone = false;
      id = m[1];
      popup.x = std::stoi(m[2]);
      popup.y = std::stoi(m[3]);
      popup.w = std::stoi(m[4]);
      popup.h = std::stoi(m[5]);
    } else if (std::regex_search(line, m, destroy) && m[1] == id) {
      popup.gone = true;
    } else if (std::regex_search(line, m, toplevel) && std::stoi(m[1]) > 0) {
      popup.windowW = std::stoi(m[1]);
      popup.windowH = std::stoi(m[2]);
    }
  }
  return popup;
}

// An owner that never writes (a wl-copy stopped) holds up neither the window
// nor its keys: the paste is given up once the stall limit has passed, with
// a notice, and nothing is inserted. The notice is a popup drawn whole over
// the main window, at the output's scales 1 and 2, and the keyboard stays
// with the editor: what is typed while it is up goes on reaching the
// editor, and Escape there takes the notice away.
TEST(NativeWaylandNotice, ANoticeOverTheWindowLeavesTheKeysWithTheEditor) {
  for (const std::string scale : {"", "2"}) {
    SCOPED_TRACE("scale " + scale);
    Sway::Output output;
    output.xwayland = false;
    output.scale = scale;
    Sway sway(output);
    ASSERT_TRUE(sway.Ready());
    const StandingKeyboard keyboard;
    const std::string logPath = sway.runtimeDir + "/program-protocol";
    const pid_t program =
        StartProcess({"sh", "-c", "WAYLAND_DEBUG=client exec \"$0\" 2>\"$1\"", Program(), logPath});
    const auto views = [&] { return ProgramViews(sway); };
    ASSERT_TRUE(WaitUntil([&] { return views() == "xdg_shell focused\n"; })) << views();

    WaylandType("kept");
    const pid_t owner = OfferFromWlCopy("never sent", false);
    kill(owner, SIGSTOP);
    const auto asked = std::chrono::steady_clock::now();
    WaylandKeys({"ctrl+End", "ctrl+v"});
    // No keys while the owner is stopped: each run of wtype is a new
    // keyboard of the seat, which sway announces to every client, the
    // stopped one too, and a stopped client of sway's can hold sway up.
    LoggedPopup popup;
    EXPECT_TRUE(WaitUntil([&] { return (popup = LastPopup(logPath)).shown; }, 30))
        << "no notice over the window; the program's views: " << views()
        << "; its windows' requests: "
        << RunProcess({"grep", "-E", "xdg_(popup|positioner|surface)", logPath}).output;
    // Given up once the limit has passed, not before; the wait above is the
    // guard against a paste never given up.
    EXPECT_GT(std::chrono::steady_clock::now() - asked, TransferStallLimit);
    kill(owner, SIGKILL);
    WaitForExit(owner, 30);
    // Whole inside the main window, at the size the program draws it.
    EXPECT_EQ(popup.w, 360);
    EXPECT_GT(popup.h, 60);
    EXPECT_GE(popup.x, 0);
    EXPECT_GE(popup.y, 0);
    EXPECT_LE(popup.x + popup.w, popup.windowW);
    EXPECT_LE(popup.y + popup.h, popup.windowH);
    // No view of its own, and the main window keeps the focus.
    EXPECT_EQ(views(), "xdg_shell focused\n");

    WaylandType(" typed after");
    EXPECT_EQ(CopiedText(), "kept typed after");
    EXPECT_FALSE(LastPopup(logPath).gone) << "the keys took the notice away";
    WaylandKeys({"Escape"});
    EXPECT_TRUE(WaitUntil([&] { return LastPopup(logPath).gone; }, 30)) << "Escape left the notice";
    WaylandKeys({"ctrl+End"});
    WaylandType(" more");
    EXPECT_EQ(CopiedText(), "kept typed after more");
    EXPECT_EQ(views(), "xdg_shell focused\n");
    EXPECT_EQ(kill(program, 0), 0);
    kill(program, SIGTERM);
    WaitForExit(program, 30);
  }
}

// Whether an Xwayland serves `display` (wlroots starts it in a process
// that is not sway's child; its command line names the display).
bool XwaylandServes(const std::string& display) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream cmdline(entry.path() / "cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(cmdline, arg, '\0');)
      args.push_back(arg);
    if (!args.empty() && std::filesystem::path(args[0]).filename() == "Xwayland" &&
        std::find(args.begin(), args.end(), display) != args.end())
      return true;
  }
  return false;
}

// Going native, the program does not start the session's Xwayland, which
// sway starts for the first X client: it does not ask the X display first.
TEST(NativeWaylandBesideXwayland, TheNativeProgramStartsNoXwayland) {
  Sway::Output output;
  output.waitForXwayland = false;
  Sway sway(output);
  ASSERT_TRUE(sway.Ready());
  ASSERT_FALSE(sway.display.empty());
  ASSERT_FALSE(XwaylandServes(sway.display));
  const pid_t program = StartProcess({Program()});
  std::string views;
  EXPECT_TRUE(WaitUntil([&] {
    views = ProgramViews(sway);
    return views == "xdg_shell focused\n";
  })) << views;
  EXPECT_FALSE(XwaylandServes(sway.display));
  kill(program, SIGTERM);
  WaitForExit(program, 30);
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RunAllTestsAsCompositorUser(&Program());
}
