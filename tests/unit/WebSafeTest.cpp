/*
 * Checks the HTML fragment made from a code and a class name, byte for byte, against strings put
 * together here. The entities come from the expected table through E, and Wrapped adds the tags
 * and the closing line break, so a case states just the escaped code. A few tests spell out the
 * whole fragment instead, which also holds Wrapped to account.
 */
#include "WebSafe.h"
#include "Expected.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes code already escaped and adds it as it is. Entities end in ';', so the escaped text ends
// in CR exactly when the code does.
std::string Wrapped(const std::string& className, const std::string& escaped) {
  // After a lone CR the closing line break is a CR too: a browser reads CR LF as one.
  const char* const lineBreak = !escaped.empty() && escaped.back() == '\r' ? "\r" : "\n";
  return "<pre><code class=\"" + className + "\">" + escaped + lineBreak + "</code></pre>\n";
}

// The entity of each markup character, from the expected table.
std::string E(char c) {
  // Empty for a character outside the table, which would drop it from an expected text unnoticed.
  return std::string(ExpectedEntityOf(c));
}

struct Case {
  const char* name;
  // Built from a literal, so it would end at a zero byte; the test of all byte values covers that
  // one.
  std::string code;
  std::string escaped;
};

TEST(WebSafeFragment, EveryMarkupCharacterHasOneEntityOfItsOwn) {
  for (const ExpectedEntity& e : ExpectedEntities) {
    SCOPED_TRACE(e.character);
    EXPECT_EQ(WebSafeFragment(std::string(1, e.character), "cpp"), Wrapped("cpp", E(e.character)));
    EXPECT_EQ(e.entity.front(), '&');
    EXPECT_EQ(e.entity.back(), ';');
  }
}

TEST(WebSafeFragment, EscapesOnlyTheMarkupCharactersInOnePass) {
  // Replacing one character after another would fail here: with '<' done before '&', "&<" would
  // have the '&' of the new entity escaped again.
  const Case cases[] = {
      {"ampersand", "a && b", "a " + E('&') + E('&') + " b"},
      {"less-than", "a<b", "a" + E('<') + "b"},
      {"greater-than", "a>b", "a" + E('>') + "b"},
      {"slash", "x = a / b", "x = a " + E('/') + " b"},
      {"line comment", "int a; // note", "int a; " + E('/') + E('/') + " note"},
      {"ampersand before less-than", "&<", E('&') + E('<')},
      {"existing entity is text", "&amp; &#x2F;", E('&') + "amp; " + E('&') + "#x2F;"},
      {"closing tag", "</code></pre>",
       E('<') + E('/') + "code" + E('>') + E('<') + E('/') + "pre" + E('>')},
      {"quotes, tab, CR LF untouched", "\"'\t\r\n\r", "\"'\t\r\n\r"},
      {"UTF-8 of 2, 3 and 4 bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"invalid UTF-8 and control bytes", "\x80\xFF\xC0\xAF\x01\x1F\x7F",
       "\x80\xFF\xC0\xAF\x01\x1F\x7F"},
      {"text of 1 byte", "<", E('<')},
      {"text of 5 bytes", "a<b>c", "a" + E('<') + "b" + E('>') + "c"},
      {"only markup", "&&&&", E('&') + E('&') + E('&') + E('&')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WebSafeFragment(c.code, "cpp"), Wrapped("cpp", c.escaped));
    // Callers size their buffer by this before writing, so it must be the exact length, not a
    // bound.
    EXPECT_EQ(WebSafeFragmentSize(c.code, "cpp"), Wrapped("cpp", c.escaped).size());
  }
}

TEST(WebSafeFragment, WrapsWithTheClassNameAndAClosingLineOfItsOwn) {
  EXPECT_EQ(WebSafeFragment("echo hi", "bash"),
            "<pre><code class=\"bash\">echo hi\n</code></pre>\n");
  // Code that already ends a line gets an empty line before the closing tags.
  EXPECT_EQ(WebSafeFragment("echo hi\n", "bash"),
            "<pre><code class=\"bash\">echo hi\n\n</code></pre>\n");
  // A browser would pair a last lone CR with a closing LF and show a line less.
  EXPECT_EQ(WebSafeFragment("echo hi\r", "bash"),
            "<pre><code class=\"bash\">echo hi\r\r</code></pre>\n");
  // The last byte is LF, so the CR before it does not change the closing line break.
  EXPECT_EQ(WebSafeFragment("echo hi\r\n", "bash"),
            "<pre><code class=\"bash\">echo hi\r\n\n</code></pre>\n");
  EXPECT_EQ(WebSafeFragment("x", ""), "<pre><code class=\"\">x\n</code></pre>\n");
  for (const ExpectedLanguage& lang : ExpectedLanguages) {
    const std::string className(lang.className);
    EXPECT_EQ(WebSafeFragment("a", className), Wrapped(className, "a"));
  }
}

// The first fragment's final LF is now part of the code, so the closing line break comes after it
// as a second one.
TEST(WebSafeFragment, SecondConversionEscapesTheFirstResultAsText) {
  const std::string first = WebSafeFragment("a<b", "cpp");
  ASSERT_EQ(first, "<pre><code class=\"cpp\">a" + E('<') + "b\n</code></pre>\n");
  EXPECT_EQ(WebSafeFragment(first, "cpp"),
            Wrapped("cpp", E('<') + "pre" + E('>') + E('<') + "code class=\"cpp\"" + E('>') + "a" +
                               E('&') + "lt;b\n" + E('<') + E('/') + "code" + E('>') + E('<') +
                               E('/') + "pre" + E('>') + "\n"));
}

TEST(WebSafeFragment, EveryByteValueOutsideTheMarkupPassesThrough) {
  std::string all;
  std::string expected;
  // An int counter, as a char could not reach 256 to end the loop.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    all += c;
    expected += ExpectedEntityOf(c).empty() ? std::string(1, c) : E(c);
  }
  EXPECT_EQ(WebSafeFragment(all, "html"), Wrapped("html", expected));
}

} // namespace
