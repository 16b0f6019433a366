// What other programs are given when they ask this program for its text:
// every target answered in the encoding it names or refused with property
// None, the same for a small and a large result and for both selections,
// and a request for several targets at once bounded by what one request
// for each target costs. The requestors are small clients of the tests' own.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "App.h"
#include "Expected.h"
#include "FltkSelectionState.h"
#include "SelectionAtoms.h"
#include "WindowTest.h"
#include "XInput.h"
#include "XPeer.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <X11/Xatom.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

namespace {

Atom A(Display* d, const std::string& name) {
  return XInternAtom(d, name.c_str(), False);
}

std::string NameOf(Display* d, Atom atom) {
  if (atom == None)
    return "None";
  char* name = XGetAtomName(d, atom);
  std::string s = name ? name : "?";
  if (name)
    XFree(name);
  return s;
}

// The next event for `d` within `seconds`; false when none comes.
bool NextEvent(Display* d, XEvent& event, double seconds) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
  while (!XPending(d)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  XNextEvent(d, &event);
  return true;
}

std::string Hash(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes)
    h = (h ^ c) * 1099511628211ull;
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// How a text answer is described in the requestor's report: its type, its
// size and a hash of its bytes, and whether it came in one piece.
std::string TextAnswer(const std::string& type, const std::string& bytes, bool whole) {
  return type + " " + std::to_string(bytes.size()) + " " + Hash(bytes) +
         (whole ? " whole" : " pieces");
}

// In the requestor: a property of its window as the owner wrote it, whole,
// and deleted with `remove`. Items of format 32 are longs, as Xlib gives them.
struct PropertyRead {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  std::string bytes;
};
PropertyRead ReadProperty(Display* d, Window w, Atom property, bool remove) {
  PropertyRead read;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, w, property, 0, LONG_MAX / 4, remove ? True : False, AnyPropertyType,
                     &read.type, &read.format, &read.count, &after, &data);
  const std::size_t unit =
      read.format == 32 ? sizeof(long) : static_cast<std::size_t>(read.format / 8);
  read.bytes.assign(reinterpret_cast<const char*>(data), data ? read.count * unit : 0);
  if (data)
    XFree(data);
  return read;
}

// One property as the owner wrote it, read and deleted, and taken to its end
// where it announces an incremental transfer.
std::string Take(Display* d, Window w, Atom property) {
  const auto [type, format, count, bytes] = ReadProperty(d, w, property, true);
  if (type == None)
    return "missing";
  if (format == 32 && type == XA_ATOM) {
    std::string list = "ATOM";
    for (unsigned long i = 0; i < count; ++i)
      list += " " + NameOf(d, reinterpret_cast<const long*>(bytes.data())[i]);
    return list;
  }
  if (format == 32 && type == XA_INTEGER && count == 1)
    return "INTEGER " + std::to_string(static_cast<unsigned long>(
                            reinterpret_cast<const long*>(bytes.data())[0]));
  if (type != A(d, "INCR"))
    return TextAnswer(NameOf(d, type), bytes, true);
  std::string text;
  Atom pieceType = None;
  XFlush(d);
  for (;;) {
    XEvent event;
    do {
      if (!NextEvent(d, event, 30))
        return "stalled after " + std::to_string(text.size());
    } while (event.type != PropertyNotify || event.xproperty.window != w ||
             event.xproperty.atom != property || event.xproperty.state != PropertyNewValue);
    const PropertyRead piece = ReadProperty(d, w, property, true);
    XFlush(d);
    if (piece.bytes.empty())
      return TextAnswer(NameOf(d, pieceType), text, false);
    text += piece.bytes;
    pieceType = piece.type;
  }
}

Window RequestorWindow(Display* d) {
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, w, PropertyChangeMask);
  return w;
}

