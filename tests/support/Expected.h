#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

// What the program must do, written down by hand once and apart from the
// program's own tables, so that each checks the other. The unit, GUI, fault
// and package tests, the fuzzer, the benchmark and (through websafe_fragment
// --languages) the browser tests all read their expectations from here.

struct ExpectedEntity {
  char character;
  std::string_view entity;
};

// Every byte that HTML would read as markup, and what Convert writes for it;
// every other byte is kept as it is.
inline constexpr ExpectedEntity ExpectedEntities[] = {
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'/', "&#x2F;"},
};

struct ExpectedLanguage {
  // The drop-down item, shown as written.
  std::string_view label;
  // The code element's class, which tells Highlight.js the language.
  std::string_view className;
  // The language Highlight.js reports for that class.
  std::string_view hljsName;
  // Whether Highlight.js's default CDN bundle has that language, or a page
  // must load it on its own.
  bool inDefaultBundle;
};

// The drop-down's items in their order; the first is selected at start.
inline constexpr ExpectedLanguage ExpectedLanguages[] = {
    {"C,C++,CX,CXX", "cpp", "cpp", true},         {"C#", "cs", "csharp", true},
    {"DELPHI,PASCAL", "pascal", "delphi", false}, {"BASIC", "basic", "basic", false},
    {"BASH, SH", "bash", "bash", true},           {"HTML", "html", "xml", true},
};

inline constexpr int ExpectedLanguageCount = static_cast<int>(std::size(ExpectedLanguages));

// The drop-down index of the item whose class is className, or -1.
inline int ExpectedLanguageIndex(std::string_view className) {
  for (int i = 0; i < ExpectedLanguageCount; ++i)
    if (ExpectedLanguages[i].className == className)
      return i;
  return -1;
}

// What hovering over Convert and over the drop-down shows, word for word.
// The second names, under Highlight.js's names, the languages above that its
// default bundle lacks.
inline constexpr std::string_view ExpectedConvertTooltip =
    "Escapes & < > / for HTML and wraps the code in\n"
    "<pre><code class=\"...\"> for the chosen language,\n"
    "then puts the result on the clipboard.\n"
    "Shortcut: Alt+C";
inline constexpr std::string_view ExpectedLanguageTooltip =
    "The language of the code: it becomes the class of\n"
    "the code element, which tells Highlight.js how to\n"
    "colour it. Highlight.js's default CDN bundle lacks\n"
    "delphi (for \"pascal\") and basic: a page must load\n"
    "those two languages separately.";

// Codes that the window tests convert, on X11 and under Wine alike, each with
// a drop-down item chosen; -1 is no item, which only a program's own calls
// can reach.
struct ConvertCase {
  std::string_view code;
  int item;
};

inline constexpr ConvertCase ConvertCases[] = {
    {"int a; // note\n", 0},
    {"a<b", 1},
    {"x := a & b;", 2},
    {"PRINT \"HI\"", 3},
    {"echo $((1>0))", 4},
    {"<hr>", 5},
    {"\xE2\x82\xAC\xE2\x82\xAC", 0},
    {"no item", -1},
};

// The class Convert writes with drop-down item `index` chosen: none without one.
inline std::string_view ExpectedClassName(int index) {
  return index >= 0 && index < ExpectedLanguageCount ? ExpectedLanguages[index].className : "";
}

// The entity Convert writes for the byte c, or nothing when c stays as it is.
inline std::string_view ExpectedEntityOf(char c) {
  for (const ExpectedEntity& e : ExpectedEntities)
    if (e.character == c)
      return e.entity;
  return {};
}

// The code with every markup byte replaced by its entity, and no tags.
inline std::string ExpectedEscaped(std::string_view code) {
  std::string out;
  out.reserve(code.size() + code.size() / 8);
  for (char c : code) {
    const std::string_view entity = ExpectedEntityOf(c);
    if (entity.empty())
      out += c;
    else
      out += entity;
  }
  return out;
}

// How many bytes longer than the code its escaped form is.
inline std::size_t ExpectedGrowth(std::string_view code) {
  std::size_t growth = 0;
  for (char c : code)
    if (const std::string_view entity = ExpectedEntityOf(c); !entity.empty())
      growth += entity.size() - 1;
  return growth;
}

// The whole fragment Convert makes of the code with that class (unless told,
// that of the item chosen at start), built byte by byte from the entities
// above with no block scans, so that it and the program's transform check
// each other.
inline std::string ExpectedFragment(std::string_view code,
                                    std::string_view className = ExpectedLanguages[0].className) {
  // After a lone CR the closing line break is a CR too: a browser reads CR LF as one.
  const char* const lineBreak = !code.empty() && code.back() == '\r' ? "\r" : "\n";
  return "<pre><code class=\"" + std::string(className) + "\">" + ExpectedEscaped(code) +
         lineBreak + "</code></pre>\n";
}
