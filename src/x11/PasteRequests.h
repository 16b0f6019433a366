#pragma once

#include "SelectionIds.h"
#include "TransferClock.h"

#include <list>

class Fl_Widget;

// How the widgets that pastes go to are watched, so that a widget deleted
// meanwhile reads as null (the toolkit's Fl::watch_widget_pointer); the
// slot's address stays put while it is watched.
class ReceiverWatch {
public:
  virtual void Watch(Fl_Widget*& slot) = 0;
  virtual void Release(Fl_Widget*& slot) = 0;

protected:
  ~ReceiverWatch() = default;
};

// The presses of paste that wait for their owner's list of targets, and
// those asked for again once the paste arriving is over, as two presses of
// paste mean two copies. A request is told by the time stamp its owner's
// answer repeats, or else by its selection (`slot`: 0 for PRIMARY, 1 for
// CLIPBOARD).
class PasteRequests {
public:
  explicit PasteRequests(ReceiverWatch& watch) : watch_(watch) {}

  // A press of paste at `now`; `duringTransfer` when a paste arrives
  // meanwhile, whose owner may not answer before its end.
  void Ask(Fl_Widget* receiver, int slot, TimeStamp time, bool duringTransfer,
           TransferClock::time_point now);
  bool Waiting() const { return !asked_.empty(); }
  // Whether a press of `slot` waits for its answer.
  bool Asks(int slot) const;

  // Takes the request that an owner's list of targets of `time` and `slot`
  // answers; false when it answers none. `receiver` is then that request's
  // widget, null when it is gone.
  bool Answered(TimeStamp time, int slot, Fl_Widget*& receiver);

  // A paste has begun: an owner busy with it may drop the requests of the
  // presses still waiting, which are asked again once it is over.
  void TransferBegan();
  // A paste that is over, whatever its end: the presses its owner had no
  // answer for while it sent are asked again.
  void TransferEnded();
  // A press answered while another paste arrives, asked again after it.
  void AskAgainLater(Fl_Widget* receiver, int slot);

  // Whether one paste is to be asked for again now: once every press has
  // had its answer (and nothing arrives, which the caller knows).
  bool AgainDue() const { return asked_.empty() && !again_.empty(); }
  struct Again {
    Fl_Widget* receiver; // null when the widget is gone
    int slot;
  };
  Again TakeAgain();
  void ForgetAgain();

  // Gives up the presses whose owner has not answered for TransferStallLimit
  // at `now`, and returns how many. While a paste arrives none is: an owner
  // busy with one may answer the next only after it.
  int GiveUpUnanswered(bool transferActive, TransferClock::time_point now);

private:
  struct Request {
    Fl_Widget* receiver;
    int slot;       // the selection the asking event names
    TimeStamp time; // of the request, which the owner's answer repeats
    TransferClock::time_point since;
    bool duringTransfer;
  };
  template <typename Entry>
  void Erase(std::list<Entry>& entries, typename std::list<Entry>::iterator at);

  ReceiverWatch& watch_;
  // Lists of watched widget pointers, whose addresses must stay put.
  std::list<Request> asked_;
  std::list<Again> again_;
};
