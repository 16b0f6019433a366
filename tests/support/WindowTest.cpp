#include "WindowTest.h"

#include "AppLook.h"
#include "Process.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <chrono>

void Pump() {
  Fl::wait(0.005);
}

namespace {

// Set before any test runs, for the tests without the fixture too (a window
// of their own owns the clipboard just the same).
const bool PumpsWhileWaiting = (WhileWaiting(Pump), true);

} // namespace

void WindowTest::SetUpTestSuite() {
  ApplyAppLook();
}

void WindowTest::SetUp() {
  app = std::make_unique<wMain>(0, nullptr);
  while (!app->mainWindow->visible_r() || !fl_xid(app->mainWindow))
    Fl::wait(0.01);
  // Mapped on the server, so that input can go to it.
  for (XWindowAttributes attributes{};
       XGetWindowAttributes(fl_display, fl_xid(app->mainWindow), &attributes) &&
       attributes.map_state != IsViewable;)
    Fl::wait(0.01);
  HandlePending();
  xid = std::to_string(fl_xid(app->mainWindow));
}

void WindowTest::HandlePending() {
  XSync(fl_display, False);
  // The first pass handles the events; the checks FLTK runs before it waits
  // (the program's among them) come in the second.
  Fl::check();
  Fl::check();
  Fl::flush();
}

void WindowTest::Settle() {
  HandlePending();
}

void WindowTest::Settle(int milliseconds) {
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
       std::chrono::steady_clock::now() < end;)
    Pump();
  Fl::flush();
}

void WindowTest::Click(WindowPoint at) {
  RunOk(ClickCommand(xid, at));
  HandlePending();
}

void WindowTest::FocusEditor() {
  RunOk({"xdotool", "windowfocus", "--sync", xid});
  Click(InEditor);
}

void WindowTest::Keys(const std::vector<std::string>& keys) {
  SendKeys(keys, 30);
  HandlePending();
}

void WindowTest::Type(const std::string& text) {
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start)
      RunOk(TypeCommand(text.substr(start, end - start), 10));
    SendKeys({"Return"}, 0);
  }
  if (start < text.size())
    RunOk(TypeCommand(text.substr(start), 10));
  HandlePending();
}

void WindowTest::PasteAndWait(std::size_t length) {
  Click(InEditor);
  Keys({"ctrl+End", "ctrl+v"});
  WaitUntil([&] { return static_cast<std::size_t>(app->codeBuffer->length()) >= length; }, 120);
  HandlePending();
}

void FreeWindow(std::unique_ptr<wMain>& app) {
  Fl_Double_Window* window = app->mainWindow;
  Fl_Text_Buffer* buffer = app->codeBuffer;
  app.reset();
  // The editor (which lets go of its buffer) first.
  delete window;
  delete buffer;
  Fl::flush();
}

void WindowTest::TearDown() {
  FreeWindow(app);
}
