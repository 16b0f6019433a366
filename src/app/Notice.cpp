/*
 * Keeps one window, built for the first notice and reused for later ones. Each Show() sets the
 * text, measures it, moves the button below it, then sizes and places the window before showing
 * it. The button and the window's close both end in Hide(), which keeps the window for next time.
 */
#include "Notice.h"

#include "AppIcon.h"
#include "NoticeWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

constexpr int Width = 360;
constexpr int Margin = 10;
constexpr int ButtonWidth = 70;
constexpr int ButtonHeight = 22;

Fl_Window* owner = nullptr;
Fl_Double_Window* window = nullptr;
Fl_Box* message = nullptr;

void Dismiss(Fl_Widget*, void*) {
  Notice::Hide();
}

void Build() {
  // Without this, a group still being built elsewhere would take the new window as its child.
  Fl_Group::current(nullptr);
  window = new Fl_Double_Window(Width, 100);
  window->labelfont(FL_FREE_FONT);
  window->labelsize(11);
  window->callback(Dismiss);
  message = new Fl_Box(Margin, Margin, Width - 2 * Margin, 40);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  message->labelfont(FL_FREE_FONT);
  message->labelsize(11);
  Fl_Return_Button* ok =
      new Fl_Return_Button(Width - Margin - ButtonWidth, 60, ButtonWidth, ButtonHeight, "OK");
  ok->labelfont(FL_FREE_FONT);
  ok->labelsize(11);
  ok->callback(Dismiss);
  window->end();
  // Above the main window, as its own, without taking the events from it.
  window->set_non_modal();
  SetAppIcon(window);
}

} // namespace

void Notice::BelongTo(Fl_Window* main) {
  owner = main;
}

void Notice::Show(const std::string& text) {
  if (!window)
    Build();
  message->copy_label(text.c_str());
  int w = Width - 2 * Margin, h = 0;
  // fl_measure() works with the current font, and wraps at the width passed in w.
  fl_font(message->labelfont(), message->labelsize());
  fl_measure(message->label(), w, h, 0);
  h = std::max(h, 20);
  message->size(Width - 2 * Margin, h);
  // Child 1 is the OK button because Build() adds it after the message; keep that order.
  Fl_Widget* ok = window->child(1);
  ok->position(ok->x(), Margin + h + Margin);
  // A one-line text takes the minimum of 20, so the button sits at 40 and the height is 40 + 22 +
  // 10 = 72.
  const int height = ok->y() + ButtonHeight + Margin;
  window->copy_label(owner && owner->label() ? owner->label() : "");
  if (owner && owner->shown())
    window->resize(owner->x() + (owner->w() - Width) / 2, owner->y() + owner->h() / 3, Width,
                   height);
  else
    window->size(Width, height);
  ShowNoticeWindow(window, owner);
  window->redraw();
}

void Notice::Hide() {
  if (window)
    window->hide();
}

Fl_Window* Notice::Shown() {
  return window && window->shown() ? window : nullptr;
}
