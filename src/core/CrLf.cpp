/*
 * Compacts the text with a read and a write index.
 */
#include "CrLf.h"

void FoldCrLf(std::string& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone CR stays, even as the last byte.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
}
