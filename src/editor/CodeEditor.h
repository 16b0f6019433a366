#pragma once

#include "FltkGeneration.h"

#include <FL/Fl_Text_Editor.H>

#include <vector>

class RowMarks;
class TextPieces;
class WrapLayout;

// The program's text editor: FLTK's, with changes that keep a wrapped line
// of megabytes cheap to show. It wraps while its text holds a line too long
// for the toolkit to draw (see LongLines.h), at a width fixed when wrapping
// starts, and shows the lines unwrapped again once no such line is left.
//
// FLTK 1.3 finds where a wrapped row starts by counting the rows of its whole
// line from the line's beginning, a cost that grows with the line. It does
// so each time the view follows the cursor down (every key typed on the last
// rows, and the end of the text is always there), and twice for every row
// it scrolls up, as when a taller editor shows the text's end and FLTK fills
// the new rows. So here the view follows the cursor down by counting rows on
// from the last one shown, the rows that a taller editor shows below the
// text's end are filled from the rows the view passed on its way down,
// Ctrl+End moves the view the same way, and character widths are measured
// once per font and size instead of once per use.
//
// Before every change to wrapped text FLTK also counts the rows from the
// changed place to the end of its line, so that a letter typed at the top
// of a long line costs a walk over all of it. That count is only needed
// where the text has highlighting styles, which this editor never has:
// without it FLTK counts the rows a change removed afterwards, from the rows
// in view, as it does for text that is not wrapped.
//
// The rows the view walks over, and those of a large change (a paste, a
// Convert, its undo), are laid out by WrapLayout, which gives FLTK's rows
// without asking for every character's width: a large change of wrapped
// text is taken here from FLTK's own handler, which would count the rows of
// both the new and the replaced text that way, and then count again from
// the text's start to find the top of the view.
class CodeEditor : public Fl_Text_Editor {
public:
  CodeEditor(int x, int y, int w, int h);
  ~CodeEditor() override;
  CodeEditor(const CodeEditor&) = delete;
  CodeEditor& operator=(const CodeEditor&) = delete;
  void resize(int x, int y, int w, int h) override;
  int handle(int event) override;
  // Whether Undo has a change to take back (FLTK 1.3's buffer does not say).
  bool CanUndo() const;
#if EDITOR_ON_FLTK_1_4
  void display_needs_recalc() override;
  void recalc_display() override;
#endif

private:
  struct ChangedLines;
  class WalkedRows;
  struct Geometry {
    int x, y, w, h;
    bool operator==(const Geometry& o) const {
      return x == o.x && y == o.y && w == o.w && h == o.h;
    }
  };

  void LayOut(const Geometry& from, const Geometry& to);
  void LayOutAsFltkDoes(const Geometry& to);
  void TakeOverBufferCallbacks();
  static void BufferModified(int pos, int inserted, int deleted, int restyled,
                             const char* deletedText, void* editor);
  void WrapWhileLinesAreLong(int pos, int inserted, int deleted);
  void Wrap(bool on);
  int RowWidth() const;
  void CountRowsExactly();

  void ShowLargeChange(int pos, int inserted, int deleted, const char* deletedText);
  ChangedLines LinesOfChange(const TextPieces& now, int pos, int inserted, int deleted) const;
  int CountRowsBefore(const WrapLayout& layout, const TextPieces& now, const ChangedLines& lines,
                      int pos, int inserted, const char* deletedText, int deleted,
                      int* rowOfFrom) const;
  void MoveViewBelowChange(int delta, int rowDelta);
  void PlaceViewInChange(const ChangedLines& lines, int rowOfFrom, int breaks,
                         const RowMarks& marks);
  void MoveCursorThroughChange(int pos, int deleted, int delta);
  WrapLayout Layout() const;

  static int CtrlEnd(int key, Fl_Text_Editor* editor);
  void RunKey(int shortcut);
  bool FollowCursorDown();
  int WalkDownTo(int cursor, WalkedRows& walked) const;
  void ScrollDown(int top, int lastRow, const WalkedRows& walked);
  void ShowRowsAbove(int extra);

  // The geometry the rows were last laid out for.
  Geometry laidOut;
  // Whether the editor wraps because a line is too long to draw.
  bool wrapping = false;
  // Starts of the rows just above the view, nearest first, as the view last
  // passed them going down; they hold while the text and the view's top do.
  std::vector<int> rowsAbove;
  int rowsAboveTop = -1;
  Fl_Text_Buffer* takenOver = nullptr;
  // Whether the buffer taken over has changed since; FLTK 1.3 keeps one undo
  // step from the first change on (a second undo takes the undo back).
  bool edited = false;
};
