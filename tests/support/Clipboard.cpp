#include "Clipboard.h"

#include "Process.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Sees the clipboard change hands from the moment it is made (XFixes tells
// of each new owner), so that the owner xclip brings is known even when its
// window has the id of an owner that has just gone.
class NewOwnerWatch {
public:
  NewOwnerWatch() : display_(XOpenDisplay(nullptr)) {
    int errorBase = 0;
    if (!display_ || !XFixesQueryExtension(display_, &eventBase_, &errorBase))
      return;
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_),
                               XInternAtom(display_, "CLIPBOARD", False),
                               XFixesSetSelectionOwnerNotifyMask);
    XSync(display_, False);
  }
  ~NewOwnerWatch() {
    if (display_)
      XCloseDisplay(display_);
  }
  NewOwnerWatch(const NewOwnerWatch&) = delete;
  NewOwnerWatch& operator=(const NewOwnerWatch&) = delete;

  // xclip takes the clipboard after it has read its text (and after it has
  // left the foreground, when it does).
  void WaitForOwner() {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
    while (display_) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == eventBase_ + XFixesSelectionNotify &&
            reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).owner != None)
          return;
      }
      const double left = std::chrono::duration<double>(end - Clock::now()).count();
      if (left < 0 || !WaitUntilReadable(ConnectionNumber(display_), left))
        break;
    }
    ADD_FAILURE() << "xclip did not take the clipboard";
  }

private:
  Display* display_;
  int eventBase_ = 0;
};

} // namespace

void OfferOnClipboard(const std::string& text) {
  NewOwnerWatch watch;
  RunOk({"xclip", "-i", "-selection", "clipboard"}, text);
  watch.WaitForOwner();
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
  NewOwnerWatch watch;
  // xclip counts a request served once the whole text is given; the request
  // for the targets it answers on the way.
  pid_ = StartProcess({"xclip", "-i", "-quiet", "-loops", "1", "-selection", "clipboard", file_},
                      Output::Discarded);
  watch.WaitForOwner();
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
