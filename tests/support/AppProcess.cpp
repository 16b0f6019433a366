#include "AppProcess.h"

#include "Process.h"
#include "Xvfb.h"

#include <chrono>
#include <thread>

namespace {

void Settle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

} // namespace

AppProcess::AppProcess(const std::vector<std::string>& argv, const std::vector<std::string>& search,
                       double exitTimeoutSeconds)
    : exitTimeoutSeconds_(exitTimeoutSeconds) {
  pid = StartProcess(argv);
  std::vector<std::string> find = {"xdotool", "search", "--sync"};
  find.insert(find.end(), search.begin(), search.end());
  const std::string found = RunOk(find);
  xid = found.substr(0, found.find('\n'));
  RunOk({"xdotool", "windowfocus", "--sync", xid});
  Settle();
}

AppProcess::~AppProcess() {
  if (pid > 0)
    WaitForExit(pid, 0);
}

void AppProcess::Click(WindowPoint at, int button) {
  RunOk(ClickCommand(xid, at, button));
  Settle();
}

void AppProcess::Keys(const std::vector<std::string>& keys) {
  SendKeys(keys, 50);
  Settle();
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
