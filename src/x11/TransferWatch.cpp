/*
 * Polls both transfer directions about once a second until neither reports true; a new transfer
 * has to start it again.
 */
#include "TransferWatch.h"

#include "PasteReceiver.h"
#include "ResultServer.h"

#include <FL/Fl.H>

namespace {

void Look(void*) {
  const TransferClock::time_point now = TransferClock::now();
  const bool receiving = GiveUpStalledPaste(now);
  // Called before the test, since || would skip it during a paste.
  const bool serving = GiveUpStalledRequestors(now);
  if (receiving || serving)
    Fl::repeat_timeout(1.0, Look);
}

} // namespace

void WatchTransfers() {
  if (!Fl::has_timeout(Look))
    Fl::add_timeout(1.0, Look);
}
