#include "CloseDuringMenus.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <memory>

namespace {

// The window whose close waits for the menu to go; the tracker lets go of
// a window deleted meanwhile.
std::unique_ptr<Fl_Widget_Tracker> waiting;

void DeliverClose_cb(void*) {
  if (Fl::grab())
    return;
  Fl::remove_check(DeliverClose_cb);
  const std::unique_ptr<Fl_Widget_Tracker> tracker = std::move(waiting);
  if (tracker && !tracker->deleted())
    Fl::handle(FL_CLOSE, static_cast<Fl_Window*>(tracker->widget()));
}

int Dispatch(int event, Fl_Window* window) {
  if (event == FL_CLOSE && window && Fl::grab()) {
    waiting = std::make_unique<Fl_Widget_Tracker>(window);
    if (!Fl::has_check(DeliverClose_cb))
      Fl::add_check(DeliverClose_cb);
    return 1;
  }
  return Fl::handle_(event, window);
}

} // namespace

void KeepCloseRequestsDuringMenus() {
  Fl::event_dispatch(Dispatch);
}
