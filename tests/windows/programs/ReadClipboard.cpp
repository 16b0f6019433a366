// Prints the clipboard's CF_UNICODETEXT as a Windows program pasting it gets
// it, converted to UTF-8 byte for byte and nothing else: CR LF stays CR LF.
// Exits with 2 when the clipboard holds no such text, 1 on any other failure.
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

int wmain() {
  if (!OpenClipboard(nullptr))
    return 1;
  int status = 2;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    status = 1;
    if (const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      const int length = static_cast<int>(wcslen(text));
      const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
      std::string utf8(static_cast<std::size_t>(size), '\0');
      WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
      GlobalUnlock(data);
      // Binary stdout: the C runtime would otherwise turn each LF into CR LF.
      _setmode(_fileno(stdout), _O_BINARY);
      status = fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() ? 0 : 1;
    }
  }
  CloseClipboard();
  return status;
}
