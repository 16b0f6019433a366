#pragma once

#include <cstdint>
#include <string>

class Fl_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Text_Buffer;
class Fl_Text_Editor;
class Fl_Widget;

// The main window: builds the widgets once, then only moves text between the
// editor, the transform and the clipboard when Convert is pressed. The widget
// pointers do not own; FLTK's widget tree under mainWindow does.
class wMain {
public:
  wMain(int argc, char** argv);
  ~wMain() = default;
  wMain(const wMain&) = delete;
  wMain& operator=(const wMain&) = delete;

  int Run();
  void SetTitle(const char* text);
  void WidgetCallback(Fl_Widget* widget);

  // Class name of drop-down item `index`, or "" when there is no such item.
  const char* ClassNameAt(int index) const;

  std::string title;
  std::uint32_t langCount = 0;
  Fl_Double_Window* mainWindow = nullptr;
  Fl_Button* convertButton = nullptr;
  Fl_Choice* languageChoice = nullptr;
  Fl_Text_Editor* codeEditor = nullptr;
  Fl_Text_Buffer* codeBuffer = nullptr;

private:
  void createComponents();
};

void fl_w_cb(Fl_Widget* widget, void* data);
