#include "console/wind_editor.h"

#include <cfloat>
#include <cmath>

#include "console/reset_decode.h"
#include "core/mathlib.h"
#include "platform/basic.h"

namespace {

constexpr int WIND_TITLE_CHARS = 32;
// Feet: the levels of the installed tables, from the surface up.
constexpr std::array<int32_t, WIND_POINTS> STANDARD_ALTITUDES{
    0, 100, 250, 500, 1000, 1500, 2000, 3000, 4000, 5000, 7000, 10000, 15000, 20000, 25000, 30000, 40000, 50000,
    70000, 100000};
constexpr int WIND_LAST_TABLE = 10;

} // namespace

int16_t wind_speed_knots(float fps)
{
    const auto kt = basic::try_round<int16_t>(fps * float(KNOTS_PER_FPS));
    if (!kt) return fps < 0 ? INT16_MIN : INT16_MAX;
    return *kt;
}

std::optional<float> wind_speed_fps(double knots)
{
    const double fps = knots * FPS_PER_KNOT;
    if (!std::isfinite(fps) || std::fabs(fps) > double(FLT_MAX)) return std::nullopt;
    return float(fps);
}

std::optional<int16_t> wind_direction_degrees(double entered)
{
    if (!std::isfinite(entered) || std::fabs(entered) > double(FLT_MAX)) return std::nullopt;
    float r = 0.0f;
    MODULO(float(entered), 360.0f, r);
    return basic::try_round<int16_t>(r);
}

std::optional<double> wind_item_number(const std::string& text)
{
    const std::string s = basic::UCASE(basic::LTRIM(basic::RTRIM(text)));
    if (!number_text_valid(s)) return std::nullopt;
    const double v = basic::VAL(s);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

WindFormDecode decode_wind_form(const std::array<std::string, WIND_FORM_FIELDS + 1>& text)
{
    WindFormDecode d;
    auto fail = [&d](int field) {
        d.ok = false;
        d.field = field;
        return d;
    };
    const auto n = wind_item_number(text[1]);
    if (!n) return fail(1);
    const auto table = basic::try_round<int16_t>(*n);
    if (!table || *table < 1 || *table > WIND_LAST_TABLE) return fail(1);
    d.table = *table;

    d.title = text[2].substr(0, WIND_TITLE_CHARS);
    d.title.resize(WIND_TITLE_CHARS, ' ');

    for (int k = 1; k <= 20; ++k) {
        const auto dir_value = wind_item_number(text[wind_direction_field(k)]);
        if (!dir_value) return fail(wind_direction_field(k));
        const auto dir = wind_direction_degrees(*dir_value);
        if (!dir) return fail(wind_direction_field(k));
        const auto kt = wind_item_number(text[wind_speed_field(k)]);
        if (!kt) return fail(wind_speed_field(k));
        const auto fps = wind_speed_fps(*kt);
        if (!fps) return fail(wind_speed_field(k));
        d.direction[size_t(k - 1)] = *dir;
        d.speed[size_t(k - 1)] = *fps;
    }
    d.ok = true;
    return d;
}

WindTable wind_table_for_edit(const std::string& data_path, int n)
{
    if (const auto t = read_wind_table(data_path, n)) return *t;
    WindTable t;
    for (size_t k = 0; k < t.POINTS.size(); ++k) t.POINTS[k].ALT10 = int16_t(STANDARD_ALTITUDES[k] / 10);
    return t;
}

int wind_unflyable_field(const WindTable& t)
{
    for (int k = 1; k <= WIND_POINTS; ++k) {
        int16_t north = 0, east = 0;
        if (!wind_point_components(t.POINTS[size_t(k - 1)], north, east)) return wind_speed_field(k);
    }
    return wind_table_refusal(t).empty() ? 0 : 1;
}
