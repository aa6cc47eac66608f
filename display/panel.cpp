#include "display/panel.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "display/adi.h"
#include "display/hsi.h"
#include "display/lights.h"
#include "display/planar_text.h"
#include "display/scene.h"
#include "display/screen.h"
#include "display/tapes.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/program.h"

PanelValues PANEL_VALUES;
PanelLights PANEL_LIGHTS;
void (*PANEL_HUD_INIT)() = nullptr;

namespace {

constexpr int PICTURE_RECORDS = 80;    // lines 0 to 239, three a record
constexpr int PICTURE_RECORD_BYTES = 960;
constexpr size_t GEAR_PICTURE = 256;   // 16 x 16 characters
constexpr int GEAR_LINES = 48;

// Course pointer: about the card's centre.
constexpr int CX = 535, CY = 165;

struct Bar {
    int x1 = CX, y1 = CY, x2 = CX, y2 = CY;
};

struct PanelState {
    bool loaded = false;
    std::string gear;            // the three gear pictures, row after row
    float gear_drawn = -1.0f;    // element 20 last drawn
    std::array<int16_t, 5> lights{}; // colours handed over, lights 1 to 4
    int course_h = -99;          // card rotation at the last course pointer drawing
    std::array<Bar, 2> bars{};   // the bars drawn last (points at the centre before the first)
    std::array<int, 2> speedbrake{-1, -1}; // pointer positions drawn
};
PanelState P;

void load_panel(const std::string& path)
{
    SCREENOFF();
    {
        dos::RecordFile picture(path + "ORBPANEL.DAT", PICTURE_RECORD_BYTES, dos::Create::MustExist);
        if (picture.records() < PICTURE_RECORDS)
            program::runtime_error(picture.name() + " is short: " + std::to_string(picture.records()) +
                                   " records of 960 bytes, the panel picture has 80");
        gfx::cls(gfx::ClsArea::Screen);
        uint16_t offset = 0;
        std::vector<uint8_t> record(PICTURE_RECORD_BYTES);
        for (int k = 1; k <= PICTURE_RECORDS; ++k) {
            picture.get(k, record);
            RITE(record, 240, 240, offset);
        }
        picture.close();
    }
    INITSPLITSCREEN();
    SCREENCLEAR();

    // The loading pattern, in the view page shown above the panel.
    {
        dos::TextInput initial(path + "INITIAL.DAT");
        for (int i = 1; i <= 7; ++i) {
            const std::string line = initial.line_input();
            for (size_t j = 1; j <= line.size() && 100 + j < 640; ++j)
                if (line[j - 1] == '1') gfx::pset(gfx::at(100 + static_cast<int>(j), 360 + i), 12);
        }
        initial.close();
    }
    SCREENON();

    load_hsi(path);

    {
        const std::string name = path + "GEARIND.DAT";
        dos::TextInput gear(name);
        P.gear.clear();
        for (int i = 0; i < GEAR_LINES; ++i) P.gear += gear.line_input();
        gear.close();
        if (P.gear.size() < 3 * GEAR_PICTURE)
            program::runtime_error(name + " is short: " + std::to_string(P.gear.size()) +
                                   " characters, the three gear pictures need 768");
    }

    load_tapes(path);
    // Loaded as the panel always has; nothing reads it.
    dos::bload(path + "hd_tape.dat");

    if (PANEL_HUD_INIT) PANEL_HUD_INIT();
    P.loaded = true;
}

void course_pointer(int h, float angle)
{
    P.course_h = h;
    for (const Bar& b : P.bars) gfx::line(gfx::at(b.x1, b.y1), gfx::at(b.x2, b.y2), 0);
    gfx::circle(gfx::at(CX, CY), 36, 15);
    gfx::line(gfx::at(CX, 100), gfx::at(CX, 105), 15);

    if (!std::isfinite(angle)) angle = 0.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    auto r = [](float v) { return round_held(v, -64, 64); };
    const Bar one{CX + r(34 * c - 12 * s), CY + r(34 * s + 12 * c), CX + r(-34 * c - 12 * s),
                  CY + r(-34 * s + 12 * c)};
    const Bar two{CX + r(34 * c + 12 * s), CY + r(34 * s - 12 * c), CX + r(-34 * c + 12 * s),
                  CY + r(-34 * s - 12 * c)};
    P.bars = {one, two};
    for (const Bar& b : P.bars) gfx::line(gfx::at(b.x1, b.y1), gfx::at(b.x2, b.y2), 15);
}

void draw_gear(int picture)
{
    const std::string_view pic = std::string_view(P.gear).substr(GEAR_PICTURE * static_cast<size_t>(picture),
                                                                 GEAR_PICTURE);
    for (int x0 : {504, 528, 552}) {
        const int y0 = x0 == 528 ? 17 : 23;
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c)
                gfx::pset(gfx::at(x0 + c, y0 + r), pic[static_cast<size_t>(16 * (r - 1) + c - 1)] == '1' ? 7 : 8);
    }
}

} // namespace

std::string readout_text(float value)
{
    std::string s = std::to_string(round_held(value, 0, 9999));
    if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
    return s;
}

void panel_program_start()
{
    P = PanelState{};
    reset_tapes();
    reset_adi();
    reset_hsi();
    reset_lights();
}

void INSTRUMENT(PanelValues& values, PanelLights& lights)
{
    // The files the panel keeps open close when a program ends: a panel
    // loaded by an earlier program of this process is not this one's.
    if (P.loaded && !tapes_open()) panel_program_start();
    if (!P.loaded) load_panel(SCENE_OPTIONS.DATA_PATH);

    const int sb_position = round_held(values(1), 0, 87);
    const int sb_command = round_held(values(2), 0, 87);
    const int alpha = round_held(values(3), -20, 60);
    const int card = round_held(values(9), 0, 359);
    const int glide = round_held(values(13), -34, 34);
    const std::string left = readout_text(values(12));
    const std::string right = readout_text(values(21));

    update_tapes(values(4), values(5), values(6), values(7), values(8));
    update_adi(values(14), values(15), values(16), values(10), values(11), values(17), values(18));

    HSIEXEC(static_cast<int16_t>(card), left, static_cast<int16_t>(glide), right);
    if (card != P.course_h) course_pointer(card, values(19));

    if (sb_position != P.speedbrake[0]) {
        SPEEDB(static_cast<int16_t>(sb_position), 0);
        P.speedbrake[0] = sb_position;
    }
    if (sb_command != P.speedbrake[1]) {
        SPEEDB(static_cast<int16_t>(sb_command), 1);
        P.speedbrake[1] = sb_command;
    }
    ALPHA(static_cast<int16_t>(alpha));

    for (int i = 1; i <= 4; ++i)
        if (lights(i) != P.lights[static_cast<size_t>(i)]) {
            DDDSET(static_cast<int16_t>(i), lights(i));
            P.lights[static_cast<size_t>(i)] = lights(i);
        }

    if (values(20) != P.gear_drawn) {
        P.gear_drawn = values(20);
        draw_gear(round_held(values(20), 0, 2));
    }
}
