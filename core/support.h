// Small routines that all four programs share: the file-existence test, the
// file-to-memory loader, the time-of-day busy wait, the memory copy, the
// palette save, fade and restore, one palette register, the planar text
// writer with a colour prefix, and the recolouring of the drag-chute legend.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Red, green and blue (0..63) of colours 0..15 as READPALETTE saved them.
extern std::array<uint8_t, 48> SAVED_PALETTE;
// The working copy that a fade darkens.
extern std::array<uint8_t, 48> FADE_PALETTE;
// The DAC register of each colour 0..15 that the palette writes program.
extern const std::array<uint8_t, 16> ATTRIBUTE_MAP;

// 1 when a file of that name exists (normal, read-only, hidden, system or
// archive; a directory does not count), else 0. A name longer than 79
// characters or not valid for DOS gives 0.
int16_t FILEEXIST(const std::string& name);

// Reads the file into destination. count: bytes to read, of which the low 16
// bits are used (and never more than destination holds). header non-zero:
// skip a 7-byte memory-image header first. offset: the file position to read
// from when not 0 (counted from the start of the file, header included).
// status: 0, or 1000 + n when the open failed, 2000 + n the header read,
// 5000 + n the seek, 3000 + n the read, n the DOS error code (2 file not
// found, 3 path not found, 5 access denied, ...). A file shorter than count
// is no error: the rest of destination keeps its content.
void DISKTOMEM(int16_t& status, const std::string& name, std::span<uint8_t> destination,
               int32_t count, int16_t header, int32_t offset);

// Waits until more than microseconds x 1e-6 s have passed on the time-of-day
// clock, across midnight too. Event checks run while it waits.
void WAITTIME2(int32_t microseconds);

// Copies count bytes from source to destination, ascending, two at a time and
// the odd byte last: a destination below an overlapping source is safe. A
// count beyond either span is a runtime error.
void MEMCOPY(std::span<const uint8_t> source, std::span<uint8_t> destination, uint16_t count);

// Saves colours 0..15 into SAVED_PALETTE.
void READPALETTE();
// One step of a fade: state non-zero starts a fade from SAVED_PALETTE (and
// becomes 0); every component above 0 drops by 1; when none was above 0 the
// state becomes -1, after which a call does nothing.
void FADEPALETTE(int16_t& state);
// Write FADE_PALETTE or SAVED_PALETTE to colours 0..15, each colour inside a
// display-disabled interval.
void PALETTEUPDATE();
void RESETPALETTE();
// Fades colours 0..15 to black, one step about every 15 ms, and returns when
// they are black.
void FADEOUT();

// Sets one DAC register (video BIOS 1010h); components 0..63.
void SETPALETTE(int16_t reg, int16_t red, int16_t green, int16_t blue);

// Draws length characters of text (at most text.size()) at pixel (x, y) of
// display memory (no draw base), glyphs of 10 bytes from code 1, 6 pixels
// apart, transparently: only the set glyph pixels change. A first character
// of code 0..15 is the colour (15 without one) and is not drawn. A character
// whose glyph the font does not hold draws nothing and still advances.
void VSGPRINT(int x, int y, std::string_view font, std::string_view text, int length);

// Recolours legend item 1, 2 or 3 of the drag-chute indicator: every run of
// non-zero pixels of its 7 rows in columns 585..624 becomes colour. Any other
// item does nothing.
void FILLCHUTEDDD(int16_t item, int16_t colour);
