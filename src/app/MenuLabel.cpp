#include "MenuLabel.h"

// FLTK 1.3's Fl_Menu_::add reads its text as a path: it splits it at every
// '/' into submenus (unless the text starts with '/', which it then takes
// whole, backslashes included), drops a leading '_' and puts a divider under
// the item, and takes "\x" as x. Drawing the label then underlines the
// character after a '&' as a shortcut ("&&" shows one '&') and reads a word
// after an '@' as a symbol ("@@" shows one '@'). Every one of those
// characters is escaped here, so none of them starts anything.
std::string MenuItemText(std::string_view label) {
  std::string text;
  text.reserve(label.size() + label.size() / 4 + 1);
  for (char c : label) {
    switch (c) {
    case '/':
    case '\\':
    case '_':
      text += '\\';
      text += c;
      break;
    case '&':
    case '@':
      text += c;
      text += c;
      break;
    default:
      text += c;
    }
  }
  return text;
}