// Asks for `target` of `selection` into `property` and waits for the
// answer: "refused" (property None), "no answer", or what the property holds.
// A forged request goes straight to `forgedTo`, as another client can send
// it, whoever holds `selection`.
std::string Ask(Display* d, Window w, const std::string& selection, const std::string& target,
                Window forgedTo = None, bool namesNoProperty = false) {
  const Atom property = namesNoProperty ? None : A(d, "RESULT_SERVER_TEST");
  if (forgedTo != None) {
    XEvent e{};
    e.xselectionrequest.type = SelectionRequest;
    e.xselectionrequest.owner = forgedTo;
    e.xselectionrequest.requestor = w;
    e.xselectionrequest.selection = A(d, selection);
    e.xselectionrequest.target = A(d, target);
    e.xselectionrequest.property = property;
    e.xselectionrequest.time = CurrentTime;
    XSendEvent(d, e.xselectionrequest.owner, False, NoEventMask, &e);
  } else {
    XConvertSelection(d, A(d, selection), A(d, target), property, w, CurrentTime);
  }
  XFlush(d);
  XEvent event;
  do {
    if (!NextEvent(d, event, 30))
      return "no answer";
  } while (event.type != SelectionNotify || event.xselection.requestor != w);
  if (event.xselection.property == None)
    return "refused";
  return Take(d, w, event.xselection.property);
}

// Asks for several targets at once (MULTIPLE) and reports "refused", or
// "served K of N, S stray" (S: pairs refused whose property was written all
// the same) and then a line for each pair served: its target, its property
// and what the property held.
std::vector<std::string>
AskMultiple(Display* d, Window w, const std::vector<std::pair<std::string, std::string>>& asked) {
  const Atom list = A(d, "RESULT_SERVER_PAIRS");
  std::vector<long> pairs;
  for (const auto& [target, property] : asked) {
    pairs.push_back(static_cast<long>(A(d, target)));
    pairs.push_back(static_cast<long>(A(d, property)));
  }
  XChangeProperty(d, w, list, A(d, "ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs.data()),
                  static_cast<int>(pairs.size()));
  XConvertSelection(d, A(d, "CLIPBOARD"), A(d, "MULTIPLE"), list, w, CurrentTime);
  XFlush(d);
  XEvent event;
  do {
    if (!NextEvent(d, event, 120))
      return {"no answer"};
  } while (event.type != SelectionNotify || event.xselection.requestor != w);
  if (event.xselection.property == None)
    return {"refused"};
  const PropertyRead read = ReadProperty(d, w, list, false);
  const long* items = reinterpret_cast<const long*>(read.bytes.data());
  const std::vector<long> answered(items, items + (read.format == 32 ? read.count : 0));
  if (answered.size() != pairs.size())
    return {"list of " + std::to_string(answered.size())};
  std::vector<std::string> lines;
  int served = 0, stray = 0;
  for (std::size_t i = 0; i + 1 < answered.size(); i += 2) {
    const Atom property = static_cast<Atom>(answered[i + 1]);
    if (property == None) {
      // Where the pair names a property no pair served, it must be absent.
      const Atom asked = static_cast<Atom>(pairs[i + 1]);
      bool servedElsewhere = false;
      for (std::size_t j = 0; j + 1 < answered.size(); j += 2)
        servedElsewhere = servedElsewhere || static_cast<Atom>(answered[j + 1]) == asked;
      if (!servedElsewhere) {
        stray += ReadProperty(d, w, asked, false).type != None;
      }
      continue;
    }
    ++served;
    lines.push_back(NameOf(d, static_cast<Atom>(answered[i])) + " " + NameOf(d, property) + " " +
                    Take(d, w, property));
  }
  lines.insert(lines.begin(), "served " + std::to_string(served) + " of " +
                                  std::to_string(answered.size() / 2) + ", " +
                                  std::to_string(stray) + " stray");
  return lines;
}

// The server's time now, from a property change of a window of the test's
// own (the way ICCCM 2.1 gives a client to learn it).
unsigned long ServerTime() {
  Display* d = XOpenDisplay(nullptr);
  const Window w = RequestorWindow(d);
  XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  do
    XNextEvent(d, &event);
  while (event.type != PropertyNotify);
  const unsigned long time = event.xproperty.time;
  XCloseDisplay(d);
  return time;
}

// Latin-1 of a UTF-8 text written only with characters below U+0100.
std::string Latin1(const std::string& utf8) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += static_cast<char>(c);
    } else {
      latin1 += static_cast<char>((c & 0x1F) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return latin1;
}

// `line` repeated to at least `size` bytes.
std::string Code(const std::string& line, std::size_t size) {
  std::string code;
  code.reserve(size + line.size());
  while (code.size() < size)
    code += line;
  return code;
}

class ResultServerTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    FocusEditor();
  }

  // Converts `code` with a real click and returns the result, which is then
  // on the clipboard.
  std::string Convert(const std::string& code) {
    app->codeBuffer->text(code.c_str());
    Click(OnConvert);
    Settle();
    return BufferText(app->codeBuffer);
  }

  // The requestor's report on each of `targets`, asked for one after the
  // other of `selection`.
  std::vector<std::string> Answers(const std::string& selection,
                                   const std::vector<std::string>& targets, bool forged = false) {
    XPeer requestor([&](Display* d) {
      const Window w = RequestorWindow(d);
      for (const std::string& target : targets)
        Say(Ask(d, w, selection, target, forged ? fl_message_window : None));
    });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < targets.size(); ++i)
      lines.push_back(requestor.NextLine(120));
    return lines;
  }

  std::vector<std::string>
  MultipleAnswer(const std::vector<std::pair<std::string, std::string>>& pairs) {
    XPeer requestor([&](Display* d) {
      for (const std::string& line : AskMultiple(d, RequestorWindow(d), pairs))
        Say(line);
      Say("end");
    });
    std::vector<std::string> lines;
    for (std::string line; (line = requestor.NextLine(300)) != "end" && !line.empty();)
      lines.push_back(line);
    return lines;
  }
};

