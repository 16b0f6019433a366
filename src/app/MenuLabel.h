#pragma once

#include <string>
#include <string_view>

// The text to give Fl_Menu_::add so that its item shows `label` exactly as
// written, whatever characters it holds.
std::string MenuItemText(std::string_view label);
