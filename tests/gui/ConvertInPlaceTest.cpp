// Convert reads the code where the editor's buffer keeps it, in the two pieces
// around the buffer's gap, wherever the edits before it left the gap.

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "AppLook.h"
#include "Expected.h"
#include "GapEdits.h"
#include "WindowTest.h"
#include "wMain.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/x.H>

#include <memory>
#include <string>

namespace {

TEST(ConvertInPlace, WhereverTheGapIsConvertGivesTheWholeTextAndUndoesInOneStep) {
  ApplyAppLook();
  for (const Edit& edit : Edits) {
    SCOPED_TRACE(edit.name);
    auto app = std::make_unique<wMain>(0, nullptr);
    while (!app->mainWindow->visible_r() || !fl_xid(app->mainWindow))
      Fl::wait(0.01);
    edit.apply(app->codeBuffer);
    fl_w_cb(app->convertButton, app.get());
    // As from the event loop, which sends the clipboard's new owner to the
    // server right after the callback returns; a reader started before that
    // would find no owner at all.
    Fl::flush();
    EXPECT_EQ(BufferText(app->codeBuffer), ExpectedFragment(Code));
    EXPECT_EQ(ReadClipboard(), ExpectedFragment(Code));

    int cursor = 0;
    ASSERT_TRUE(app->codeBuffer->undo(&cursor));
    EXPECT_EQ(BufferText(app->codeBuffer), Code);
    FreeWindow(app);
  }
}

} // namespace