// The TARGETS list for a text, the same whatever its size: STRING only for
// a text that Latin-1 can write, text/plain (ASCII) only for an ASCII one.
std::string TargetsFor(bool latin1, bool ascii) {
  return std::string("ATOM TARGETS MULTIPLE TIMESTAMP UTF8_STRING text/plain;charset=utf-8 "
                     "text/plain;charset=UTF-8 TEXT") +
         (latin1 ? " STRING" : "") + (ascii ? " text/plain" : "");
}

TEST_F(ResultServerTest, EveryTargetIsAnsweredInTheEncodingItNamesOrRefusedWhateverTheSize) {
  const std::size_t large = SelectionOnePieceLimit() + 1'000'000;
  struct Case {
    const char* name;
    std::string code;
    bool latin1;
    bool ascii;
  };
  const Case cases[] = {
      {"small, ASCII", "a<b", true, true},
      {"small, Latin-1", "caf\xC3\xA9 <\xC3\xBC>", true, false},
      {"small, beyond Latin-1", "caf\xC3\xA9 \xE2\x80\xA6 \xE2\x82\xAC", false, false},
      {"small, not UTF-8", "caf\xE9 <b>", false, false},
      {"large, Latin-1", Code("caf\xC3\xA9 x<y;\n", large), true, false},
      {"large, beyond Latin-1", Code("caf\xC3\xA9 \xE2\x82\xAC;\n", large), false, false},
  };
  const std::vector<std::string> targets = {
      "TARGETS",
      "UTF8_STRING",
      "text/plain;charset=utf-8",
      "text/plain;charset=UTF-8",
      "TEXT",
      "STRING",
      "text/plain",
      "image/png",
      "text/html",
      "DELETE",
      "COMPOUND_TEXT",
      "SAVE_TARGETS",
      "TIMESTAMP",
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned long before = ServerTime();
    const std::string result = Convert(c.code);
    const unsigned long after = ServerTime();
    ASSERT_EQ(result, ExpectedFragment(c.code, "cpp"));
    const bool whole = result.size() <= SelectionOnePieceLimit();
    const std::vector<std::string> expected = {
        TargetsFor(c.latin1, c.ascii),
        TextAnswer("UTF8_STRING", result, whole),
        TextAnswer("text/plain;charset=utf-8", result, whole),
        TextAnswer("text/plain;charset=UTF-8", result, whole),
        TextAnswer("UTF8_STRING", result, whole),
        c.latin1 ? TextAnswer("STRING", Latin1(result), whole) : "refused",
        c.ascii ? TextAnswer("text/plain", result, whole) : "refused",
        "refused",
        "refused",
        "refused",
        "refused",
        "refused",
    };
    const std::vector<std::string> answers = Answers("CLIPBOARD", targets);
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(answers[i], expected[i]) << targets[i];
    // The time the program took the clipboard, by the server's clock: the
    // click on Convert.
    unsigned long taken = 0;
    ASSERT_EQ(std::sscanf(answers.back().c_str(), "INTEGER %lu", &taken), 1) << answers.back();
    EXPECT_GE(taken, before);
    EXPECT_LE(taken, after);
  }
}

