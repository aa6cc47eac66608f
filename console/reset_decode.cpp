/*
 * Turns a reset point record into the twelve strings of the editor's form and turns edited strings
 * back into the record. The decoder relies on normalize_form_values having trimmed and upper-cased
 * the strings, because it compares letters and names exactly. It takes the items in order, stores
 * each one as soon as it passes and stops at the first that fails. A refusal or a profile request
 * therefore leaves the earlier items already changed in the caller's record, and a caller that
 * wants the old record must keep a copy.
 */
#include "console/reset_decode.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "console/file_routines.h"
#include "platform/basic.h"

namespace {

constexpr double DEG_PER_RAD = 57.2957795785523;
constexpr double RAD_PER_DEG = 0.0174532925;
constexpr double TEN_DEGREES = 0.174532925; // rad; compared with the stored roll
constexpr float AL_MODE_ALTITUDE = 5000.0f; // ft: below it the start is in approach and landing
constexpr int16_t RESERVED_MARK = 9;

// ROUND.TO and STR$ without the sign position.
std::string shown(float x, int places)
{
    float r;
    ROUND_TO(x, places, r);
    std::string s = basic::STR(r);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

std::optional<double> number_of(const std::string& text)
{
    // BASIC's VAL reads a leading number and ignores what follows it, so the whole text is checked
    // first; otherwise 12abc could pass as 12.
    if (!number_text_valid(text)) return std::nullopt;
    const double v = basic::VAL(text);
    // Text such as 1E999 has valid syntax but is too large for a double.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

bool number_text_valid(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // digits counts both sides of the point, so 5. and .5 are numbers while a lone point or sign
    // is not.
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == n;
}

void normalize_form_values(ResetFormValues& values, int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (i != 2) values[size_t(i - 1)] = basic::UCASE(basic::LTRIM(basic::RTRIM(values[size_t(i - 1)])));
}

const RunwayEnd& selected_end(const ResetPoint& point, const RunwayRecord& runway)
{
    return point.RP_RWY_END == 1 ? runway.END1 : runway.END2;
}

ResetFormValues reset_form_values(const ResetPoint& p, const RunwayRecord& runway, int16_t slot)
{
    ResetFormValues v;
    v[0] = std::to_string(slot);
    v[1] = p.RP_TITLE;
    v[2] = shown(p.RP_ALT, 0);
    v[3] = shown(p.RP_VEL, -1);
    v[4] = shown(p.RP_HDOT, -1);
    v[5] = shown(p.RP_RANGE, -2);
    v[6] = shown(float(p.RP_BEARING * DEG_PER_RAD), -2);
    v[7] = shown(float(p.RP_HEADING * DEG_PER_RAD), -2);
    v[8] = shown(float(p.RP_ROLL * DEG_PER_RAD), -1);
    v[9] = selected_end(p, runway).RWY_NAME;
    // This text and the next begin with the letters the decoder tests, so an unchanged form
    // decodes to the same choices.
    v[10] = p.RP_APPROACH == 1 ? "OVHD" : "STIN";
    v[11] = p.RP_ENTRY == 1 ? "NEP" : "MEP";
    return v;
}

DecodeOutcome decode_reset_form(const ResetFormValues& values, ResetPoint& p, int16_t& slot,
                                RunwayRecord& runway, std::span<const RunwayRecord> library)
{
    using Kind = DecodeOutcome::Kind;
    const auto refuse = [](int16_t item, int16_t code = DECODE_REFUSED) {
        return DecodeOutcome{Kind::Refused, item, code};
    };

    // 1: the slot. Only a slot the pages can show is kept.
    const std::optional<double> typed_slot = number_of(values[0]);
    if (!typed_slot) return refuse(1);
    const std::optional<int16_t> rounded = basic::try_round<int16_t>(*typed_slot);
    // Rounding comes before the range check: 20.4 becomes slot 20 and passes, 20.6 becomes 21 and
    // is refused.
    if (!rounded || *rounded < 0 || *rounded > RESET_SLOTS) return refuse(1);
    slot = *rounded;
    if (slot >= 1 && slot <= PROTECTED_SLOTS) return refuse(1, DECODE_PROTECTED_SLOT);

    // 2: the title, cut or padded to 35 characters.
    std::string title = values[1].substr(0, 35);
    title.resize(35, ' ');
    p.RP_TITLE = title;

    // 3 to 6: altitude, speed, vertical speed, range.
    if (values[2].rfind("PR", 0) == 0) return {Kind::Profile, 3, 0};
    const std::optional<double> alt = number_of(values[2]);
    if (!alt || *alt < 0.0 || *alt > 100000.0) return refuse(3);
    p.RP_ALT = float(*alt);
    const std::optional<double> vel = number_of(values[3]);
    if (!vel || *vel < 0.0 || *vel > 1000.0) return refuse(4);
    p.RP_VEL = float(*vel);
    const std::optional<double> hdot = number_of(values[4]);
    if (!hdot || std::fabs(*hdot) > 1000.0) return refuse(5);
    p.RP_HDOT = float(*hdot);
    // Some of the speed must be left for the horizontal velocity.
    if (!(p.RP_VEL > std::fabs(p.RP_HDOT))) return refuse(p.RP_VEL > 0.0f ? 5 : 4);
    const std::optional<double> range = number_of(values[5]);
    if (!range || *range < 0.0 || *range > 100.0) return refuse(6);
    p.RP_RANGE = float(*range);

    // 7 to 9: bearing, heading and roll, degrees in, rad stored.
    float* const angles[3] = {&p.RP_BEARING, &p.RP_HEADING, &p.RP_ROLL};
    // Index 6 + i holds item 7 + i; 90 degrees are stored as about 1.5708 rad. Any finite angle
    // passes and is not wrapped to one turn.
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> deg = number_of(values[size_t(6 + i)]);
        if (!deg) return refuse(int16_t(7 + i));
        *angles[i] = float(*deg * RAD_PER_DEG);
    }

    // 10: the runway end, by its whole five-character name.
    bool matched = false;
    // The first match ends the search, and library[0] is site 1. END1 is tried before END2, and
    // the continue keeps a record without the name from touching RP_RUNWAY or runway.
    for (size_t n = 0; n < library.size() && !matched; ++n) {
        if (library[n].END1.RWY_NAME == values[9])
            p.RP_RWY_END = 1;
        else if (library[n].END2.RWY_NAME == values[9])
            p.RP_RWY_END = 0;
        else
            continue;
        matched = true;
        p.RP_RUNWAY = int16_t(n + 1);
        runway = library[n];
    }
    if (!matched) return refuse(10);
    p.RP_RESERVED = RESERVED_MARK;

    // 11, 12: approach and entry point by their first letter.
    const char approach = values[10].empty() ? ' ' : values[10][0];
    if (approach == 'O')
        p.RP_APPROACH = 1;
    else if (approach == 'S')
        p.RP_APPROACH = 0;
    else
        return refuse(11);
    const char entry = values[11].empty() ? ' ' : values[11][0];
    if (entry == 'N')
        p.RP_ENTRY = 1;
    else if (entry == 'M')
        p.RP_ENTRY = 0;
    else
        return refuse(12);

    // 5000 ft exactly is not approach and landing. From there up, a typed roll of 10 degrees still
    // gives phase 1, because 10 * RAD_PER_DEG narrowed to float comes out just under TEN_DEGREES.
    p.RP_AL_MODE = p.RP_ALT < AL_MODE_ALTITUDE ? 1 : 0;
    if (p.RP_AL_MODE == 1)
        p.RP_PHASE = 4;
    else
        p.RP_PHASE = std::fabs(double(p.RP_ROLL)) < TEN_DEGREES ? 1 : 2;
    return {};
}
