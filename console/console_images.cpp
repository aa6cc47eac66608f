/*
 * Reads a memory image into a bounded byte buffer and joins its bytes in pairs, low byte first:
 * 0x34, 0x12 become 0x1234.
 */
#include "console/console_images.h"

#include "platform/files.h"

std::vector<uint16_t> load_image_words(const std::string& dos_name, size_t max_words)
{
    std::vector<uint8_t> bytes(max_words * 2);
    const size_t n = dos::bload(dos_name, bytes);
    std::vector<uint16_t> words(n / 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return words;
}
