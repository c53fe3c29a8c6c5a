#pragma once
// A minimal PNG writer for the driver's screenshot: 8-bit RGB, no compression
// (stored deflate blocks), so that no image library is needed.

#include <cstdint>
#include <string>
#include <vector>

namespace k482::e2e {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes per pixel
};

// The PNG file's bytes.
std::string EncodePng(const Image& image);

}  // namespace k482::e2e
