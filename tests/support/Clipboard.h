#pragma once

#include <string>
#include <sys/types.h>

// The clipboard as other programs use it, through xclip. An offer returns
// once xclip owns the clipboard, so that a paste right after it asks xclip.
void OfferOnClipboard(const std::string& text);
std::string ReadClipboard();

// `text` offered on the clipboard for one paste: xclip hands it over (in
// pieces too) and then ends, so that the end of the process tells that the
// paste has been given all of it. Taken() waits for that; what is not taken
// is withdrawn with the object.
class OfferForOnePaste {
public:
  explicit OfferForOnePaste(const std::string& text);
  ~OfferForOnePaste();
  OfferForOnePaste(const OfferForOnePaste&) = delete;
  OfferForOnePaste& operator=(const OfferForOnePaste&) = delete;

  // True once the text has been handed over, false when timeoutSeconds
  // passed first.
  bool Taken(double timeoutSeconds = 60);

private:
  std::string file_;
  pid_t pid_ = -1;
};
