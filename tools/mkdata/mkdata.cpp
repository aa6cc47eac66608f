/*
 * Runs the families of data files in a fixed order and supplies the output helpers they share. One
 * Job goes through the whole run, carrying the directories in and collecting the written names.
 * Bytes can be built with the put functions and wrapped by memory_image, then go to write_output,
 * which saves and verifies them. A failed check throws Failure and stops the run there, leaving
 * the files already written in place.
 */
#include "tools/mkdata/mkdata.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/memimage.h"

namespace mkdata {

std::string source_path(const Job& job, const std::string& relative)
{
    return (std::filesystem::path(job.source) / relative).string();
}

void write_output(Job& job, const std::string& name, std::span<const uint8_t> bytes)
{
    const std::string path = (std::filesystem::path(job.out) / name).string();
    std::string error;
    if (!platform::write_file_atomic(path, bytes, error)) throw Failure(error);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The sizes are compared first because this form of std::equal trusts the second range to be
    // as long as the first. A file that cannot be opened reads as empty.
    if (back.size() != bytes.size() || !std::equal(back.begin(), back.end(), bytes.begin()))
        throw Failure(path + ": the file read back differs from what was written");
    // Listed only after the comparison, so the names in written are of verified files.
    job.written.push_back(name);
}

std::vector<uint8_t> memory_image(const std::string& name, std::span<const uint8_t> bytes)
{
    std::string error;
    auto file = platform::encode_memimage(bytes, error);
    // The encoder reports trouble through error, so that is tested before the result is used.
    if (!error.empty()) throw Failure(name + ": " + error);
    const auto img = platform::decode_memimage(file, name);
    if (!img || img.length != bytes.size()) throw Failure(name + ": memory image does not decode: " + img.error);
    return file;
}

void put_u16(std::vector<uint8_t>& out, uint16_t v)
{
    // Low byte first: 0x1234 is stored as 34 12.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_f32(std::vector<uint8_t>& out, float v)
{
    uint32_t bits = 0;
    // memcpy takes the bit pattern without converting the value: 1.0f is 0x3F800000 and is stored
    // as 00 00 80 3F.
    std::memcpy(&bits, &v, sizeof bits);
    put_u32(out, bits);
}

float get_f32(std::span<const uint8_t> in, size_t at)
{
    uint32_t bits = 0;
    // The caller must have four bytes from at onwards. The cast comes before the shift so that a
    // top byte of 0x80 or more does not run into the sign bit of an int.
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

Job run_all(const std::string& source_dir, const std::string& out_dir)
{
    Job job;
    job.source = source_dir;
    job.out = (std::filesystem::path(out_dir) / "VEXODATA").string();
    // Tested before anything is created, so a mistyped source leaves no empty output directory.
    if (!std::filesystem::is_directory(source_dir)) throw Failure(source_dir + ": no such source directory");
    std::error_code ec;
    std::filesystem::create_directories(job.out, ec);
    if (ec) throw Failure(job.out + ": cannot create the directory: " + ec.message());

    write_tables(job);
    write_fonts(job);
    write_site(job);
    write_wind(job);
    write_aero(job);
    write_autoland(job);
    write_wraptext(job);
    write_scene(job);
    write_panel(job);
    write_console(job);
    write_hilit_bar(job);
    write_launcher(job);
    write_playback(job);
    return job;
}

} // namespace mkdata
