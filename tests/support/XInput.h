#pragma once

#include <string>
#include <vector>

// Where a person clicks in the main window, in the window's own coordinates:
// inside the editor, on Convert, and on the Language drop-down (which opens
// it at the item chosen last).
struct WindowPoint {
  int x;
  int y;
};
inline constexpr WindowPoint InEditor{150, 200};
inline constexpr WindowPoint OnConvert{45, 15};
inline constexpr WindowPoint OnLanguage{235, 15};
// Over the first row of the editor's text.
inline constexpr WindowPoint OnFirstRow{40, 36};

// Command lines for real input events through xdotool, for whichever way a
// test runs its X clients: the pointer moved to a point of window `xid`, a
// click there (of the first button unless told), key presses `delayMs`
// apart, and text typed as key presses.
std::vector<std::string> MoveCommand(const std::string& xid, WindowPoint at);
std::vector<std::string> ClickCommand(const std::string& xid, WindowPoint at, int button = 1);
std::vector<std::string> KeysCommand(const std::vector<std::string>& keys, int delayMs);
std::vector<std::string> TypeCommand(const std::string& text, int delayMs);

// xdotool's name for the key that the server's keyboard map gives `keysym`
// (say "F10"): its code. xdotool presses a key named by its keysym together
// with the modifiers it reads off the map for that keysym, and a map whose
// key type also reaches the plain level with Alt or Control held (the
// function keys' CTRL+ALT type of newer xkeyboard-config) makes it hold Alt
// as well; a key named by its code is pressed with the modifiers named beside
// it alone.
std::string KeyByCode(const std::string& keysym);

// Presses the keys `delayMs` apart, to whichever window has the focus, and
// expects xdotool to succeed.
void SendKeys(const std::vector<std::string>& keys, int delayMs);
