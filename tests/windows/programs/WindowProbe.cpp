// Builds the real main window under Windows (or Wine) and prints what Windows
// and the widgets say about it, one `name=value` a line, then ends.
#include "AppLook.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

} // namespace

int main(int argc, char** argv) {
  // Lines end in LF alone, as the reading test expects.
  _setmode(_fileno(stdout), _O_BINARY);
  ApplyAppLook();
  wMain app(argc, argv);
  Fl::check();
  HWND window = fl_xid(app.mainWindow);
  if (!window)
    return 1;

  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  std::printf("title=%s\n", Utf8(title).c_str());

  RECT client{}, outer{};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  std::printf("client=%ldx%ld\n", client.right - client.left, client.bottom - client.top);

  // What the window answers when a user starts to drag its border: the
  // smallest outer size, of which the frame takes the difference between the
  // outer and the client rectangle.
  MINMAXINFO limits{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  const long frameW = (outer.right - outer.left) - (client.right - client.left);
  const long frameH = (outer.bottom - outer.top) - (client.bottom - client.top);
  std::printf("minimum=%ldx%ld\n", limits.ptMinTrackSize.x - frameW,
              limits.ptMinTrackSize.y - frameH);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  std::printf("resizable=%d\n", (style & WS_THICKFRAME) ? 1 : 0);

  const HICON own = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(10));
  const HICON shown = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
  std::printf("icon=%s\n", own && shown == own ? "group 10" : "other");

  std::printf("button=%s\n", app.convertButton->label());
  std::printf("choice=%s\n", app.languageChoice->label());
  std::printf("selected=%s\n", app.languageChoice->text());
  for (int i = 0; i < app.languageChoice->size() - 1; ++i)
    std::printf("item=%s\n", app.languageChoice->menu()[i].label());
  std::fflush(stdout);
  return 0;
}
