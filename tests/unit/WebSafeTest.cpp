#include "WebSafe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Wrapped(const std::string& className, const std::string& escaped) {
  // After a lone CR the closing line break is a CR too: a browser reads CR LF as one.
  const char* const lineBreak = !escaped.empty() && escaped.back() == '\r' ? "\r" : "\n";
  return "<pre><code class=\"" + className + "\">" + escaped + lineBreak + "</code></pre>\n";
}

struct Case {
  const char* name;
  std::string code;
  std::string escaped;
};

TEST(WebSafeFragment, EscapesOnlyTheFourMarkupCharactersInOnePass) {
  const Case cases[] = {
      {"ampersand", "a && b", "a &amp;&amp; b"},
      {"less-than", "a<b", "a&lt;b"},
      {"greater-than", "a>b", "a&gt;b"},
      {"slash as solidus reference", "x = a / b", "x = a &#x2F; b"},
      {"line comment", "int a; // note", "int a; &#x2F;&#x2F; note"},
      {"ampersand before less-than", "&<", "&amp;&lt;"},
      {"existing entity is text", "&amp; &#x2F;", "&amp;amp; &amp;#x2F;"},
      {"closing tag", "</code></pre>", "&lt;&#x2F;code&gt;&lt;&#x2F;pre&gt;"},
      {"quotes, tab, CR LF untouched", "\"'\t\r\n\r", "\"'\t\r\n\r"},
      {"UTF-8 of 2, 3 and 4 bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"invalid UTF-8 and control bytes", "\x80\xFF\xC0\xAF\x01\x1F\x7F",
       "\x80\xFF\xC0\xAF\x01\x1F\x7F"},
      {"text of 1 byte", "<", "&lt;"},
      {"text of 5 bytes", "a<b>c", "a&lt;b&gt;c"},
      {"only markup", "&&&&", "&amp;&amp;&amp;&amp;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WebSafeFragment(c.code, "cpp"), Wrapped("cpp", c.escaped));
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
  EXPECT_EQ(WebSafeFragment("echo hi\r\n", "bash"),
            "<pre><code class=\"bash\">echo hi\r\n\n</code></pre>\n");
  EXPECT_EQ(WebSafeFragment("x", ""), "<pre><code class=\"\">x\n</code></pre>\n");
  for (const char* className : {"cpp", "cs", "pascal", "basic", "bash", "html"}) {
    EXPECT_EQ(WebSafeFragment("a", className), Wrapped(className, "a"));
  }
}

TEST(WebSafeFragment, SecondConversionEscapesTheFirstResultAsText) {
  const std::string first = WebSafeFragment("a<b", "cpp");
  ASSERT_EQ(first, "<pre><code class=\"cpp\">a&lt;b\n</code></pre>\n");
  EXPECT_EQ(WebSafeFragment(first, "cpp"),
            Wrapped("cpp", "&lt;pre&gt;&lt;code class=\"cpp\"&gt;a&amp;lt;b\n"
                           "&lt;&#x2F;code&gt;&lt;&#x2F;pre&gt;\n"));
}

TEST(WebSafeFragment, EveryByteValueOutsideTheFourPassesThrough) {
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    all += c;
    switch (c) {
    case '&':
      expected += "&amp;";
      break;
    case '<':
      expected += "&lt;";
      break;
    case '>':
      expected += "&gt;";
      break;
    case '/':
      expected += "&#x2F;";
      break;
    default:
      expected += c;
    }
  }
  EXPECT_EQ(WebSafeFragment(all, "html"), Wrapped("html", expected));
}

} // namespace
