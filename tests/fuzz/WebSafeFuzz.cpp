// libFuzzer target for the text transform. Every input is checked against
// what the page's reader relies on, not only for crashes: the fragment decodes
// back to the input byte for byte, markup appears only in the tags, and its
// length is exactly what the entities and tags add.
#include "Expected.h"
#include "WebSafe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view CloseText = "\n</code></pre>\n";
// After code that ends in a lone CR the closing line break is a CR too, since
// HTML would read CR LF as one line break.
constexpr std::string_view CloseTextAfterCr = "\r</code></pre>\n";

[[noreturn]] void Broken(const char* property) {
  std::fprintf(stderr, "broken: %s\n", property);
  std::abort();
}

bool Decode(std::string_view escaped, std::string& out) {
  for (std::size_t i = 0; i < escaped.size();) {
    if (escaped[i] != '&') {
      out += escaped[i++];
      continue;
    }
    // The expected entities, and nothing more: any other '&' in the output
    // would be a bug.
    bool known = false;
    for (const ExpectedEntity& e : ExpectedEntities) {
      if (escaped.compare(i, e.entity.size(), e.entity) == 0) {
        out += e.character;
        i += e.entity.size();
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
  // The first byte picks the drop-down item, or none; the rest is the
  // editor's text.
  const std::string_view className =
      size ? ExpectedClassName(data[0] % (ExpectedLanguageCount + 1)) : "cpp";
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

  const std::size_t expected = code.size() + ExpectedGrowth(code) + open.size() + CloseText.size();
  if (result.size() != expected)
    Broken("the length is not the input's plus the entities' and the tags'");

  // Every scan this processor has writes the same bytes, and exactly as many
  // as it announced: the buffer has no room to spare for a stray write.
  for (WebSafeScan scan : {WebSafeScan::Portable, WebSafeScan::Sse2}) {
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
