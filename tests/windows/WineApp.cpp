#include "WineApp.h"

#include "Process.h"
#include "XInput.h"
#include "Xvfb.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void Settle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

} // namespace

void WineEnvironment::SetUp() {
  setenv("WINEPREFIX", WINE_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
}

void WineEnvironment::TearDown() {
  // Wine's desktop process holds this test's display; the next test brings its own.
  RunProcess({"wineserver", "-k"}, {}, {}, 30);
  RunProcess({"wineserver", "-w"}, {}, {}, 30);
}

std::string Host(const std::vector<std::string>& argv, const std::string& input,
                 double timeoutSeconds) {
  ProcessResult r = RunProcess(argv, input, {}, timeoutSeconds);
  EXPECT_EQ(r.exitStatus, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "")
                             << (r.timedOut ? " timed out" : "");
  return r.output;
}

WineRun RunWindows(const std::string& exe, const std::vector<std::string>& args,
                   double timeoutSeconds) {
  std::vector<std::string> argv = {"wine", exe};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessResult r = RunProcess(argv, {}, {}, timeoutSeconds);
  return {r.exitStatus, r.output};
}

std::string ReadXClipboard() {
  return Host({"xclip", "-o", "-selection", "clipboard"});
}

void OfferOnXClipboard(const std::string& text) {
  Host({"xclip", "-i", "-selection", "clipboard"}, text);
}

std::string ReadWindowsClipboard() {
  const WineRun run = RunWindows(READ_CLIPBOARD_EXE);
  EXPECT_EQ(run.status, 0) << "no text on the Windows clipboard";
  return run.output;
}

bool WaitUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (std::chrono::duration<double>(Clock::now() - start).count() > timeoutSeconds)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

WineApp::WineApp(std::vector<std::string> args, const std::string& exe, const std::string& title) {
  args.insert(args.begin(), {"wine", exe});
  pid = StartProcess(args);
  const std::string found =
      Host({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
  xid = found.substr(0, found.find('\n'));
  Host({"xdotool", "windowfocus", "--sync", xid});
  Settle();
}

WineApp::~WineApp() {
  if (pid > 0)
    WaitForExit(pid, 0);
}

void WineApp::Click(WindowPoint at) {
  Host(ClickCommand(xid, at));
  Settle();
}

void WineApp::Keys(const std::vector<std::string>& keys) {
  Host(KeysCommand(keys, 50));
  Settle();
}

int WineApp::Close() {
  SendCloseRequest(std::stoul(xid));
  return WaitForExitStatus();
}

int WineApp::WaitForExitStatus(double timeoutSeconds) {
  const int status = WaitForExit(pid, timeoutSeconds);
  pid = -1;
  return status;
}

std::string WineApp::EditorText() {
  OfferOnXClipboard("not the editor's text");
  Click(InEditor);
  Keys({"ctrl+a", "ctrl+c"});
  std::string text;
  WaitUntil([&] { return (text = ReadXClipboard()) != "not the editor's text"; });
  return text;
}

void WineApp::PasteCode(const std::string& code) {
  OfferOnXClipboard(code);
  Click(InEditor);
  Keys({"ctrl+a", "ctrl+v"});
}

void WineApp::ChooseItem(int item) {
  Click(OnLanguage); // opens the drop-down at the item chosen last
  std::vector<std::string> keys(static_cast<std::size_t>(std::abs(item - chosenItem_)),
                                item > chosenItem_ ? "Down" : "Up");
  keys.push_back("Return");
  Keys(keys);
  chosenItem_ = item;
}

void WineApp::PressConvert() {
  Click(OnConvert);
}
