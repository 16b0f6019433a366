#pragma once

#include "RetiredProperties.h"
#include "SelectionIds.h"
#include "TransferClock.h"
#include "TransferReport.h"

#include <cstddef>
#include <optional>
#include <string>

class Fl_Widget;

// A paste, from the moment its text is asked for until it is inserted, or a
// drop from the moment its text is seen to need this program's own reading:
// what has come of it, and when its owner must be given up. It is told the
// time of each step; the reading and deleting of properties is its caller's.
class IncomingTransfer {
public:
  struct Start {
    bool drop;
    Fl_Widget* receiver;
    WindowId window; // this program's window the text is written to
    AtomId selection;
    AtomId target;
    AtomId property;
    TimeStamp time;
    std::size_t room; // what the receiver can still take
  };

  // What a transfer given up leaves to be done: the report for the user,
  // and whether the piece or announcement standing in its property is to be
  // deleted (which asks the owner for the next piece to drain).
  struct GivenUp {
    TransferReport report;
    bool deleteProperty;
    WindowId window;
    AtomId property;
  };

  void Begin(const Start& start, TransferClock::time_point now);

  // The owner was seen at work: it wrote a piece, or to the property.
  void Stepped(TransferClock::time_point now) { lastStep_ = now; }

  // Why the transfer is given up at `now`, if its owner has done nothing
  // for too long: an owner that writes its text in one piece is waited for
  // OnePieceAnswerLimit since it was asked or last wrote, pieces and drops
  // TransferStallLimit.
  std::optional<TransferReport> StallAt(TransferClock::time_point now) const;

  // Ends the transfer as given up for `trouble`, its property kept in
  // `retired` for as long as its owner may still write to it.
  GivenUp GiveUp(TransferTrouble trouble, std::size_t bytes, RetiredProperties& retired,
                 TransferClock::time_point now);

  // A new paste or drop ends one that has not finished.
  std::optional<GivenUp> Overtake(RetiredProperties& retired, TransferClock::time_point now);

  // Whether a selection answer is the owner's to the request for this
  // paste's text (property NoAtom: a refusal).
  bool IsAnswer(WindowId requestor, AtomId selection, AtomId target, TimeStamp time,
                AtomId property) const;

  // Ends the transfer and gives back what it gathered: assigning an empty
  // string would keep the capacity.
  void Forget();

  bool active = false;
  bool drop = false;
  bool incremental = false; // the owner announced INCR and sends pieces
  bool ended = false;       // the owner has sent the empty piece that ends them
  bool answered = false;    // the owner's answer to the request for the text has come
  bool announced = false;   // that answer was an INCR announcement
  WindowId window = 0;
  AtomId selection = NoAtom;
  AtomId target = NoAtom;
  AtomId property = NoAtom;
  TimeStamp time = 0;
  AtomId type = NoAtom; // of the pieces received so far
  Fl_Widget* receiver = nullptr;
  std::size_t room = 0;
  std::string text;

private:
  TransferClock::time_point lastStep_;
};
