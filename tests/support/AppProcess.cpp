/*
 * Runs a program with a window and drives it from outside by clicks, keys and the clipboard. The
 * constructor starts it and finds its window, whose id the later steps use. Steps that send input
 * finish with Sync, so that the next one starts after the program has handled the events. Waiting
 * for the exit status clears the pid, which tells the destructor that nothing is left to end.
 */
#include "AppProcess.h"

#include "Clipboard.h"
#include "Process.h"
#include "RoundTrip.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>

AppProcess::AppProcess(const std::vector<std::string>& argv, const std::vector<std::string>& search,
                       double exitTimeoutSeconds)
    : exitTimeoutSeconds_(exitTimeoutSeconds) {
  pid = StartProcess(argv);
  std::vector<std::string> find = {"xdotool", "search", "--sync"};
  find.insert(find.end(), search.begin(), search.end());
  const std::string found = RunOk(find);
  // The search may print several ids, one per line; the first is used.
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
  // A marker goes on the clipboard first, so any other content shows that the copy has happened.
  // An editor holding exactly this text could not be told apart.
  const std::string before = "not the editor's text";
  OfferOnClipboard(before);
  Keys({"ctrl+a", "ctrl+c"});
  // Taken from the program once it has copied.
  std::string text;
  WaitUntil([&] { return (text = ReadClipboard()) != before; }, 120);
  return text;
}

void AppProcess::PasteCode(const std::string& code) {
  OfferForOnePaste offer(code);
  Click(InEditor);
  Keys({"ctrl+a", "ctrl+v"});
  EXPECT_TRUE(offer.Taken()) << "the paste did not take the code";
  // The program may still be inserting the text after it has taken the offer.
  Sync();
}

void AppProcess::ChooseItem(int item) {
  Click(OnLanguage); // opens the drop-down at the item chosen last
  // Moves relative to the last choice: from item 2 to 5 is three times Down, from 5 to 1 four
  // times Up, and the same item just Return. Changing the choice by other means would put
  // chosenItem_ out of step.
  std::vector<std::string> keys(static_cast<std::size_t>(std::abs(item - chosenItem_)),
                                item > chosenItem_ ? "Down" : "Up");
  keys.push_back("Return");
  Keys(keys);
  chosenItem_ = item;
}

void AppProcess::PressConvert() {
  Click(OnConvert);
}

void AppProcess::PickFromEditorMenu(const std::string& letter, WindowPoint at) {
  Click(at, 3);
  Keys({letter});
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
