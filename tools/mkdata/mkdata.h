// mkdata: writes the installed data (VEXODATA/) from the sources in data/.
// Each family of files is one function in its own file (tables.cpp,
// fonts.cpp, ...); run_all calls them in order. Every file is checked against
// the limits its readers rely on before it is written, and read back after.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/launcher/notice.h"

namespace mkdata {

// Stops the run. The message names the source file and line, or the item.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Job {
    std::string source;   // the data/ directory of the repository
    std::string out;      // OUTDIR/VEXODATA
    std::vector<std::string> written; // the file names written so far
};

// The path of a source file: data/<relative>.
std::string source_path(const Job& job, const std::string& relative);

// Writes one installed file (its name spelled as its readers spell it),
// replacing any old one whole, then reads it back and compares.
void write_output(Job& job, const std::string& name, std::span<const uint8_t> bytes);

// A memory image of bytes, checked by decoding it as a reader would.
std::vector<uint8_t> memory_image(const std::string& name, std::span<const uint8_t> bytes);

// Little-endian encodings.
void put_u16(std::vector<uint8_t>& out, uint16_t v);
void put_u32(std::vector<uint8_t>& out, uint32_t v);
void put_f32(std::vector<uint8_t>& out, float v);
float get_f32(std::span<const uint8_t> in, size_t at);

// The families.
void write_tables(Job& job); // SinTable.dat, TanTable.dat
void write_fonts(Job& job);  // SMGPRINT.DAT, bigprint.dat, Bpfnt26.dat
void write_site(Job& job);   // rwy_lib.dat, ResetPts.DAT, KSC33REF.DAT, KADUOUT.DAT, Nz_gains.dat, sticker.dat
void write_wind(Job& job);   // WindTbls.dat
void write_aero(Job& job);   // aerofst2.dat, clgefast.dat
void write_autoland(Job& job); // Autoland.dat
void write_wraptext(Job& job); // WRAPTEXT.DAT
void write_scene(Job& job);    // KSC33HI.DAT, KSC33LO.DAT, the orbiter and drag chute model images
void write_console(Job& job); // kadupanl.DAT, the button faces, SYSOPBAR.DAT, the help pages
void write_hilit_bar(Job& job); // HilitBar.dat
void write_panel(Job& job);  // ORBPANEL.DAT, the tape strips and bands, the compass card, INITIAL.DAT, GEARIND.DAT
void write_launcher(Job& job); // front.dat
void write_playback(Job& job); // PLBK.INI in the run directory
// Throws Failure when a line of the title screen's notice leaves its box,
// the rows do not rise, or a character is not printable.
void check_notice(std::span<const title_notice::Line> lines);

// Creates out_dir/VEXODATA and runs every family; throws Failure.
Job run_all(const std::string& source_dir, const std::string& out_dir);

} // namespace mkdata
