#pragma once

#include <string>

// The fragment Convert must produce, written apart from the program's
// transform (byte by byte, no tables, no block scans) so that each checks the other.
inline std::string ReferenceFragment(const std::string& code, const std::string& className) {
  std::string out = "<pre><code class=\"" + className + "\">";
  for (char c : code) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '/':
      out += "&#x2F;";
      break;
    default:
      out += c;
    }
  }
  // After a lone CR the closing line break is a CR too: a browser reads CR LF as one.
  return out + (!code.empty() && code.back() == '\r' ? "\r" : "\n") + "</code></pre>\n";
}
