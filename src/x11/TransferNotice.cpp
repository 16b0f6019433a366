/*
 * Keeps one pending message and shows it from a zero-delay timeout, which is armed again if
 * another arrived during the dialog.
 */
#include "TransferNotice.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

namespace {

std::string waiting;
bool showing = false;

void Show(void*) {
  if (showing || waiting.empty())
    return;
  const std::string message = std::move(waiting);
  // Moving leaves the string's contents unspecified, while the checks here take non-empty as
  // waiting.
  waiting.clear();
  showing = true;
  fl_message("%s", message.c_str());
  showing = false;
  if (!waiting.empty())
    Fl::add_timeout(0.0, Show);
}

} // namespace

void TellAboutTransfer(const std::string& message) {
  waiting = message;
  if (!showing)
    Fl::add_timeout(0.0, Show);
}
