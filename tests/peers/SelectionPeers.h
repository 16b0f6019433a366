#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

// What an owner offers under one target: a given text, or (when
// `generated` is not 0) that many bytes of NumberedLines.
struct Offer {
  std::string target;
  std::string text;
  std::uint64_t generated = 0;
};

// Retyped: the pieces after the fault are sent as STRING, the earlier ones
// under the target asked for. Pause: the owner stops as Stall does, says
// "paused", waits until GoOn is called, then goes on with the next piece
// and says "going on" once it is written.
enum class Fault { Nothing, Stall, Die, Endless, Retyped, Pause };

// How a selection owner or drag source hands its text over.
struct Plan {
  std::vector<Offer> offers;
  bool incremental = true;
  std::size_t pieceSize = 60000;
  // The size the INCR announcement gives; 0 for the true one.
  std::uint64_t announced = 0;
  // After this many pieces the fault happens (Endless: the text never ends).
  int piecesBeforeFault = 0;
  Fault fault = Fault::Nothing;
  int millisecondsBetweenPieces = 0;
  // A drag source moves the pointer over the target between pieces.
  bool movePointer = false;
  // A text given in one piece is written in appended parts of `pieceSize`
  // spread over this long, as an owner that makes its text as it goes.
  int millisecondsToWrite = 0;
  // How the owner answers a request for its targets.
  enum class Targets { Listed, Never, Refused } targets = Targets::Listed;
  // The owner never answers a request for the text itself.
  bool silent = false;
  // A silent owner tells the requestor this often, in PropertyNotify
  // events of its own making, that it writes to the property it was asked
  // for (0: it does not).
  int millisecondsBetweenForgedWrites = 0;
  // It answers a request for its targets only after this long.
  int millisecondsBeforeTargets = 0;
  // It lists this many other targets (image/png, again and again) before
  // its own, which it serves alone.
  std::size_t targetsBefore = 0;
  // It writes each piece of a transfer in two requests: the first half
  // replaces the property, the second is appended (two PropertyNotify
  // events for one piece).
  bool splitPieces = false;
  // After this many pieces it says "sent N" (0: never).
  int sayAfterPieces = 0;
};

// Peer bodies for XPeer. Each says "ready" once it can be pasted from or
// has dropped, then what happens: "stalled", "dying", "done", "finished N"
// (XdndFinished with accepted N).
void OwnClipboard(Display* display, const Plan& plan);
// Tells the owners that paused (Fault::Pause) to go on, over a connection
// of its own.
void GoOn();
void DragAndDrop(Display* display, Window target, int x, int y, const Plan& plan);

// Requestors of the clipboard's UTF8_STRING: `count` windows that each take
// the INCR announcement and then never ask for a piece; or one that takes
// its first piece and then is gone; or forged requests from windows that no
// longer exist. Each says "ready" when done.
void StallingRequestors(Display* display, int count);
void VanishingRequestor(Display* display);
void ForgedRequests(Display* display, int count);

// Writes `text` to a property of `target` and tells it, unasked, that this
// is the answer to a paste and to a drop. Says "ready" when done.
void ForgedAnswers(Display* display, Window target, const std::string& text);
