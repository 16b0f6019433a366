// Convert reads the code where the editor's buffer keeps it, in the two pieces
// around the buffer's gap. These edits leave the gap at the start, inside and
// at the end of the text before Convert is pressed.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "AppLook.h"
#include "ReferenceFragment.h"
#include "StoredText.h"
#include "WindowTest.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <functional>
#include <string>

namespace {

std::string Escaped(const std::string& code) {
  return ReferenceFragment(code, "cpp");
}

struct Edit {
  const char* name;
  std::size_t gapAt; // where the edit leaves the buffer's gap
  std::function<void(Fl_Text_Buffer*)> apply;
};

// Long enough that the vector scans run on both pieces.
const std::string Code = [] {
  std::string s;
  for (int i = 0; i < 40; ++i)
    s += "if (a < b && c > d) x = y / z; // line " + std::to_string(i) + "\n";
  return s;
}();

const Edit Edits[] = {
    {"text set whole", Code.size(), [](Fl_Text_Buffer* b) { b->text(Code.c_str()); }},
    {"typed at the end", Code.size(), [](Fl_Text_Buffer* b) { b->append(Code.c_str()); }},
    {"typed at the start", 7,
     [](Fl_Text_Buffer* b) {
       b->text(Code.substr(7).c_str());
       b->insert(0, Code.substr(0, 7).c_str());
     }},
    {"typed in the middle", 1003,
     [](Fl_Text_Buffer* b) {
       b->text((Code.substr(0, 1000) + Code.substr(1003)).c_str());
       b->insert(1000, Code.substr(1000, 3).c_str());
     }},
    {"deleted in the middle", 500,
     [](Fl_Text_Buffer* b) {
       b->text((Code.substr(0, 500) + "<extra/>" + Code.substr(500)).c_str());
       b->remove(500, 508);
     }},
};

TEST(StoredText, PiecesAroundTheGapJoinToTheBufferText) {
  for (const Edit& edit : Edits) {
    SCOPED_TRACE(edit.name);
    Fl_Text_Buffer buffer;
    edit.apply(&buffer);
    const SplitText pieces = StoredText(buffer);
    EXPECT_EQ(pieces.head.size(), edit.gapAt);
    EXPECT_EQ(std::string(pieces.head) + std::string(pieces.tail), BufferText(&buffer));
    EXPECT_EQ(BufferText(&buffer), Code);
  }
  Fl_Text_Buffer empty;
  EXPECT_EQ(StoredText(empty).head.size() + StoredText(empty).tail.size(), 0u);
}

TEST(ConvertInPlace, WhereverTheGapIsConvertGivesTheWholeTextAndUndoesInOneStep) {
  ApplyAppLook();
  for (const Edit& edit : Edits) {
    SCOPED_TRACE(edit.name);
    wMain app(0, nullptr);
    while (!app.mainWindow->visible_r() || !fl_xid(app.mainWindow))
      Fl::wait(0.01);
    edit.apply(app.codeBuffer);
    fl_w_cb(app.convertButton, &app);
    // As from the event loop, which sends the clipboard's new owner to the
    // server right after the callback returns; a reader started before that
    // would find no owner at all.
    Fl::flush();
    EXPECT_EQ(BufferText(app.codeBuffer), Escaped(Code));
    EXPECT_EQ(ReadClipboard(), Escaped(Code));

    int cursor = 0;
    ASSERT_TRUE(app.codeBuffer->undo(&cursor));
    EXPECT_EQ(BufferText(app.codeBuffer), Code);
    app.mainWindow->hide();
    Fl::wait(0.01);
  }
}

} // namespace
