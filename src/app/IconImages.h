#pragma once

#include <cstddef>

struct EmbeddedImage {
  const unsigned char* data;
  std::size_t size;
};

// The application icon as PNG files, largest first; generated from res/ at build time.
extern const EmbeddedImage IconImages[5];
