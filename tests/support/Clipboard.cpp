#include "Clipboard.h"

#include "Process.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

unsigned long ClipboardOwner() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  const Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  XCloseDisplay(display);
  return owner;
}

// xclip takes the clipboard after it has read its text (and after it has
// left the foreground, when it does): a new owner shows when it has.
void WaitForNewOwner(unsigned long before) {
  EXPECT_TRUE(WaitUntil([&] {
    const unsigned long owner = ClipboardOwner();
    return owner != 0 && owner != before;
  })) << "xclip did not take the clipboard";
}

} // namespace

void OfferOnClipboard(const std::string& text) {
  const unsigned long before = ClipboardOwner();
  RunOk({"xclip", "-i", "-selection", "clipboard"}, text);
  WaitForNewOwner(before);
}

std::string ReadClipboard() {
  return RunOk({"xclip", "-o", "-selection", "clipboard"});
}

OfferForOnePaste::OfferForOnePaste(const std::string& text) {
  std::string pattern = std::filesystem::temp_directory_path() / "offer-XXXXXX";
  const int fd = mkstemp(pattern.data());
  EXPECT_GE(fd, 0);
  if (fd < 0)
    return;
  file_ = pattern;
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  const unsigned long before = ClipboardOwner();
  // xclip counts a request served once the whole text is given; the request
  // for the targets it answers on the way.
  pid_ = StartProcess({"xclip", "-i", "-quiet", "-loops", "1", "-selection", "clipboard", file_},
                      Output::Discarded);
  WaitForNewOwner(before);
}

OfferForOnePaste::~OfferForOnePaste() {
  if (pid_ > 0)
    WaitForExit(pid_, 0);
  if (!file_.empty())
    std::remove(file_.c_str());
}

bool OfferForOnePaste::Taken(double timeoutSeconds) {
  const int status = WaitForExit(pid_, timeoutSeconds);
  pid_ = -1;
  return status == 0;
}
