#pragma once

#include "Process.h"

#include <string>
#include <sys/types.h>
#include <vector>

// The unprivileged user a compositor runs as when the tests run as root:
// sway refuses to run as root. Made once (a system user without a home or
// a login shell) where it is missing.
inline constexpr const char* CompositorUser = "vornfltk-wayland";

// Called once at the start of a program that runs a compositor, before any
// other process is started: where it runs as root, the whole process becomes
// CompositorUser, so that the compositor, the program under test and every
// client of either (wtype, wl-copy, wl-paste, the X tools) are one user's,
// and each can reach the others' sockets (Xwayland lets in its own user's
// clients only, by their credentials). False, with the reason printed, when
// that cannot be done.
//
// The build tree may lie in a folder only root enters (a temporary folder
// made with mktemp -d): `program`, when given, is then copied to a folder of
// its own that the user can read, with the libraries it loads from outside
// the system's folders, and set to that copy's path; and the process leaves
// its working folder for /.
bool BecomeCompositorUser(std::string* program = nullptr);

// A test program's gtest run as CompositorUser (BecomeCompositorUser, with
// `program` copied where needed, the copy removed after): its exit status.
int RunAllTestsAsCompositorUser(std::string* program);

// A headless sway of the test's own: its headless backend drawing with
// pixman, no input devices but the virtual ones of its clients, a private
// XDG_RUNTIME_DIR, a configuration of its own (no bar, Xwayland on unless
// told, one output of the given mode and scale). Made, it is ready: its
// Wayland socket answers swaymsg and its X display, if any, an X client. This process's
// WAYLAND_DISPLAY, DISPLAY and SWAYSOCK then point at it, so that whatever
// the test starts is its client. Stopped, and its folder removed, with the
// object; it also ends with this process.
class Sway {
public:
  struct Output {
    int width = 1280;
    int height = 1024;
    // sway's `scale` of the output; none when empty.
    std::string scale;
    // Without Xwayland there is no X display: DISPLAY is left unset.
    bool xwayland = true;
    // Unless waited for (an X client of the harness's own), Xwayland is
    // left to start with its first client, as sway starts it.
    bool waitForXwayland = true;
  };

  Sway();
  explicit Sway(const Output& output);
  ~Sway();
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  // Whether it came up; a test with a sway that did not has failed already.
  bool Ready() const { return ready_; }
  // What `swaymsg ARGS...` prints, expecting it to succeed.
  std::string Message(const std::vector<std::string>& args) const;

  std::string runtimeDir;
  std::string waylandDisplay;
  std::string display;
  std::string swaySocket;

private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Keys through the compositor's virtual keyboard (wtype). Every run uploads
// one and the same keymap, of the printable ASCII characters but the
// capitals and a few named keys: Xwayland reads the first keys after a
// keymap differing from the last with the keycodes of that last one (or
// drops them), so a run with a keymap of its own loses its first keys. Each
// run begins with a Shift press, which may be the key so lost.
//
// WaylandType types the text (printable ASCII without capitals, newlines,
// tabs); WaylandKeys presses keys named as "ctrl+a", "alt+c", "Return".
// Both return once wtype has ended: the compositor has taken the keys, the
// program may not have handled them yet.
void WaylandType(const std::string& text);
void WaylandKeys(const std::vector<std::string>& keys);
// A virtual keyboard that stays as long as the object (a wtype that waits on
// its input with the keymap above): the seat keeps a keyboard between the
// runs. Without it each run's keyboard is the seat's only one, so the seat
// loses its keyboard when a run ends and gains one when the next begins, and
// a native client makes its keyboard anew for each run; a client busy when
// a run begins makes it too late for that run's keys, which reach nobody.
class StandingKeyboard {
public:
  StandingKeyboard();
  ~StandingKeyboard();
  StandingKeyboard(const StandingKeyboard&) = delete;
  StandingKeyboard& operator=(const StandingKeyboard&) = delete;

private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// Returns once the X display's keyboard map is the one above (the first run
// after another map has reached it), false when it is not within the time.
bool WaitForTypingKeymap(double timeoutSeconds = 30);

// The Wayland clipboard through wl-clipboard, a native Wayland client on the
// other side of the compositor's Xwayland bridge: the text on it (exactly,
// no newline added), with the status of wl-paste; and `text` offered on it,
// wl-copy serving it from then on in the background.
ProcessResult WlPaste(double timeoutSeconds = 60);
void WlCopy(const std::string& text);

// What wl-paste reads once it reads a text other than `before`; `before`
// when none comes within the time. An empty read is not such a text: while
// the clipboard changes hands a reader can read nothing (seen through sway's
// Xwayland bridge), and no text the tests wait for is empty.
std::string WlPasteOtherThan(const std::string& before, double timeoutSeconds = 60);
// The focused window's whole text, through Ctrl+A and Ctrl+C typed there
// and a native reader.
std::string CopiedText();

// A wl-paste writing what it reads into a pipe of the test's, which nobody
// reads until the test does: the process and the pipe's reading end.
struct WaitingReader {
  pid_t pid = -1;
  int fd = -1;
};
WaitingReader StartWaitingWlPaste();
// All that `fd` gives up to its end; `fd` is closed then.
std::string ReadToEnd(int fd);

// Each view of the program in `sway`'s tree, one a line: its shell
// ("xdg_shell" for a native window, "xwayland") and "focused" or
// "unfocused".
std::string ProgramViews(const Sway& sway);
