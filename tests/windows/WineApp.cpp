#include "WineApp.h"

#include "Clipboard.h"
#include "Process.h"
#include "XInput.h"
#include "Xvfb.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

std::vector<std::string> WineCommand(const std::string& exe, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"wine", exe};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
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

WineRun RunWindows(const std::string& exe, const std::vector<std::string>& args,
                   double timeoutSeconds) {
  ProcessResult r = RunProcess(WineCommand(exe, args), {}, {}, timeoutSeconds);
  return {r.exitStatus, r.output};
}

std::string ReadXClipboard() {
  return ReadClipboard();
}

void OfferOnXClipboard(const std::string& text) {
  OfferOnClipboard(text);
}

std::string ReadWindowsClipboard() {
  const WineRun run = RunWindows(READ_CLIPBOARD_EXE);
  EXPECT_EQ(run.status, 0) << "no text on the Windows clipboard";
  return run.output;
}

// A Windows program under Wine, found by its title among the visible windows.
WineApp::WineApp(const std::vector<std::string>& args, const std::string& exe,
                 const std::string& title)
    : AppProcess(WineCommand(exe, args), {"--onlyvisible", "--name", "^" + title + "$"}, 30) {
  Sync();
}

void WineApp::Sync() {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

std::string WineApp::EditorText() {
  Click(InEditor);
  return AppProcess::EditorText();
}
