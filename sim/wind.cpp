#include "sim/wind.h"

#include <cmath>
#include <optional>

#include "core/wind_tables.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "sim/constants.h"
#include "sim/eom.h"
#include "sim/evaluation.h"
#include "sim/frame.h"
#include "sim/instrument_data.h"
#include "sim/vexo.h"

checked::Array2<int16_t, 1, 3, 1, 20, "WIND_PROFILE"> WIND_PROFILE;
Vec3S WIND_VECTOR;
std::string WIND_CALLOUT = "WVEL0:";
float GUST_FACTOR = 1.0f;
std::string WIND_MESSAGE;

namespace {

bool table_loaded = false;
// The table holds a wind to fly: its altitudes rise from point to point.
bool table_usable = false;

// The segment between points k and k + 1 that the last call used, and its
// slopes in ft/s per foot of altitude.
int segment = WIND_POINTS - 1;
float slope_north = 0.0f;
float slope_east = 0.0f;

bool gust_set = false;
float gust_time = 0.0f; // s of SIM_TIME when GUST_FACTOR was last drawn

int16_t altitude10(int k) { return WIND_PROFILE(1, k); }

void segment_slopes()
{
    const int k = segment;
    const int span = altitude10(k + 1) - altitude10(k);
    if (span == 0)
        return;
    slope_north = float(WIND_PROFILE(2, k + 1) - WIND_PROFILE(2, k)) * 0.1f / float(span);
    slope_east = float(WIND_PROFILE(3, k + 1) - WIND_PROFILE(3, k)) * 0.1f / float(span);
}

// "WAZ<degrees>:WVEL<knots>:" for the surface wind, or "WVEL0:" in a calm.
std::string surface_callout(int16_t direction, float speed)
{
    int32_t azimuth = basic::idiv(int32_t(direction) + 15, 30) * 30;
    if (azimuth == 0)
        azimuth = 360;
    int32_t knots = basic::CINT(speed * 0.12f + 0.5f) * 5;
    if (knots > 35)
        knots = 35;
    if (knots > 0)
        return "WAZ" + std::to_string(azimuth) + ":" + "WVEL" + std::to_string(knots) + ":";
    return "WVEL0:";
}

void refuse(const std::string& why)
{
    WIND_MESSAGE = "WIND TBL " + std::to_string(WIND_TABLE_NO) + " " + why + " - CALM";
    PRINTMESSAGELINE(WIND_MESSAGE, 1);
}

} // namespace

void wind_program_start()
{
    table_loaded = false;
    table_usable = false;
    segment = WIND_POINTS - 1;
    slope_north = slope_east = 0.0f;
    gust_set = false;
    gust_time = 0.0f;
    GUST_FACTOR = 1.0f;
    WIND_MESSAGE.clear();
    WIND_PROFILE.fill(0);
    WIND_VECTOR = Vec3S{};
}

void load_wind_table()
{
    table_loaded = true;
    table_usable = false;
    WIND_MESSAGE.clear();
    WIND_PROFILE.fill(0);
    WIND_CALLOUT = "WVEL0:";
    segment = WIND_POINTS - 1;
    slope_north = slope_east = 0.0f;

    if (WIND_TABLE_NO < 1) {
        refuse("MISSING");
        return;
    }
    // A table past the end of the file (or a missing file) is calm.
    const std::optional<WindTable> table = read_wind_table(DATA_PATH, WIND_TABLE_NO);
    if (!table)
        return;
    const std::string refusal = wind_table_refusal(*table);
    if (!refusal.empty()) {
        refuse(refusal);
        return;
    }
    for (int k = 1; k <= WIND_POINTS; ++k) {
        const WindPoint& p = table->POINTS[size_t(k - 1)];
        WIND_PROFILE(1, k) = p.ALT10;
        wind_point_components(p, WIND_PROFILE(2, k), WIND_PROFILE(3, k));
    }
    table_usable = true;
    WIND_CALLOUT = surface_callout(table->POINTS[0].DIRECTION, table->POINTS[0].SPEED);
    // The search starts from the top segment; its slopes are known from the
    // start, so a flight that begins inside it already gets the gradient.
    segment_slopes();
}

void wind_step()
{
    if (!table_loaded)
        load_wind_table();

    float north = 0.0f;
    float east = 0.0f;
    if (table_usable) {
        const int32_t h10 = basic::idiv(basic::CLNG(ALTITUDE), 10);
        int k = segment;
        while (k > 1 && h10 < altitude10(k))
            --k;
        while (k < WIND_POINTS - 1 && h10 >= altitude10(k + 1))
            ++k;
        if (k != segment) {
            segment = k;
            segment_slopes();
        }
        // Outside the table the end point of the nearest segment holds.
        float d = ALTITUDE - 10.0f * float(altitude10(k));
        const float top = 10.0f * float(altitude10(k + 1) - altitude10(k));
        if (d < 0.0f)
            d = 0.0f;
        if (d > top)
            d = top;
        north = float(WIND_PROFILE(2, k)) + slope_north * d;
        east = float(WIND_PROFILE(3, k)) + slope_east * d;
    }

    if (!gust_set || SIM_TIME - gust_time >= 1.0f) {
        // The low four bits of the last pitching moment (two's complement)
        // are as good as random from one second to the next.
        // Reduced by whole multiples of 16 first, which leaves those bits.
        const double m = std::isfinite(PITCH_MOMENT) ? std::fmod(double(PITCH_MOMENT), 16.0) : 0.0;
        const long long bits = std::llrint(m) & 15;
        GUST_FACTOR = 1.0f + float(bits) / 150.0f;
        gust_time = SIM_TIME;
        gust_set = true;
    }

    for (int i = 1; i <= 3; ++i)
        WIND_VECTOR(i) = (LOCAL_NORTH(i) * north + LOCAL_EAST(i) * east) * GUST_FACTOR;
}
