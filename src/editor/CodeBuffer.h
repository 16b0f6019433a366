#pragma once

#include <FL/Fl_Text_Buffer.H>

// The editor's text buffer: FLTK's, with no more undo than FLTK 1.3 keeps.
// FLTK 1.3 keeps one undo step. FLTK 1.4 keeps every step, each removal with
// a copy of the removed text, until the buffer is given a new text(): a
// Convert replaces the whole text, so a held Alt+C would keep every text it
// passed through, gigabytes for a thousand presses. Before a large removal
// this buffer forgets the steps before the current one; the removal and what
// it replaces stay one step that Ctrl+Z undoes.
class CodeBuffer : public Fl_Text_Buffer {
public:
  CodeBuffer();
  ~CodeBuffer();
  CodeBuffer(const CodeBuffer&) = delete;
  CodeBuffer& operator=(const CodeBuffer&) = delete;

private:
  static void BeforeRemoval(int pos, int deleted, void* buffer);
  void ForgetEarlierUndoSteps();
};
