/*
 * Stores recorded samples as numbered memory images and the names of the recorded scene as three
 * text lines. The encoder and the reader both walk the buffer in storage order, so element order
 * in the file depends on the two loops staying matched. The reader checks the whole image before
 * it touches the caller's buffer.
 */
#include "core/recording_file.h"

#include <cctype>

#include "platform/basic.h"
#include "platform/files.h"

std::string plbk_file_name(int n) { return "PLBK" + std::to_string(n) + ".DAT"; }

bool is_recording_file(const std::string& name)
{
    // Nine characters is the shortest match, as in PLBK1.DAT. The test also keeps the size() - 4
    // below from wrapping round.
    if (name.size() < 9) return false;
    const std::string upper = basic::UCASE(name);
    if (upper.compare(0, 4, "PLBK") != 0 || upper.compare(upper.size() - 4, 4, ".DAT") != 0) return false;
    // Only the characters between prefix and extension are tested: positions 4 and 5 in
    // PLBK12.DAT.
    for (size_t i = 4; i < upper.size() - 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(upper[i]))) return false;
    return true;
}

std::vector<uint8_t> encode_plbk_buffer(const PlbkBuffer& buffer)
{
    std::vector<uint8_t> bytes(PLBK_BUFFER_BYTES);
    size_t at = 0;
    for (int32_t v : buffer) {
        dos::put_i32(bytes, at, v);
        at += 4;
    }
    return bytes;
}

void write_plbk_file(const std::string& data_path, int n, const PlbkBuffer& buffer)
{
    dos::bsave(data_path + plbk_file_name(n), encode_plbk_buffer(buffer));
}

PlbkRead read_plbk_file(const std::string& data_path, int n, PlbkBuffer& buffer, std::string& why)
{
    const std::string name = data_path + plbk_file_name(n);
    why.clear();
    if (!dos::file_exists(name)) return PlbkRead::Missing;
    dos::BinaryFile f(name, dos::Create::MustExist);
    const std::vector<uint8_t> file = f.read_at(0, size_t(f.length()));
    f.close();
    // A memory image: FDh, segment, offset and length words, then the bytes.
    if (file.size() != size_t(7 + PLBK_BUFFER_BYTES) || file[0] != 0xFD ||
        uint16_t(dos::get_i16(file, 5)) != PLBK_BUFFER_BYTES) {
        why = name + " is damaged: " + std::to_string(file.size()) + " bytes, not a recording of " +
              std::to_string(PLBK_SAMPLES) + " samples";
        return PlbkRead::Damaged;
    }
    // Data starts after the marker byte and three 2-byte words, 1 + 6 = 7.
    size_t at = 7;
    for (int32_t& v : buffer) {
        v = dos::get_i32(file, at);
        at += 4;
    }
    return PlbkRead::Ok;
}

bool plbk_sample_empty(const PlbkBuffer& buffer, int sample)
{
    return buffer(PS_POS, sample) == 0 && buffer(PS_POS + 1, sample) == 0 && buffer(PS_POS + 2, sample) == 0;
}

void write_plbk_area(const std::string& data_path, const PlbkArea& area)
{
    dos::TextOutput file(data_path + PLBK_AREA_FILE);
    file.print(area.SCENE_REF_FILE).newline();
    file.print(area.SCENE_FILE).newline();
    file.print(area.RUNWAY_NAME).newline();
    file.close();
}

std::optional<PlbkArea> read_plbk_area(const std::string& data_path)
{
    const std::string name = data_path + PLBK_AREA_FILE;
    if (!dos::file_exists(name)) return std::nullopt;
    dos::TextInput file(name);
    PlbkArea area;
    // The order must match the prints in write_plbk_area, since the lines carry no labels.
    std::string* lines[] = {&area.SCENE_REF_FILE, &area.SCENE_FILE, &area.RUNWAY_NAME};
    for (std::string* line : lines) {
        // Tested before each line, so a short file gives nothing instead of a partly filled area.
        if (file.eof()) {
            file.close();
            return std::nullopt;
        }
        *line = file.line_input();
    }
    file.close();
    return area;
}
