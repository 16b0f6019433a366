/*
 * Words a failed transfer as one message, chosen by its trouble and by whether it was a drop or a
 * paste, then leaves the showing to a zero-delay FLTK timeout. Both ways in end in TellUser, which
 * shares a single pending string with the timeout's callback.
 */
#include "TransferNotice.h"

#include "Notice.h"

#include <FL/Fl.H>

namespace {

// Keeps its own copy until the timeout runs, since the message passed in may be a temporary, as
// TellAboutTransfer's is.
std::string waiting;

void ShowWaiting(void*) {
  Notice::Show(waiting);
  waiting.clear();
}

std::string Subject(const TransferReport& report) {
  return report.drop ? "The text being dropped" : "The text being pasted";
}

std::string NothingWas(const TransferReport& report) {
  return report.drop ? "nothing was dropped." : "nothing was pasted.";
}

} // namespace

std::string TransferNoticeText(const TransferReport& report) {
  switch (report.trouble) {
  case TransferTrouble::TooLarge:
    // The shift rounds down to whole MiB: 1,572,864 bytes read as 1, and anything under 1,048,576
    // as 0.
    return Subject(report) + " is larger than the editor can hold (" +
           std::to_string(report.bytes >> 20) + " MiB); " + NothingWas(report);
  case TransferTrouble::NotHandedOver:
    return "The program holding the text did not hand it over; " + NothingWas(report);
  case TransferTrouble::Superseded:
    return "Another paste or drop began before the earlier text had arrived; the earlier one was "
           "left out.";
  case TransferTrouble::NotConvertible:
    return Subject(report) + " could not be converted to UTF-8; " + NothingWas(report);
  case TransferTrouble::Unreadable:
    return Subject(report) + " could not be read; " + NothingWas(report);
  case TransferTrouble::MixedPieces:
    return Subject(report) + " arrived in pieces that are not all text of one kind; " +
           NothingWas(report);
  case TransferTrouble::StoppedArriving:
    return Subject(report) + " stopped arriving after " + std::to_string(report.bytes) +
           " bytes; " + NothingWas(report);
  case TransferTrouble::NoAnswer:
    return "The program holding the text did not answer; " + NothingWas(report);
  case TransferTrouble::Refused:
    return "The program holding the text refused to hand it over; " + NothingWas(report);
  case TransferTrouble::OutOfMemory:
    return "There is not enough memory for the text being " +
           std::string(report.drop ? "dropped" : "pasted") + "; " + NothingWas(report) +
           " The editor keeps the text it had.";
  case TransferTrouble::NoData:
    return "The program the text was dragged from never sent it; " + NothingWas(report);
  }
  // Each enumerator returns above, so only a value without a case gets this general wording.
  return Subject(report) + " did not arrive; " + NothingWas(report);
}

void TellAboutTransfer(const TransferReport& report) {
  TellUser(TransferNoticeText(report));
}

void TellUser(const std::string& message) {
  waiting = message;
  // Keeps one call queued: after two quick messages a second call would find the string already
  // cleared.
  Fl::remove_timeout(ShowWaiting);
  Fl::add_timeout(0.0, ShowWaiting);
}
