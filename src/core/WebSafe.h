#pragma once

#include "SplitText.h"

#include <cstddef>
#include <string>
#include <string_view>

// The text transform behind Convert. It knows nothing of the toolkit, so the
// unit tests, the fuzzer and the benchmark link it on its own.

// Size in bytes of the fragment that WebSafeFragment returns for these inputs.
std::size_t WebSafeFragmentSize(std::string_view code, std::string_view className);

// Escapes every byte that HTML would read as markup, in one pass, and wraps the
// result as <pre><code class="className">code\n</code></pre>\n. Every other
// byte, UTF-8 sequences and control bytes included, is kept as it is. After
// code that ends in a lone CR the closing line break is a CR too, so that a
// browser does not pair the two into one.
std::string WebSafeFragment(std::string_view code, std::string_view className);

// The ways the escaper can walk the code. Both give the same bytes; the vector
// one copies runs of ordinary bytes a block at a time. WebSafeFragment uses
// the vector one wherever it is built (on x86-64, whose processors all have it).
enum class WebSafeScan { Portable, Sse2 };

bool WebSafeScanAvailable(WebSafeScan scan);
WebSafeScan WebSafeFastestScan();
const char* WebSafeScanName(WebSafeScan scan);

// As above with a chosen scan, which must be available. WriteWebSafeFragment
// writes exactly WebSafeFragmentSize bytes at `out`, into a buffer the caller
// sized (and may reuse), and returns the end of what it wrote.
std::size_t WebSafeFragmentSize(std::string_view code, std::string_view className,
                                WebSafeScan scan);
char* WriteWebSafeFragment(char* out, std::string_view code, std::string_view className,
                           WebSafeScan scan);

// The fragment of a text stored in two pieces is that of the text they make
// together, written without joining them first. WriteWebSafeFragment writes
// exactly WebSafeFragmentSize bytes, with the fastest scan.

std::size_t WebSafeFragmentSize(SplitText code, std::string_view className);
char* WriteWebSafeFragment(char* out, SplitText code, std::string_view className);
