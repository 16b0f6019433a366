#pragma once

#include <FL/Fl_Menu_Item.H>

#include <array>

class Fl_Text_Editor;

// The editor's context menu, as text boxes on Windows and on the Linux
// desktops have it: Undo, Cut, Copy, Paste, Delete and Select All, each with
// its key beside it, greyed when it has nothing to act on. The editor does
// for an item what it does for its key, so a paste takes the same road as
// Ctrl+V (large ones included) and an undo undoes a Convert as Ctrl+Z does.
class EditorMenu {
public:
  // The six items, dividers after Undo and Delete, and the end mark. The
  // items are drawn in the editor's label font and size.
  using Items = std::array<Fl_Menu_Item, 7>;
  static Items ItemsFor(const Fl_Text_Editor& editor, bool canUndo);

  // Whether `event`, sent to the editor, asks for the menu: a press of the
  // right button over the text, or the Menu key or Shift+F10.
  static bool Asked(const Fl_Text_Editor& editor, int event);

  // Opens the menu at the pointer, or when asked from the keyboard at the
  // cursor, and returns the key of the item picked (FL_CTRL + 'c', say), or
  // 0. The editor has the keyboard, and keeps its selection.
  static int Open(Fl_Text_Editor& editor, bool canUndo);
};
