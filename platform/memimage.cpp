#include "platform/memimage.h"

#include "platform/files_internal.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void put_word(std::vector<uint8_t>& out, uint16_t w)
{
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

uint16_t word_at(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

std::string errno_text(int e) { return std::strerror(e); }

} // namespace

std::vector<uint8_t> encode_memimage(std::span<const uint8_t> bytes, std::string& error,
                                     uint16_t segment, uint16_t offset)
{
    if (bytes.size() > MEMIMAGE_MAX_BYTES) {
        error = "a memory image holds at most 65535 bytes, not " + std::to_string(bytes.size());
        return {};
    }
    std::vector<uint8_t> out;
    out.reserve(MEMIMAGE_HEADER_BYTES + bytes.size());
    out.push_back(MEMIMAGE_SIGNATURE);
    put_word(out, segment);
    put_word(out, offset);
    put_word(out, static_cast<uint16_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

DecodedImage decode_memimage(std::span<const uint8_t> file, std::string_view name)
{
    DecodedImage img;
    const std::string who(name);
    if (file.size() < MEMIMAGE_HEADER_BYTES) {
        img.error = who + ": short file: " + std::to_string(file.size()) +
                    " bytes, a memory image needs at least a 7-byte header";
        return img;
    }
    if (file[0] != MEMIMAGE_SIGNATURE) {
        char got[8];
        std::snprintf(got, sizeof got, "%02Xh", file[0]);
        img.error = who + ": not a memory image (first byte " + got + ", expected FDh)";
        return img;
    }
    img.segment = word_at(file, 1);
    img.offset = word_at(file, 3);
    img.length = word_at(file, 5);
    const size_t body = file.size() - MEMIMAGE_HEADER_BYTES;
    if (body < img.length) {
        img.error = who + ": short file: the header gives " + std::to_string(img.length) +
                    " bytes, the file holds " + std::to_string(body) + " after the header";
        return img;
    }
    img.data = file.subspan(MEMIMAGE_HEADER_BYTES, img.length);
    return img;
}

bool write_file_atomic(const std::string& linux_path, std::span<const uint8_t> bytes,
                       std::string& error)
{
    // The one atomic writer of the platform: a temporary beside the file,
    // renamed over it.
    if (int e = dos::detail::write_atomic(linux_path, bytes)) {
        error = "cannot write " + linux_path + ": " + errno_text(e);
        return false;
    }
    return true;
}

} // namespace platform
