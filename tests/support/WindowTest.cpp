#include "WindowTest.h"

#include "AppLook.h"
#include "Process.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <chrono>
#include <cstdlib>

void Pump() {
  Fl::wait(0.005);
}

std::string X(const std::vector<std::string>& argv, const std::string& input,
              double timeoutSeconds) {
  ProcessResult r = RunProcess(argv, input, Pump, timeoutSeconds);
  EXPECT_EQ(r.exitStatus, 0) << argv[0] << (r.timedOut ? " timed out" : "");
  return r.output;
}

void OfferOnClipboard(const std::string& text) {
  X({"xclip", "-i", "-selection", "clipboard"}, text);
}

std::string ReadClipboard() {
  return X({"xclip", "-o", "-selection", "clipboard"});
}

std::string BufferText(Fl_Text_Buffer* buffer) {
  char* text = buffer->text();
  std::string s(text, static_cast<std::size_t>(buffer->length()));
  std::free(text);
  return s;
}

void WindowTest::SetUpTestSuite() {
  ApplyAppLook();
}

void WindowTest::SetUp() {
  app = std::make_unique<wMain>(0, nullptr);
  while (!app->mainWindow->visible_r() || !fl_xid(app->mainWindow))
    Fl::wait(0.01);
  Fl::flush();
  xid = std::to_string(fl_xid(app->mainWindow));
}

void WindowTest::Settle(int milliseconds) {
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
       std::chrono::steady_clock::now() < end;)
    Pump();
  Fl::flush();
}

void WindowTest::Click(WindowPoint at) {
  X(ClickCommand(xid, at));
  Settle();
}

void WindowTest::TearDown() {
  Fl_Double_Window* window = app->mainWindow;
  Fl_Text_Buffer* buffer = app->codeBuffer;
  app.reset();
  // The program keeps both until it ends; a test that makes one window after
  // another frees them, the editor (which lets go of its buffer) first.
  delete window;
  delete buffer;
  Fl::flush();
}
