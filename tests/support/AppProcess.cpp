#include "AppProcess.h"

#include "Clipboard.h"
#include "Process.h"
#include "RoundTrip.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

AppProcess::AppProcess(const std::vector<std::string>& argv, const std::vector<std::string>& search,
                       double exitTimeoutSeconds)
    : exitTimeoutSeconds_(exitTimeoutSeconds) {
  pid = StartProcess(argv);
  std::vector<std::string> find = {"xdotool", "search", "--sync"};
  find.insert(find.end(), search.begin(), search.end());
  const std::string found = RunOk(find);
  xid = found.substr(0, found.find('\n'));
  RunOk({"xdotool", "windowfocus", "--sync", xid});
}

AppProcess::~AppProcess() {
  if (pid > 0)
    WaitForExit(pid, 0);
}

void AppProcess::Click(WindowPoint at, int button) {
  RunOk(ClickCommand(xid, at, button));
  Sync();
}

void AppProcess::Keys(const std::vector<std::string>& keys) {
  SendKeys(keys, 50);
  Sync();
}

void AppProcess::Sync() {
  EXPECT_TRUE(WaitForEventsHandled(std::stoul(xid))) << "the program does not answer";
}

std::string AppProcess::EditorText() {
  const std::string before = "not the editor's text";
  OfferOnClipboard(before);
  Keys({"ctrl+a", "ctrl+c"});
  // Taken from the program once it has copied.
  std::string text;
  WaitUntil([&] { return (text = ReadClipboard()) != before; }, 120);
  return text;
}

std::string AppProcess::Info() {
  return RunOk({"xwininfo", "-id", xid});
}

int AppProcess::Close() {
  return Close(exitTimeoutSeconds_);
}

int AppProcess::Close(double timeoutSeconds) {
  SendCloseRequest(std::stoul(xid));
  return WaitForExitStatus(timeoutSeconds);
}

int AppProcess::WaitForExitStatus() {
  return WaitForExitStatus(exitTimeoutSeconds_);
}

int AppProcess::WaitForExitStatus(double timeoutSeconds) {
  const int status = WaitForExit(pid, timeoutSeconds);
  pid = -1;
  return status;
}
