/*
 * Checks that MenuItemText escapes labels so that Fl_Choice::add, which parses its text, makes one
 * plain item of each. All labels go into one menu, then each item is checked at its case's index.
 */
#include "MenuLabel.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Item.H>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Whatever characters a label holds, it stays one plain item in its place.
// The item keeps what FLTK draws: "&&" as one '&', "@@" as one '@'.
TEST(MenuLabel, DropDownLabelsStayOneItemEachWhateverTheyHold) {
  struct Case {
    const char* label;
    const char* kept;
  };
  const Case cases[] = {
      {"HTML/XML", "HTML/XML"},
      {"C/C++/CX", "C/C++/CX"},
      {"/usr/bin/sh", "/usr/bin/sh"},
      {"a//b/", "a//b/"},
      {"_private", "_private"},
      {"__init__", "__init__"},
      {"back\\slash\\n", "back\\slash\\n"},
      {"ends in \\", "ends in \\"},
      {"\\/", "\\/"},
      {"R&D", "R&&D"},
      {"&&", "&&&&"},
      {"@->", "@@->"},
      {"mail@host", "mail@@host"},
      {"C,C++,CX,CXX", "C,C++,CX,CXX"},
      {"BASH, SH", "BASH, SH"},
  };
  // No group is open, so the choice on the stack gets no parent.
  Fl_Group::current(nullptr);
  Fl_Choice choice(0, 0, 120, 20);
  for (const Case& c : cases)
    choice.add(MenuItemText(c.label).c_str(), 0, nullptr, nullptr, 0);
  const int count = static_cast<int>(std::size(cases));
  // size() counts the terminating item too: 15 labels give 16. A label split into a submenu would
  // add items and shift the later indexes.
  ASSERT_EQ(choice.size(), count + 1);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].label);
    const Fl_Menu_Item& item = choice.menu()[i];
    EXPECT_STREQ(item.label(), cases[i].kept);
    EXPECT_FALSE(item.submenu());
    EXPECT_EQ(item.flags & FL_MENU_DIVIDER, 0);
    EXPECT_EQ(item.shortcut(), 0);
    // Selecting by index shows the item can be chosen.
    choice.value(i);
    EXPECT_EQ(choice.value(), i);
  }
  EXPECT_EQ(choice.menu()[count].label(), nullptr);
}

} // namespace
