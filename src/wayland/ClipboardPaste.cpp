/*
 * Asks the owner of the Wayland selection to write its text into a pipe and hands the result to a
 * widget as an FLTK paste event. PasteOthersText picks a type, opens the pipe and registers
 * Read_cb and a timer; the event loop then drives both until the text ends, fails or stalls. These
 * callbacks share one reader, receiver, room and set of hooks, so only one paste can be under way.
 */
#include "ClipboardPaste.h"

#include "CrLf.h"
#include "PipeReader.h"
#include "WaylandSeat.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <wayland-client.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* TextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

PipeReader reader;
// The widget the text goes to, null once it is deleted.
Fl_Widget* receiver = nullptr;
std::size_t room = 0;
TransferHooks hooks{};

void Tell(TransferTrouble trouble, std::size_t bytes) {
  if (hooks.tell)
    hooks.tell({trouble, false, bytes});
}

// Ends the paste under way, giving back what it read.
std::string Stop() {
  // The descriptor must leave FLTK's loop before Finish() closes it and Fd() turns to -1.
  if (reader.Active())
    Fl::remove_fd(reader.Fd(), FL_READ);
  if (receiver)
    Fl::release_widget_pointer(receiver);
  receiver = nullptr;
  return reader.Finish();
}

void GiveUp(TransferTrouble trouble, std::size_t bytes) {
  Stop();
  Tell(trouble, bytes);
}

void GiveUpStalled(std::size_t bytes) {
  GiveUp(bytes == 0 ? TransferTrouble::NotHandedOver : TransferTrouble::StoppedArriving, bytes);
}

void Deliver(Fl_Widget* to, std::string& text) {
  FoldCrLf(text);
  if (!to)
    return;
  // Asked after FoldCrLf, so the size is that of the text about to be inserted.
  if (hooks.canInsert && !hooks.canInsert(to, text.size())) {
    Tell(TransferTrouble::OutOfMemory, text.size());
    return;
  }
  Fl::e_text = text.data();
  Fl::e_length = static_cast<int>(text.size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  const int previous = Fl::e_number;
  to->handle(Fl::e_number = FL_PASTE);
  Fl::e_number = previous;
}

void Ended() {
  // Stop() clears the receiver, so it is taken first.
  Fl_Widget* to = receiver;
  std::string text = Stop();
  Deliver(to, text);
}

void Read_cb(int, void*) {
  switch (reader.Read(TransferClock::now())) {
  case PipeReader::Step::More:
    return;
  case PipeReader::Step::Ended:
    Ended();
    return;
  case PipeReader::Step::TooLarge:
    GiveUp(TransferTrouble::TooLarge, room);
    return;
  case PipeReader::Step::OutOfMemory:
    GiveUp(TransferTrouble::OutOfMemory, reader.Bytes());
    return;
  case PipeReader::Step::Failed:
    GiveUp(TransferTrouble::Unreadable, reader.Bytes());
    return;
  }
}

// Looks for a stalled owner about once a second while a paste is under way.
void WatchForStall_cb(void*) {
  if (!reader.Active())
    return;
  if (reader.StalledAt(TransferClock::now())) {
    GiveUpStalled(reader.Bytes());
    return;
  }
  Fl::repeat_timeout(1.0, WatchForStall_cb);
}

} // namespace

bool PasteOthersText(Fl_Widget* to, const TransferHooks& lent) {
  if (!WaylandSeat::Start() || !WaylandSeat::SelectionOffer())
    return false;
  const char* type = nullptr;
  for (const char* candidate : TextTypes)
    if (!type && WaylandSeat::SelectionOffers(candidate))
      type = candidate;
  if (!type)
    return false;
  hooks = lent;
  // The older paste's end is told through the hooks just lent.
  if (reader.Active())
    GiveUp(TransferTrouble::Superseded, 0);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    Tell(TransferTrouble::Unreadable, 0);
    return true;
  }
  // The request takes a copy of the writing end with it.
  wl_data_offer_receive(WaylandSeat::SelectionOffer(), type, fds[1]);
  // While this copy stayed open the pipe would not report its end, even after the owner closed its
  // own.
  close(fds[1]);
  WaylandSeat::Flush();
  room = hooks.roomIn ? hooks.roomIn(to) : 0;
  reader.Begin(fds[0], room, TransferClock::now());
  receiver = to;
  Fl::watch_widget_pointer(receiver);
  Fl::add_fd(fds[0], FL_READ, Read_cb, nullptr);
  // Stop() leaves the timer set, so one from an earlier paste may still be pending; both would
  // then go on repeating.
  Fl::remove_timeout(WatchForStall_cb);
  Fl::add_timeout(1.0, WatchForStall_cb);
  return true;
}
