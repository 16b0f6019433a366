#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "AppProcess.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// What the program does alike on every platform, as a user meets it (the
// close, its arguments, the first paste, Escape, the editor's menu, Convert
// through clicks): one table of cases, run by each platform's test program
// against its own way of starting the program. Where a platform reaches the
// same behaviour its own way, the difference is a field of Platform, and
// that platform's ThisPlatform() says why.
struct Platform {
  // Starts the program with `args`; returns once it takes input.
  std::function<std::unique_ptr<AppProcess>(const std::vector<std::string>& args)> start;
  // The clipboard as another X client reads it once the program has put
  // `expected` there by the input handled so far.
  std::function<std::string(const std::string& expected)> readCopied;
  // Where the platform has a clipboard of its own beside X's, what a program
  // of its own reads there; empty where X's is the platform's own.
  std::function<std::string()> readOwnClipboard;
  // A line break as a program of the platform's own reads it there.
  std::string ownLineBreak;
  // The window's WM_CLASS as xprop prints it; empty where the platform names
  // the window's class itself.
  std::string wmClass;
  // Keys that end the program with no window manager running; none where
  // only the window manager turns a key into a close.
  std::vector<std::string> closeKeys;
};

struct SharedCase {
  std::string name; // the test's name: letters and digits
  std::function<void(const Platform&)> run;
};

// Names the case in the test list.
inline void PrintTo(const SharedCase& c, std::ostream* os) {
  *os << c.name;
}

// Every case, in one list.
std::vector<SharedCase> SharedCases();

// Runs one case against the platform of the test program that instantiates
// it:
//   INSTANTIATE_TEST_SUITE_P(Prefix, SharedBehaviour,
//                            ::testing::ValuesIn(SharedCases()), SharedCaseName);
// with ThisPlatform() defined beside it.
const Platform& ThisPlatform();
std::string SharedCaseName(const ::testing::TestParamInfo<SharedCase>& info);
class SharedBehaviour : public ::testing::TestWithParam<SharedCase> {};
