#include "wMain.h"

#include "AppIcon.h"
#include "CloseDuringMenus.h"
#include "CodeBuffer.h"
#include "CodeEditor.h"
#include "GuardedEdits.h"
#include "MemoryHeadroom.h"
#include "MenuLabel.h"
#include "Notice.h"
#include "PlatformTransfers.h"
#include "StoredText.h"
#include "WebSafe.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <climits>
#include <cstdio>
#include <memory>
#include <new>

namespace {

struct Lang {
  const char* className;
  const char* label;
};

// Class names are the ones Highlight.js reads from a code element's class.
// One language a line, in the drop-down's order.
// clang-format off
const Lang Langs[] = {
    {"cpp", "C,C++,CX,CXX"},
    {"cs", "C#"},
    {"pascal", "DELPHI,PASCAL"},
    {"basic", "BASIC"},
    {"bash", "BASH, SH"},
    {"html", "HTML"},
    {nullptr, nullptr},
};
// clang-format on

} // namespace

void fl_w_cb(Fl_Widget* widget, void* data) {
  if (data)
    static_cast<wMain*>(data)->WidgetCallback(widget);
}

wMain::wMain(int, char**) {
  createComponents();
  Notice::BelongTo(mainWindow);
  InstallTransfers(static_cast<CodeEditor*>(codeEditor));
  GuardMemoryHungryEdits(static_cast<CodeEditor*>(codeEditor));
  KeepCloseRequestsDuringMenus();
  // FLTK would give the keyboard to the first widget that takes it, the
  // Convert button; a paste straight after start belongs in the editor.
  codeEditor->take_focus();
}

void wMain::createComponents() {
  title = "VORN_FLTK for web-safe";
  mainWindow = new Fl_Double_Window(300, 400, title.c_str());
  mainWindow->labelfont(FL_FREE_FONT);
  mainWindow->labelsize(11);
  mainWindow->callback(fl_w_cb, this);

  Fl_Group* topBar = new Fl_Group(0, 0, 300, 30);

  Fl_Group* buttonFrame = new Fl_Group(5, 5, 80, 20);
  convertButton = new Fl_Button(5, 5, 80, 20, "&Convert");
  convertButton->labelfont(FL_FREE_FONT);
  convertButton->labelsize(11);
  convertButton->callback(fl_w_cb, this);
  convertButton->tooltip("Escapes & < > / for HTML and wraps the code in\n"
                         "<pre><code class=\"...\"> for the chosen language,\n"
                         "then puts the result on the clipboard.\n"
                         "Shortcut: Alt+C");
  buttonFrame->end();

  Fl_Group* spacer = new Fl_Group(85, 5, 215, 20);
  spacer->end();

  Fl_Group* languageFrame = new Fl_Group(175, 5, 120, 20);
  languageChoice = new Fl_Choice(175, 5, 120, 20, "Language:");
  languageChoice->labelfont(FL_FREE_FONT);
  languageChoice->labelsize(11);
  languageChoice->textfont(FL_FREE_FONT);
  languageChoice->textsize(11);
  languageChoice->tooltip("The language of the code: it becomes the class of\n"
                          "the code element, which tells Highlight.js how to\n"
                          "colour it. Highlight.js's default CDN bundle lacks\n"
                          "delphi (for \"pascal\") and basic: a page must load\n"
                          "those two languages separately.");
  // Unlike the one-argument form, this add() does not split at '|'; but it
  // still makes submenus at '/', a divider of a leading '_', and shortcuts
  // and symbols of '&' and '@' when the label is drawn. MenuItemText escapes
  // all of them, so each label is one item, in the order of Langs, and the
  // selected index finds its class name. An item whose label matches an
  // earlier one's (ignoring '&') would replace it: the labels differ.
  for (const Lang* lang = Langs; lang->label; ++lang) {
    languageChoice->add(MenuItemText(lang->label).c_str(), 0, nullptr, nullptr, 0);
    ++langCount;
  }
  languageChoice->value(0);
  languageFrame->end();

  topBar->end();
  topBar->resizable(spacer);

  Fl_Group* editorFrame = new Fl_Group(5, 30, 290, 365);
  codeEditor = new CodeEditor(5, 30, 290, 365);
  codeEditor->textfont(FL_COURIER);
  codeEditor->textsize(11);
  // The editor has no label; its context menu is drawn in the label font.
  codeEditor->labelfont(FL_FREE_FONT);
  codeEditor->labelsize(11);
  codeBuffer = new CodeBuffer();
  editorFrame->end();

  mainWindow->end();
  mainWindow->resizable(editorFrame);

  mainWindow->size_range(300, 400);
  ShowWithAppIcon(mainWindow, [this] { codeEditor->buffer(codeBuffer); });
}

int wMain::Run() {
  if (!mainWindow)
    return 0;
  const int status = Fl::run();
  KeepClipboardAfterExit();
  return status;
}

void wMain::SetTitle(const char* text) {
  title = text ? text : "";
  mainWindow->label(title.c_str());
}

const char* wMain::ClassNameAt(int index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= langCount || !Langs[index].className)
    return "";
  return Langs[index].className;
}

void wMain::WidgetCallback(Fl_Widget* widget) {
  if (widget && widget == mainWindow) {
    // An Escape that no widget took reaches the window as a shortcut; it is
    // a reflex key and must not throw away the text and the clipboard. Only
    // the window manager's close ends the program.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
      return;
    // A notice left up would keep the event loop running.
    Notice::Hide();
    Fl_Window::default_callback(mainWindow, nullptr);
    return;
  }
  if (!widget || widget != convertButton || !codeEditor || !codeBuffer)
    return;
  const int length = codeBuffer->length();
  if (length == 0)
    return;

  // The code is read where the buffer keeps it, and the result written once
  // into a buffer of its exact size, left uninitialised until then.
  const SplitText code = StoredText(*codeBuffer);
  const char* className = ClassNameAt(languageChoice ? languageChoice->value() : -1);
  const std::size_t size = WebSafeFragmentSize(code, className);

  // The editor and the toolkit's clipboard count bytes in an int.
  if (size > static_cast<std::size_t>(INT_MAX)) {
    Notice::Show("The result of " + std::to_string(size >> 20) +
                 " MiB is too large for the editor and the clipboard; the code was left as it "
                 "is.");
    return;
  }

  // Nothing changes unless the result, the editor's new text, its undo copy
  // and the clipboard's copy can all be had.
  const std::unique_ptr<char[]> result(new (std::nothrow) char[size + 1]);
  if (!result || !HasRoomToReplaceAndCopy(static_cast<std::size_t>(length), size)) {
    char mib[32];
    std::snprintf(mib, sizeof mib, "%.1f", static_cast<double>(size) / (1 << 20));
    Notice::Show(std::string("There is not enough memory to convert the code into its result of ") +
                 mib + " MiB; the code and the clipboard were left as they are.");
    return;
  }
  *WriteWebSafeFragment(result.get(), code, className) = '\0';

  // One replace of the whole text keeps the conversion a single undo step.
  codeBuffer->replace(0, length, result.get());
  PutOnClipboard(result.get(), size);
  // A click on Convert takes the keyboard focus; Ctrl+Z and typing belong to
  // the editor.
  codeEditor->take_focus();
}