TEST_F(ResultServerTest, OnlyTheSelectionsTheProgramHoldsAreServed) {
  const std::string result = Convert("x<y \xC3\xA9");
  // Select All copies the editor's text to PRIMARY, as the toolkit's editor
  // puts it there.
  Keys({"ctrl+a"});
  struct Case {
    const char* name;
    std::string selection;
    bool forged;
    std::vector<std::string> answers; // to TARGETS, UTF8_STRING, STRING, image/png
  };
  const std::string utf8 = TextAnswer("UTF8_STRING", result, true);
  const std::string latin1 = TextAnswer("STRING", Latin1(result), true);
  const std::string targets = TargetsFor(true, false);
  const std::vector<std::string> refused(4, "refused");
  const Case cases[] = {
      {"CLIPBOARD", "CLIPBOARD", false, {targets, utf8, latin1, "refused"}},
      {"PRIMARY", "PRIMARY", false, {targets, utf8, latin1, "refused"}},
      {"SECONDARY, forged", "SECONDARY", true, refused},
      {"a made-up selection, forged", "RESULT_SERVER_MADE_UP", true, refused},
      {"the drag's selection, not dragging", "XdndSelection", true, refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answers(c.selection, {"TARGETS", "UTF8_STRING", "STRING", "image/png"}, c.forged),
              c.answers);
  }
  // Once another program has copied, a request that still comes here is
  // refused.
  OfferOnClipboard("elsewhere");
  EXPECT_EQ(Answers("CLIPBOARD", {"TARGETS", "UTF8_STRING"}, true),
            std::vector<std::string>(2, "refused"));
}

// A drop target at (`x`, `y`) of the screen that takes whatever is dropped
// on it as UTF8_STRING and reports what it was given.
void DropTarget(Display* d, int x, int y) {
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, 200, 200, 0, 0, 0);
  const long version = 5;
  XChangeProperty(d, w, A(d, "XdndAware"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  XSelectInput(d, w, PropertyChangeMask);
  XMapWindow(d, w);
  XSync(d, False);
  Say("ready");
  Window source = None;
  for (XEvent event; NextEvent(d, event, 60);) {
    if (event.type == ClientMessage && event.xclient.message_type == A(d, "XdndPosition")) {
      source = static_cast<Window>(event.xclient.data.l[0]);
      XEvent status{};
      status.xclient.type = ClientMessage;
      status.xclient.window = source;
      status.xclient.message_type = A(d, "XdndStatus");
      status.xclient.format = 32;
      status.xclient.data.l[0] = static_cast<long>(w);
      status.xclient.data.l[1] = 1;
      status.xclient.data.l[4] = static_cast<long>(A(d, "XdndActionCopy"));
      XSendEvent(d, source, False, NoEventMask, &status);
      XFlush(d);
    } else if (event.type == ClientMessage && event.xclient.message_type == A(d, "XdndDrop")) {
      XConvertSelection(d, A(d, "XdndSelection"), A(d, "UTF8_STRING"), A(d, "DROPPED"), w,
                        static_cast<Time>(event.xclient.data.l[2]));
      XFlush(d);
    } else if (event.type == SelectionNotify && event.xselection.requestor == w) {
      Say(event.xselection.property == None ? "refused" : Take(d, w, event.xselection.property));
      return;
    }
  }
  Say("nothing dropped");
}

// A drag out of the editor hands the dragged text to the program it is
// dropped on, from the drag's own selection.
// A requestor that names no property (one written before ICCCM 2.0) is
// answered in the property named by its target.
TEST_F(ResultServerTest, ARequestorThatNamesNoPropertyIsAnsweredUnderItsTarget) {
  const std::string result = Convert("a<b");
  XPeer requestor([&](Display* d) {
    const Window w = RequestorWindow(d);
    Say(Ask(d, w, "CLIPBOARD", "UTF8_STRING", None, true));
  });
  EXPECT_EQ(requestor.NextLine(120), TextAnswer("UTF8_STRING", result, true));
}

TEST_F(ResultServerTest, ADragOutOfTheEditorHandsOverItsText) {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "drag<me> drag<me> drag<me> drag<me> drag<me>\n";
  app->codeBuffer->text(text.c_str());
  Keys({"ctrl+a"});
  XPeer target([](Display* d) { DropTarget(d, 700, 100); });
  ASSERT_EQ(target.NextLine(), "ready");
  // Pressed inside the selection, moved in steps onto the target, released.
  std::vector<std::string> drag = {"xdotool",
                                   "mousemove",
                                   "--window",
                                   xid,
                                   std::to_string(InEditor.x),
                                   std::to_string(InEditor.y),
                                   "mousedown",
                                   "1"};
  for (int x = 0; x <= 12; ++x)
    drag.insert(drag.end(), {"sleep", "0.05", "mousemove", std::to_string(150 + x * 50), "200"});
  drag.insert(drag.end(), {"sleep", "0.2", "mouseup", "1"});
  const pid_t dragging = StartProcess(drag, Output::Discarded);
  EXPECT_EQ(target.NextLine(), TextAnswer("UTF8_STRING", text, true));
  EXPECT_EQ(WaitForExit(dragging, 30), 0);
}

std::vector<std::pair<std::string, std::string>> Pairs(std::size_t n, const std::string& target,
                                                       bool distinctProperties) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t i = 0; i < n; ++i)
    pairs.emplace_back(target, "RESULT_SERVER_P" + std::to_string(distinctProperties ? i : 0));
  return pairs;
}

