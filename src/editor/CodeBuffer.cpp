#include "CodeBuffer.h"

#include "FltkGeneration.h"

#include <utility>

namespace {

// The removals whose copies are worth forgetting the earlier steps for: a
// paste's or a Convert's size, not a typed key's.
constexpr int LargeRemoval = 64 << 10;

} // namespace

CodeBuffer::CodeBuffer() {
  add_predelete_callback(BeforeRemoval, this);
}

CodeBuffer::~CodeBuffer() {
  remove_predelete_callback(BeforeRemoval, this);
}

void CodeBuffer::BeforeRemoval(int, int deleted, void* buffer) {
  if (deleted >= LargeRemoval)
    static_cast<CodeBuffer*>(buffer)->ForgetEarlierUndoSteps();
}

// FLTK 1.4 lets nothing but text() empty its list of earlier undo steps, and
// its list type is its own: this buffer takes an empty buffer's list and lets
// text() empty its own former list there. The current step is not in the
// list, and the removal about to come adds it (FltkGeneration.h).
void CodeBuffer::ForgetEarlierUndoSteps() {
#if EDITOR_ON_FLTK_1_4
  CodeBuffer spare;
  std::swap(mUndoList, spare.mUndoList);
  spare.text("");
#endif
}
