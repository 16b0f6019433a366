#include "CodeEditor.h"

#include "CachedWidthDriver.h"

CodeEditor::CodeEditor(int x, int y, int w, int h) : Fl_Text_Editor(x, y, w, h) {
  UseCachedWidths();
}

void CodeEditor::resize(int x, int y, int w, int h) {
  mTopLineNumHint = mTopLineNum;
  mHorizOffsetHint = mHorizOffset;
  Fl_Text_Editor::resize(x, y, w, h);
}
