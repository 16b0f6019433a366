#include "ClipboardSource.h"

#include "PipeWriters.h"
#include "WaylandSeat.h"

#include <FL/Fl.H>

#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* OfferedTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING"};

wl_data_source* source = nullptr;
std::shared_ptr<const std::string> held;
PipeWriters writers;

bool Offered(const char* type) {
  for (const char* offered : OfferedTypes)
    if (std::strcmp(type, offered) == 0)
      return true;
  return false;
}

void StopWriting(int fd) {
  Fl::remove_fd(fd, FL_WRITE);
  writers.Remove(fd);
}

void Write_cb(int fd, void*) {
  if (writers.Write(fd, TransferClock::now()) != PipeWriters::Step::More)
    StopWriting(fd);
}

// Looks for stalled readers about once a second while any is written to.
void WatchForStalls_cb(void*) {
  for (const int fd : writers.Stalled(TransferClock::now()))
    StopWriting(fd);
  if (writers.Count() > 0)
    Fl::repeat_timeout(1.0, WatchForStalls_cb);
}

void SourceTarget(void*, wl_data_source*, const char*) {}

void SourceSend(void*, wl_data_source* from, const char* type, int fd) {
  if (from != source || !held || !type || !Offered(type)) {
    close(fd);
    return;
  }
  writers.Add(fd, held, TransferClock::now());
  Fl::add_fd(fd, FL_WRITE, Write_cb, nullptr);
  if (!Fl::has_timeout(WatchForStalls_cb))
    Fl::add_timeout(1.0, WatchForStalls_cb);
}

// Another program's selection has taken the place of this one; readers
// under way go on from their copy.
void SourceCancelled(void*, wl_data_source* cancelled) {
  wl_data_source_destroy(cancelled);
  if (cancelled == source) {
    source = nullptr;
    held.reset();
  }
}

void SourceDropPerformed(void*, wl_data_source*) {}
void SourceFinished(void*, wl_data_source*) {}
void SourceAction(void*, wl_data_source*, std::uint32_t) {}

const wl_data_source_listener SourceListener = {
    SourceTarget, SourceSend, SourceCancelled, SourceDropPerformed, SourceFinished, SourceAction};

} // namespace

bool OfferOnClipboard(std::shared_ptr<const std::string> text) {
  if (!WaylandSeat::Start())
    return false;
  wl_data_source* made = wl_data_device_manager_create_data_source(WaylandSeat::Manager());
  if (!made)
    return false;
  wl_data_source_add_listener(made, &SourceListener, nullptr);
  for (const char* type : OfferedTypes)
    wl_data_source_offer(made, type);
  // The one before is let go at once: nothing more is asked of it, and its
  // readers go on from their copy.
  if (source)
    wl_data_source_destroy(source);
  source = made;
  held = std::move(text);
  wl_data_device_set_selection(WaylandSeat::Device(), source, WaylandSeat::LatestInputSerial());
  WaylandSeat::Flush();
  return true;
}

std::shared_ptr<const std::string> HeldClipboardText() {
  return held;
}

std::size_t ClipboardReaders() {
  return writers.Count();
}
