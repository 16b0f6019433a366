// The start-up yardstick: a bare FLTK program that opens one empty window of
// the main window's size.

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

int main() {
  Fl_Double_Window window(300, 400, "bare");
  window.end();
  window.show();
  return Fl::run();
}
