#include "EditorMenu.h"

#include "ClipboardPeek.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstddef>
#include <iterator>

namespace {

// Each item, its key, and what it needs to act on.
// The labels and their underlined letters are those of Windows' text boxes.
enum class Needs { Undo, Selection, Nothing, Text };
struct Action {
  const char* label;
  int shortcut; // the key and its modifiers, as FLTK writes them
  Needs needs;
  bool dividerAfter;
};
constexpr Action Actions[] = {
    {"&Undo", FL_CTRL + 'z', Needs::Undo, true},
    {"Cu&t", FL_CTRL + 'x', Needs::Selection, false},
    {"&Copy", FL_CTRL + 'c', Needs::Selection, false},
    {"&Paste", FL_CTRL + 'v', Needs::Nothing, false},
    {"&Delete", FL_Delete, Needs::Selection, true},
    {"Select &All", FL_CTRL + 'a', Needs::Text, false},
};

bool HasSomethingFor(const Fl_Text_Editor& editor, Needs needs, bool canUndo) {
  const Fl_Text_Buffer* buffer = editor.buffer();
  switch (needs) {
  case Needs::Undo:
    return buffer && canUndo;
  case Needs::Selection:
    return buffer && buffer->selected();
  case Needs::Text:
    return buffer && buffer->length() > 0;
  case Needs::Nothing:
    break;
  }
  return buffer != nullptr && ClipboardMayHoldText();
}

} // namespace

EditorMenu::Items EditorMenu::ItemsFor(const Fl_Text_Editor& editor, bool canUndo) {
  Items items{};
  for (std::size_t i = 0; i < std::size(Actions); ++i) {
    const Action& action = Actions[i];
    Fl_Menu_Item& item = items[i];
    item.text = action.label;
    item.shortcut_ = action.shortcut;
    item.flags = (action.dividerAfter ? FL_MENU_DIVIDER : 0) |
                 (HasSomethingFor(editor, action.needs, canUndo) ? 0 : FL_MENU_INACTIVE);
    item.labelfont_ = editor.labelfont();
    item.labelsize_ = editor.labelsize();
    item.labelcolor_ = FL_FOREGROUND_COLOR;
  }
  return items;
}

bool EditorMenu::Asked(const Fl_Text_Editor& editor, int event) {
  if (event == FL_KEYBOARD) {
    const int modifiers = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
    return (Fl::event_key() == FL_Menu && modifiers == 0) ||
           (Fl::event_key() == FL_F + 10 && modifiers == FL_SHIFT);
  }
  if (event != FL_PUSH || Fl::event_button() != FL_RIGHT_MOUSE)
    return false;
  // The scrollbars keep their own handling of every button.
  for (int i = 0; i < editor.children(); ++i)
    if (editor.child(i)->visible() && Fl::event_inside(editor.child(i)))
      return false;
  return true;
}

int EditorMenu::Open(Fl_Text_Editor& editor, bool canUndo) {
  // As FLTK's own press does (Fl_Text_Display::handle, FL_PUSH), but the
  // selection stays for the menu to act on.
  if (Fl::focus() != &editor) {
    Fl::focus(&editor);
    editor.handle(FL_FOCUS);
  }
  int x = Fl::event_x(), y = Fl::event_y();
  if (Fl::event() == FL_KEYBOARD) {
    // Below the cursor's row, or at the editor's corner when the cursor is
    // out of view.
    if (editor.position_to_xy(editor.insert_position(), &x, &y))
      y += editor.textsize();
    else
      x = editor.x() + 4, y = editor.y() + 4;
  }
  const Items items = ItemsFor(editor, canUndo);
  const Fl_Menu_Item* picked = items.front().popup(x, y);
  return picked ? picked->shortcut() : 0;
}
