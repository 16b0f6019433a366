#include "WaylandSeat.h"

#include <FL/Fl.H>
#include <FL/platform.H>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The versions whose events the listeners below handle, as FLTK binds them
// (registry_handle_global() in src/drivers/Wayland/Fl_Wayland_Screen_Driver.cxx).
constexpr std::uint32_t SeatVersion = 3;
constexpr std::uint32_t DataDeviceManagerVersion = 3;

wl_registry* registry = nullptr;
wl_seat* seat = nullptr;
wl_keyboard* keyboard = nullptr;
wl_pointer* pointer = nullptr;
wl_data_device_manager* manager = nullptr;
wl_data_device* device = nullptr;
std::uint32_t latestSerial = 0;
// The offers the compositor makes this data device: the clipboard's and a
// drag's, each destroyed once another takes its place, with the types each
// offers (the offer's user data).
wl_data_offer* selectionOffer = nullptr;
wl_data_offer* dragOffer = nullptr;

using Types = std::vector<std::string>;

void OfferType(void* data, wl_data_offer*, const char* type) {
  static_cast<Types*>(data)->push_back(type);
}
void OfferSourceActions(void*, wl_data_offer*, std::uint32_t) {}
void OfferAction(void*, wl_data_offer*, std::uint32_t) {}
const wl_data_offer_listener OfferListener = {OfferType, OfferSourceActions, OfferAction};

void DestroyOffer(wl_data_offer* offer) {
  delete static_cast<Types*>(wl_data_offer_get_user_data(offer));
  wl_data_offer_destroy(offer);
}

void Note(std::uint32_t serial) {
  latestSerial = serial;
}

// The keyboard's events: only their serials are of use here; FLTK's own
// keyboard reads the keys.
void KeyboardKeymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) {
  close(fd);
}
void KeyboardEnter(void*, wl_keyboard*, std::uint32_t serial, wl_surface*, wl_array*) {
  Note(serial);
}
void KeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void KeyboardKey(void*, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t,
                 std::uint32_t) {
  Note(serial);
}
void KeyboardModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                       std::uint32_t, std::uint32_t) {}
// The listeners name only the events of the version bound; the later ones,
// which differ between libwayland's releases, are never sent.
wl_keyboard_listener MakeKeyboardListener() {
  wl_keyboard_listener listener{};
  listener.keymap = KeyboardKeymap;
  listener.enter = KeyboardEnter;
  listener.leave = KeyboardLeave;
  listener.key = KeyboardKey;
  listener.modifiers = KeyboardModifiers;
  return listener;
}
const wl_keyboard_listener KeyboardListener = MakeKeyboardListener();

void PointerEnter(void*, wl_pointer*, std::uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
  Note(serial);
}
void PointerLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void PointerMotion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void PointerButton(void*, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t,
                   std::uint32_t) {
  Note(serial);
}
void PointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
wl_pointer_listener MakePointerListener() {
  wl_pointer_listener listener{};
  listener.enter = PointerEnter;
  listener.leave = PointerLeave;
  listener.motion = PointerMotion;
  listener.button = PointerButton;
  listener.axis = PointerAxis;
  return listener;
}
const wl_pointer_listener PointerListener = MakePointerListener();

void SeatCapabilities(void*, wl_seat* s, std::uint32_t capabilities) {
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
    keyboard = wl_seat_get_keyboard(s);
    wl_keyboard_add_listener(keyboard, &KeyboardListener, nullptr);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard) {
    wl_keyboard_release(keyboard);
    keyboard = nullptr;
  }
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
    pointer = wl_seat_get_pointer(s);
    wl_pointer_add_listener(pointer, &PointerListener, nullptr);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && pointer) {
    wl_pointer_release(pointer);
    pointer = nullptr;
  }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener SeatListener = {SeatCapabilities, SeatName};

void Replace(wl_data_offer*& slot, wl_data_offer* offer) {
  if (slot && slot != offer)
    DestroyOffer(slot);
  slot = offer;
}

void DeviceDataOffer(void*, wl_data_device*, wl_data_offer* offer) {
  wl_data_offer_add_listener(offer, &OfferListener, new Types);
}
void DeviceEnter(void*, wl_data_device*, std::uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t,
                 wl_data_offer* offer) {
  Note(serial);
  Replace(dragOffer, offer);
}
void DeviceLeave(void*, wl_data_device*) {
  Replace(dragOffer, nullptr);
}
void DeviceMotion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
// FLTK's data device takes the drop to the editor, which refuses it
// (CodeEditor::HandDropsTo()); this one's offer of it is let go.
void DeviceDrop(void*, wl_data_device*) {
  Replace(dragOffer, nullptr);
}
void DeviceSelection(void*, wl_data_device*, wl_data_offer* offer) {
  Replace(selectionOffer, offer);
}
const wl_data_device_listener DeviceListener = {DeviceDataOffer, DeviceEnter, DeviceLeave,
                                                DeviceMotion,    DeviceDrop,  DeviceSelection};

void Global(void*, wl_registry* r, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  if (!seat && std::strcmp(interface, wl_seat_interface.name) == 0 && version >= SeatVersion) {
    seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, SeatVersion));
    wl_seat_add_listener(seat, &SeatListener, nullptr);
  } else if (!manager && std::strcmp(interface, wl_data_device_manager_interface.name) == 0 &&
             version >= DataDeviceManagerVersion) {
    manager = static_cast<wl_data_device_manager*>(
        wl_registry_bind(r, name, &wl_data_device_manager_interface, DataDeviceManagerVersion));
  }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener = {Global, GlobalRemove};

} // namespace

bool WaylandSeat::Start() {
  if (registry)
    return device != nullptr;
  wl_display* display = fl_wl_display();
  if (!display)
    return false;
  registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, nullptr);
  // The globals come in answer to the registry, the seat's capabilities
  // in answer to the seat; FLTK's own pending events are handled on the way,
  // as in its own round trips.
  wl_display_roundtrip(display);
  if (!seat || !manager)
    return false;
  device = wl_data_device_manager_get_data_device(manager, seat);
  wl_data_device_add_listener(device, &DeviceListener, nullptr);
  wl_display_roundtrip(display);
  return true;
}

wl_data_device_manager* WaylandSeat::Manager() {
  return manager;
}

wl_data_device* WaylandSeat::Device() {
  return device;
}

wl_data_offer* WaylandSeat::SelectionOffer() {
  return selectionOffer;
}

bool WaylandSeat::SelectionOffers(const char* type) {
  if (!selectionOffer)
    return false;
  const Types* types = static_cast<const Types*>(wl_data_offer_get_user_data(selectionOffer));
  return types && std::find(types->begin(), types->end(), type) != types->end();
}

std::uint32_t WaylandSeat::LatestInputSerial() {
  return latestSerial;
}

void WaylandSeat::Flush() {
  if (wl_display* display = fl_wl_display())
    wl_display_flush(display);
}
