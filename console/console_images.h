// Graphics blocks the console loads from memory images (button faces,
// selection bars) into buffers of 16-bit words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The image's bytes as words (an odd last byte dropped). A missing file, or
// an image of more than max_words words, ends the program naming the file.
std::vector<uint16_t> load_image_words(const std::string& dos_name, size_t max_words);
