#pragma once

#include "FltkGeneration.h"
#include "RowIndex.h"

#include <FL/Fl_Text_Editor.H>

#include <cstddef>
#include <optional>

// The program's text editor: FLTK's, with changes that keep a wrapped line
// of megabytes cheap to show. It wraps while its text holds a line too long
// for the toolkit to draw (see LongLines.h), at a width fixed when wrapping
// starts, and shows the lines unwrapped again once no such line is left.
//
// FLTK finds where a wrapped row starts by counting the rows of its whole
// line from the line's beginning, a cost that grows with the line: for every
// row the view scrolls up, for a jump of the scrollbar, for the cursor
// moving up or down out of the view or onto its first row, for the view
// following the cursor, and for every change of the text, whose rows it
// counts from the start of the line when the change begins on the view's
// first row or out of view. So while it wraps, the editor keeps an index of
// where rows start (RowIndex), laid out by WrapLayout, which gives FLTK's
// rows without asking for every character's width:
// - every change of the text is taken here from FLTK's handler, and lays out
//   only the rows from the index's mark before the change until they start
//   as they did;
// - the display lays out its rows from the text's start, which costs FLTK a
//   few rows, and the view then goes where FLTK would put it, its top row
//   found in the index;
// - the cursor moves up and down through rows that are in view, so that
//   FLTK's own moves find them there.
// Character widths are measured once per font and size instead of once per
// use (CachedWidthDriver.h).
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

  // What the editor asks before it copies a selection of `bytes` to the
  // primary selection (a Shift move, the release of a drag or a Shift+click)
  // and before it removes one (Delete, BackSpace, Return, a typed key or a
  // paste over it, from the keyboard or the menu). Where the answer is no,
  // the selection stays without being copied, or nothing changes at all.
  // Unset, every copy and removal goes ahead.
  struct SelectionGuards {
    bool (*mayCopyToPrimary)(std::size_t bytes) = nullptr;
    bool (*mayRemove)(std::size_t bytes) = nullptr;
  };
  void GuardSelection(const SelectionGuards& guards);
  // Where set, a drop released over the editor is handed to `take` in place
  // of the toolkit's own transfer of its text, which the editor then
  // refuses; what `take` receives, if anything, comes as a paste.
  void HandDropsTo(void (*take)(CodeEditor* editor));
#if EDITOR_ON_FLTK_1_4
  void display_needs_recalc() override;
  void recalc_display() override;
#endif

private:
  struct Geometry {
    int x, y, w, h;
    bool operator==(const Geometry& o) const {
      return x == o.x && y == o.y && w == o.w && h == o.h;
    }
  };

  // Shared by the parts below (CodeEditor.cpp).
  struct Lines {
    int start, end;
  };
  Lines LinesAround(int from, int to) const;
  bool Indexed() const;
  RowIndex::Row RowOf(int pos) const;

  // Events, with the guards on the selection (CodeEditor.cpp).
  std::size_t SelectedBytes() const;
  bool MayRemoveSelectionFor(Key_Func f, int key);
  bool KeyWouldRemoveSelection();
  int Release();
  void RunKey(int shortcut);

  // Taking the buffer's changes, starting and ending the wrap
  // (CodeEditorChanges.cpp).
  void TakeOverBufferCallbacks();
  static void BufferModified(int pos, int inserted, int deleted, int restyled,
                             const char* deletedText, void* editor);
  bool LinesAreLongAfter(int pos, int inserted, int deleted) const;
  void StartWrapping(int pos, int inserted, int deleted);
  void StopWrapping();
  int RowWidth() const;
  void ShowChange(int pos, int inserted, int deleted, const char* deletedText);
  void MoveCursorThroughChange(int pos, int deleted, int delta);

  // Placing the view as FLTK would (CodeEditorView.cpp).
  void LayOut(const Geometry& from, const Geometry& to);
  void LayOutAsFltkDoes(const Geometry& to);
  void LayOutNow();
  void Place(int top, bool asked, bool showCursor);
  int ScrollableTop(int top) const;
  void SetTop(int top);
  void FillView();
  void ShowCursorRow();
  void ScrollAcross(int offset);

  // The key moves (CodeEditorMoves.cpp).
  void CopySelectionToPrimary();
  static int CtrlEnd(int key, Fl_Text_Editor* editor);
  static int CtrlShiftEnd(int key, Fl_Text_Editor* editor);
  static int HomeEndKey(int key, Fl_Text_Editor* editor);
  static int ShiftHomeEndKey(int key, Fl_Text_Editor* editor);
  int GoHomeOrEnd(int key, bool select);
  void MoveCursorTo(int pos, bool select);
  static int MoveKey(int key, Fl_Text_Editor* editor);
  static int ShiftMoveKey(int key, Fl_Text_Editor* editor);
  static int ShiftMove(int key, Fl_Text_Editor* editor);
  int MoveThroughRows(int key, Key_Func fltkMove);

  // The geometry the rows were last laid out for.
  Geometry laidOut;
  // Whether the editor wraps because a line is too long to draw.
  bool wrapping = false;
  // While the editor wraps: its rows, in the font and width it had when
  // wrapping began, and where they start.
  std::optional<WrapLayout> layout;
  RowIndex rows;
  Fl_Text_Buffer* takenOver = nullptr;
  SelectionGuards guards;
  void (*takeDrop)(CodeEditor* editor) = nullptr;
  // Whether the buffer taken over has changed since; FLTK 1.3 keeps one undo
  // step from the first change on (a second undo takes the undo back).
  bool edited = false;
};
