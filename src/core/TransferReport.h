#pragma once

#include <cstddef>

class Fl_Widget;

// Why a paste or a drop inserted nothing.
enum class TransferTrouble {
  TooLarge,        // more than the receiving editor can hold; `bytes` is its room
  NotHandedOver,   // the owner answered, but without the text
  Superseded,      // another paste or drop began before its text had arrived
  NotConvertible,  // the text could not be converted to UTF-8
  Unreadable,      // the text could not be read from its property
  MixedPieces,     // its pieces were not all text of one kind
  StoppedArriving, // its owner stopped sending after `bytes` bytes
  NoAnswer,        // the owner never answered the request for its targets
  Refused,         // the owner refused to hand the text over
  NoData,          // the drag source never sent the text of its drop
  OutOfMemory,     // there was not the memory to take or insert the text
};

struct TransferReport {
  TransferTrouble trouble;
  bool drop; // a drop rather than a paste
  std::size_t bytes;
};

// What the application lends the transfers: how much the widget a text goes
// to can still take, whether there is the memory to insert a text of
// `bytes` into it now, and how to tell the user of a transfer that inserted
// nothing. The transfers know neither the editor nor the user's language.
struct TransferHooks {
  std::size_t (*roomIn)(Fl_Widget* receiver);
  bool (*canInsert)(Fl_Widget* receiver, std::size_t bytes);
  void (*tell)(const TransferReport& report);
};
