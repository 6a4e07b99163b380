// Writes an image as PAM (P7, TUPLTYPE RGB_ALPHA, 8 bits a sample), the alpha
// byte as the image holds it. For the tool's picture output and for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Image;

namespace tool {

std::vector<std::uint8_t> EncodePam(const Image& image);
// Rows of 32-bit B, G, R, A pixels (0xAARRGGBB words), top row first.
std::vector<std::uint8_t> EncodePam(const std::uint8_t* pixels, int width, int height, int pitch);
bool WritePam(const std::string& path, const Image& image);

}  // namespace tool
