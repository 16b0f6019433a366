// libFuzzer target for the text transform. Every input is checked against
// what the page's reader relies on, not only for crashes: the fragment decodes
// back to the input byte for byte, markup appears only in the tags, and its
// length is exactly what the entities and tags add.
#include "WebSafe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

const char* const ClassNames[] = {"cpp", "cs", "pascal", "basic", "bash", "html", ""};
constexpr std::string_view CloseText = "\n</code></pre>\n";
// After code that ends in a lone CR the closing line break is a CR too, since
// HTML would read CR LF as one line break.
constexpr std::string_view CloseTextAfterCr = "\r</code></pre>\n";

[[noreturn]] void Broken(const char* property) {
  std::fprintf(stderr, "broken: %s\n", property);
  std::abort();
}

struct Entity {
  std::string_view text;
  char byte;
};

// The entities the transform writes, and nothing more: any other '&' in its
// output would be a bug.
constexpr Entity Entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#x2F;", '/'}};

bool Decode(std::string_view escaped, std::string& out) {
  for (std::size_t i = 0; i < escaped.size();) {
    if (escaped[i] != '&') {
      out += escaped[i++];
      continue;
    }
    bool known = false;
    for (const Entity& e : Entities) {
      if (escaped.compare(i, e.text.size(), e.text) == 0) {
        out += e.byte;
        i += e.text.size();
        known = true;
        break;
      }
    }
    if (!known)
      return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the drop-down item; the rest is the editor's text.
  const std::string_view className =
      size ? ClassNames[data[0] % (sizeof ClassNames / sizeof *ClassNames)] : "cpp";
  const std::string_view code(reinterpret_cast<const char*>(data) + (size ? 1 : 0),
                              size ? size - 1 : 0);

  const std::string result = WebSafeFragment(code, className);
  if (result.size() != WebSafeFragmentSize(code, className))
    Broken("WebSafeFragmentSize differs from the fragment's size");

  const std::string open = "<pre><code class=\"" + std::string(className) + "\">";
  if (result.size() < open.size() + CloseText.size() || result.compare(0, open.size(), open) != 0)
    Broken("the fragment does not begin with the opening tag");
  const std::string_view close =
      !code.empty() && code.back() == '\r' ? CloseTextAfterCr : CloseText;
  if (result.compare(result.size() - close.size(), close.size(), close) != 0)
    Broken("the fragment does not end with the closing text");

  const std::string_view body =
      std::string_view(result).substr(open.size(), result.size() - open.size() - CloseText.size());
  if (body.find_first_of("<>") != std::string_view::npos)
    Broken("markup between the tags");

  std::string decoded;
  if (!Decode(body, decoded))
    Broken("an '&' that starts none of the entities");
  if (decoded != code)
    Broken("decoding does not give back the input");

  std::size_t expected = code.size() + open.size() + CloseText.size();
  for (char c : code)
    expected += c == '&' ? 4 : c == '<' || c == '>' ? 3 : c == '/' ? 5 : 0;
  if (result.size() != expected)
    Broken("the length is not the input's plus the entities' and the tags'");

  // Every scan this processor has writes the same bytes, and exactly as many
  // as it announced: the buffer has no room to spare for a stray write.
  for (WebSafeScan scan :
       {WebSafeScan::Portable, WebSafeScan::Sse2, WebSafeScan::Avx2, WebSafeScan::Avx2Streaming}) {
    if (!WebSafeScanAvailable(scan))
      continue;
    const std::size_t announced = WebSafeFragmentSize(code, className, scan);
    if (announced != result.size())
      Broken("a scan announces another size");
    std::unique_ptr<char[]> out(new char[announced]);
    const char* end = WriteWebSafeFragment(out.get(), code, className, scan);
    if (static_cast<std::size_t>(end - out.get()) != announced ||
        std::string_view(out.get(), announced) != result)
      Broken("a scan writes other bytes");
  }
  return 0;
}
