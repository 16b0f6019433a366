#pragma once

#include <cstdint>

struct wl_data_device;
struct wl_data_offer;
struct wl_data_device_manager;

// The program's own ends of the compositor's seat, beside FLTK's on the same
// connection (fl_wl_display()): FLTK keeps its seat, its data device and the
// serials of its input to itself (src/drivers/Wayland in FLTK 1.4), so the
// program binds a seat, a data device manager and a data device of its own,
// and a keyboard and a pointer for the serials of the input that the
// clipboard's requests must name. Their events come in FLTK's dispatch of the
// connection, from the event loop.
namespace WaylandSeat {

// Binds them once; false where the compositor lacks a seat or a data device
// manager.
bool Start();
wl_data_device_manager* Manager();
wl_data_device* Device();
// The offer of the clipboard's text by the program holding it, or null
// while the clipboard is empty.
wl_data_offer* SelectionOffer();
// Whether the selection offer names `type` among its types.
bool SelectionOffers(const char* type);
// The serial of the latest key, button or focus this client was sent.
std::uint32_t LatestInputSerial();
// Sends what has been asked of the compositor.
void Flush();

} // namespace WaylandSeat