TEST_F(ResultServerTest, ManyTargetsAtOnceCostAtMostOneRequestForEachTarget) {
  const std::string result = Convert(Code("caf\xC3\xA9 x<y;\n", 200'000));
  const std::string utf8 = TextAnswer("UTF8_STRING", result, true);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> answer;
  };
  const Case cases[] = {
      {"3,000 pairs", Pairs(3000, "UTF8_STRING", false), {"refused"}},
      {"one pair 100 times",
       Pairs(100, "UTF8_STRING", false),
       {"served 1 of 100, 0 stray", "UTF8_STRING RESULT_SERVER_P0 " + utf8}},
      {"one target into 200 properties",
       Pairs(200, "UTF8_STRING", true),
       {"served 1 of 200, 0 stray", "UTF8_STRING RESULT_SERVER_P0 " + utf8}},
      {"every target once, and repeats",
       {{"UTF8_STRING", "P1"},
        {"STRING", "P2"},
        {"TEXT", "P3"},
        {"text/plain;charset=utf-8", "P4"},
        {"image/png", "P5"},
        {"TARGETS", "P6"},
        {"MULTIPLE", "P7"},
        {"DELETE", "P8"},
        {"UTF8_STRING", "P9"},
        {"text/html", "P1"},
        {"text/plain", "P10"}},
       {"served 5 of 11, 0 stray", "UTF8_STRING P1 " + utf8,
        "STRING P2 " + TextAnswer("STRING", Latin1(result), true), "TEXT P3 " + utf8,
        "text/plain;charset=utf-8 P4 " + TextAnswer("text/plain;charset=utf-8", result, true),
        "TARGETS P6 " + TargetsFor(true, false)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MultipleAnswer(c.pairs), c.answer);
  }
}

// Four forms of a text just below the one-piece limit: the first goes out
// whole, the others in pieces, so that the request writes no more in one go
// than one request for one target does.
TEST_F(ResultServerTest, ManyTargetsAtOnceWriteAtMostOneRequestsWorthInOnePiece) {
  const std::size_t tags = ExpectedFragment("", "cpp").size();
  const std::string result =
      Convert(Code("abcdefghi\n", SelectionOnePieceLimit() - 2'000'000 - tags));
  ASSERT_LE(result.size(), SelectionOnePieceLimit());
  ASSERT_GT(2 * result.size(), SelectionOnePieceLimit());
  EXPECT_EQ(
      MultipleAnswer({{"UTF8_STRING", "P1"},
                      {"text/plain;charset=utf-8", "P2"},
                      {"TEXT", "P3"},
                      {"STRING", "P4"}}),
      (std::vector<std::string>{
          "served 4 of 4, 0 stray",
          "UTF8_STRING P1 " + TextAnswer("UTF8_STRING", result, true),
          "text/plain;charset=utf-8 P2 " + TextAnswer("text/plain;charset=utf-8", result, false),
          "TEXT P3 " + TextAnswer("UTF8_STRING", result, false),
          "STRING P4 " + TextAnswer("STRING", result, false),
      }));
}

// A clipboard manager that, asked to save the clipboard as the program
// exits, sends `requests` requests for several targets at once in one burst
// and never says it is done. It reports "ready", "asked", then, once the
// program no longer holds the clipboard, "served S refused R late L": the
// requests answered with the text, refused, and served after one was
// refused.
void FloodingManager(Display* d, int requests) {
  const Window w = RequestorWindow(d);
  XSetSelectionOwner(d, A(d, "CLIPBOARD_MANAGER"), w, CurrentTime);
  XSync(d, False);
  Say("ready");
  XEvent event;
  do
    XNextEvent(d, &event);
  while (event.type != SelectionRequest || event.xselectionrequest.target != A(d, "SAVE_TARGETS"));
  const Atom list = A(d, "RESULT_SERVER_PAIRS");
  const long pairs[] = {
      static_cast<long>(A(d, "UTF8_STRING")),
      static_cast<long>(A(d, "P1")),
      static_cast<long>(A(d, "text/plain;charset=utf-8")),
      static_cast<long>(A(d, "P2")),
      static_cast<long>(A(d, "TEXT")),
      static_cast<long>(A(d, "P3")),
  };
  XChangeProperty(d, w, list, A(d, "ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs), 6);
  for (int i = 0; i < requests; ++i)
    XConvertSelection(d, A(d, "CLIPBOARD"), A(d, "MULTIPLE"), list, w, CurrentTime);
  XFlush(d);
  Say("asked");
  int served = 0, refused = 0, late = 0;
  while (XGetSelectionOwner(d, A(d, "CLIPBOARD")) != None) {
    while (NextEvent(d, event, 0.2)) {
      if (event.type != SelectionNotify)
        continue;
      if (event.xselection.property == None) {
        ++refused;
      } else {
        ++served;
        late += refused > 0;
      }
    }
  }
  Say("served " + std::to_string(served) + " refused " + std::to_string(refused) + " late " +
      std::to_string(late));
}

// The program that exits hands the clipboard over for at most its time
// limit, however much a manager asks at once: what comes after it is
// refused, and no request is served past it.
TEST(ResultServerAtExit, AManagerThatAsksForEverythingAtOnceIsServedNoLongerThanTheLimit) {
  const int requests = 6000;
  XPeer manager([&](Display* d) { FloodingManager(d, requests); });
  ASSERT_EQ(manager.NextLine(), "ready");
  App app;
  // 15 MiB of code, whose result one request carries whole.
  app.Keys({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "Return"});
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i)
    keys.insert(keys.end(), {"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"});
  keys.push_back("alt+c");
  app.Keys(keys);
  const ProcessResult own = RunProcess({"xclip", "-o", "-selection", "clipboard"}, {}, {}, 120);
  ASSERT_TRUE(own.output == ExpectedFragment(Code("abcdefghijklmn\n", 15u << 20), "cpp"));
  ASSERT_LE(own.output.size(), SelectionOnePieceLimit());
  // A guard against a hang, twice the limit: the program would otherwise
  // serve every request whole.
  EXPECT_EQ(app.Close(60), 0);
  EXPECT_EQ(manager.NextLine(), "asked");
  const std::string report = manager.NextLine(30);
  SCOPED_TRACE(report);
  int served = 0, refused = 0, late = 0;
  ASSERT_EQ(std::sscanf(report.c_str(), "served %d refused %d late %d", &served, &refused, &late),
            3)
      << report;
  EXPECT_GT(served, 0);
  EXPECT_LE(served + refused, requests);
  EXPECT_EQ(late, 0);
}

} // namespace
