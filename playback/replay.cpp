#include "playback/replay.h"

#include <algorithm>
#include <cmath>

#include "core/frames.h"
#include "core/runway_lib.h"
#include "display/panel.h"
#include "display/scene.h"
#include "core/scene_records.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "playback/molvern.h"

ReplayBuffer REPLAY_BUFFER;

int32_t PLBK_START_ALT = 0;
float PLBK_SPEED = 1.0f;

float REPLAY_CLOCK = 0.0f;
float REPLAY_STEP = 0.1f;
float REPLAY_INTERVAL = 0.5f;
int32_t PACE_FRAMES = 5;
int32_t PACE_COUNT = 0;
double PACE_LAST = 0.0;
int32_t PACE_DELAY = 10000;
int16_t PACE_MEASURED = 0;

int16_t ROW_POINTER = 0;
int16_t ROW_LOADED = -1;
int16_t START_FOUND = 0;
int16_t FILE_ENDED = 0;
int16_t QUIT_REQUEST = 0;
int16_t START_BELOW_END = 0;

ReplaySample SAMPLE1;
ReplaySample SAMPLE2;
float PAIR_RATE = 0.0f;

Vec3D EYE_POSITION;
Vec3S V_REL;
float EYE_ALTITUDE = 0.0f;
Vec3S REPLAY_RUNWAY_POS;

std::string SCENE_REF_FILE;
std::string RECORDED_RUNWAY;
double SCENE_REF_LAT = 0.0;
double SCENE_REF_LON = 0.0;
Vec3S RUNWAY_ORIGIN;

namespace {

constexpr double EARTH_RADIUS_REPLAY = 20925741.0; // ft
constexpr double EARTH_RATE_REPLAY = 7.29211514E-05; // rad/s
constexpr float PI_REPLAY = 3.14159274f;
constexpr float DEG_TO_RAD_REPLAY = PI_REPLAY / 180.0f;

// The outside view's camera against the local-vertical frame: rows (0, 1, 0),
// (-1, 0, 0), (0, 0, 1), as the simulator's.
const Mat3S VIEW_ROT = Mat3S::from_rows(Vec3S{{0.0f, 1.0f, 0.0f}}, Vec3S{{-1.0f, 0.0f, 0.0f}},
                                        Vec3S{{0.0f, 0.0f, 1.0f}});

// Pacing.
constexpr double PACE_TARGET_FRAME = 0.04; // s: frames faster than this end with the fixed wait
constexpr int32_t PACE_DELAY_FLOOR = 4000; // us: at or below, no wait
constexpr int32_t PACE_DELAY_LIMIT = 1000000; // us: the delay integrates no further
constexpr int32_t PACE_FRAMES_LIMIT = 1000000;

// Measurements in a row that were thrown away as outliers. The second one in
// a row is taken (a third of the way, as any large change): frames that are
// slower than 1.7 steps for good must not hold the step where it started.
int outliers_in_a_row = 0;

RunwayRecord found_record;

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

Vec3S single(const Vec3D& v)
{
    Vec3S s;
    for (int i = 1; i <= 3; ++i) s(i) = static_cast<float>(v(i));
    return s;
}

} // namespace

void reset_pacing()
{
    REPLAY_CLOCK = 0.0f;
    PACE_LAST = basic::timer_precise();
    REPLAY_INTERVAL = 0.5f;
    REPLAY_STEP = 0.1f;
    PACE_FRAMES = basic::CINT(REPLAY_INTERVAL / REPLAY_STEP);
    PACE_COUNT = 0;
    PACE_DELAY = 10000;
    PACE_MEASURED = 0;
    outliers_in_a_row = 0;
}

std::string PLAYBACK_SETUP(const std::string& data_path)
{
    REPLAY_CLOCK = 0.0f;
    VIEW_STATE.EARTH_ROTATION = Mat3D::identity();
    SCENE_REBUILD = 1;
    {
        dos::TextInput ref(data_path + SCENE_REF_FILE);
        SCENE_REF_LAT = ref.input_double();
        SCENE_REF_LON = ref.input_double();
        ref.close();
    }
    if (!FIND_RUNWAY(data_path))
        return "The recording's runway end " + trimmed(RECORDED_RUNWAY) + " is not in the runway library.";
    RUNWAY_SETUP();
    reset_pacing();
    return "";
}

bool FIND_RUNWAY(const std::string& data_path)
{
    const std::string wanted = trimmed(RECORDED_RUNWAY);
    if (wanted.empty()) return false;
    const int16_t sites = runway_record_count(data_path);
    for (int16_t n = 1; n <= sites; ++n) {
        const RunwayRecord r = read_runway_record(data_path, n);
        if (trimmed(r.END1.RWY_NAME) == wanted || trimmed(r.END2.RWY_NAME) == wanted) {
            found_record = r;
            return true;
        }
    }
    return false;
}

void RUNWAY_SETUP()
{
    RUNWAY_PLACEMENT.RUNWAY_END1_NAME = found_record.END1.RWY_NAME;
    RUNWAY_PLACEMENT.RUNWAY_END2_NAME = found_record.END2.RWY_NAME;
    const bool second = trimmed(RECORDED_RUNWAY) == trimmed(found_record.END2.RWY_NAME);
    const RunwayEnd& end = second ? found_record.END2 : found_record.END1;
    RUNWAY_PLACEMENT.RUNWAY_NAME = end.RWY_NAME;
    const float heading = end.RWY_HEADING * DEG_TO_RAD_REPLAY;
    const float latitude = end.RWY_LAT * DEG_TO_RAD_REPLAY;
    const float longitude = end.RWY_LON * DEG_TO_RAD_REPLAY;
    RUNWAY_PLACEMENT.RUNWAY_COLOR = end.RWY_CODE;
    SCENE_REBUILD = 1;
    // The scene stays where its reference point puts it: the replay never
    // shifts it.
    RUNWAY_PLACEMENT.RUNWAY_CHANGED = 0;
    MY_LITL_RUNWAY(RUNWAY_ORIGIN, heading, 0.0f, latitude, longitude, SCENE_REF_LAT, SCENE_REF_LON);
}

bool sample_empty(int row)
{
    return REPLAY_BUFFER(PS_POS, row) == 0 && REPLAY_BUFFER(PS_POS + 1, row) == 0 &&
           REPLAY_BUFFER(PS_POS + 2, row) == 0;
}

int32_t GETALT(int row)
{
    const double x = REPLAY_BUFFER(PS_POS, row);
    const double y = REPLAY_BUFFER(PS_POS + 1, row);
    const double z = REPLAY_BUFFER(PS_POS + 2, row);
    return basic::CLNG(std::sqrt(x * x + y * y + z * z) - EARTH_RADIUS_REPLAY);
}

void SETVECTOR(ReplaySample& s, int row)
{
    for (int i = 1; i <= 3; ++i) {
        s.P(i) = REPLAY_BUFFER(PS_POS + i - 1, row);
        s.XAXIS(i) = float(REPLAY_BUFFER(PS_XAXIS + i - 1, row)) * 0.0001f;
        s.YAXIS(i) = float(REPLAY_BUFFER(PS_YAXIS + i - 1, row)) * 0.0001f;
    }
    s.PITCH = float(REPLAY_BUFFER(PS_PITCH, row)) * 0.001f;
    s.ROLL = float(REPLAY_BUFFER(PS_ROLL, row)) * 0.001f;
    s.TIME = float(REPLAY_BUFFER(PS_TIME, row)) * 0.001f;

    // The velocity from the neighbouring sample: the next one, else the one
    // before; none (a lone sample, or two of the same time) gives 0.
    int neighbour = row + 1;
    if (neighbour > PLBK_SAMPLES || sample_empty(neighbour)) neighbour = row - 1;
    s.V = Vec3S{};
    if (neighbour < 0 || sample_empty(neighbour)) return;
    const int64_t dt_ms = int64_t(REPLAY_BUFFER(PS_TIME, neighbour)) - REPLAY_BUFFER(PS_TIME, row);
    if (dt_ms == 0) return;
    for (int i = 1; i <= 3; ++i) {
        const int64_t dp = int64_t(REPLAY_BUFFER(PS_POS + i - 1, neighbour)) - REPLAY_BUFFER(PS_POS + i - 1, row);
        s.V(i) = float(double(dp) * 1000.0 / double(dt_ms));
    }
}

void NEXT_STATE()
{
    // 1. The sample to start from: the upper of the two that bracket the
    // start altitude. When this file holds no such pair the search goes on in
    // the next file, whose column 0 is this file's last sample.
    if (START_FOUND == 0) {
        for (int r = ROW_POINTER; r <= PLBK_SAMPLES - 1; ++r) {
            if (GETALT(r) >= PLBK_START_ALT && PLBK_START_ALT > GETALT(r + 1)) {
                if (sample_empty(r) || sample_empty(r + 1)) {
                    START_BELOW_END = 1;
                    QUIT_REQUEST = 1;
                    return;
                }
                SETVECTOR(SAMPLE1, r);
                REPLAY_CLOCK = SAMPLE1.TIME;
                ROW_POINTER = int16_t(r);
                START_FOUND = 1;
                break;
            }
        }
        if (START_FOUND == 0) {
            FILE_ENDED = 1;
            return;
        }
    }

    // 2. The pair moves on while the clock has passed its later sample; the
    // first empty sample ends the recording.
    for (;;) {
        const int next = ROW_POINTER + 1;
        if (sample_empty(next)) {
            QUIT_REQUEST = 1;
            return;
        }
        if (REPLAY_CLOCK < float(REPLAY_BUFFER(PS_TIME, next)) * 0.001f) break;
        ROW_POINTER = int16_t(next);
        if (ROW_POINTER >= PLBK_SAMPLES) {
            FILE_ENDED = 1;
            return;
        }
    }

    // 3. A new pair; gear and chute change only at its first sample.
    if (ROW_POINTER != ROW_LOADED) {
        SETVECTOR(SAMPLE1, ROW_POINTER);
        SETVECTOR(SAMPLE2, ROW_POINTER + 1);
        const int32_t flags = REPLAY_BUFFER(PS_FLAGS, ROW_POINTER);
        VIEW_STATE.GEAR_LOWERED = (flags & 4) != 0 ? 1 : 0;
        SCENE_OPTIONS.CHUTE_STATE = int16_t(flags & 3);
        const float span = SAMPLE2.TIME - SAMPLE1.TIME;
        PAIR_RATE = span > 0.0f ? 1.0f / span : 0.0f;
        ROW_LOADED = ROW_POINTER;
    }

    // 4, 5.
    const float f = (REPLAY_CLOCK - SAMPLE1.TIME) * PAIR_RATE;
    const double fd = f;
    Vec3S velocity;
    Mat3S& att = VIEW_STATE.ATT_MATRIX;
    for (int i = 1; i <= 3; ++i) {
        EYE_POSITION(i) = SAMPLE1.P(i) + (SAMPLE2.P(i) - SAMPLE1.P(i)) * fd;
        velocity(i) = SAMPLE1.V(i) + (SAMPLE2.V(i) - SAMPLE1.V(i)) * f;
        att(i, 1) = SAMPLE1.XAXIS(i) + (SAMPLE2.XAXIS(i) - SAMPLE1.XAXIS(i)) * f;
        att(i, 2) = SAMPLE1.YAXIS(i) + (SAMPLE2.YAXIS(i) - SAMPLE1.YAXIS(i)) * f;
    }

    // 6, 7.
    double r2 = 0.0;
    DOTD(EYE_POSITION, EYE_POSITION, r2);
    EYE_ALTITUDE = float(std::sqrt(r2) - EARTH_RADIUS_REPLAY);
    const float w = float(EARTH_RATE_REPLAY);
    V_REL(1) = velocity(1) + w * float(EYE_POSITION(2));
    V_REL(2) = velocity(2) - w * float(EYE_POSITION(1));
    V_REL(3) = velocity(3);

    // 8. Roll through +-pi rather than through 0; the angle handed on stays
    // within (-pi, pi].
    if (std::fabs(SAMPLE2.ROLL - SAMPLE1.ROLL) > PI_REPLAY)
        SAMPLE1.ROLL += 2.0f * PI_REPLAY * (SAMPLE2.ROLL > SAMPLE1.ROLL ? 1.0f : -1.0f);
    float roll = SAMPLE1.ROLL + (SAMPLE2.ROLL - SAMPLE1.ROLL) * f;
    if (roll > PI_REPLAY) roll -= 2.0f * PI_REPLAY;
    else if (roll <= -PI_REPLAY) roll += 2.0f * PI_REPLAY;
    VIEW_STATE.ROLL_ANGLE = roll;
    VIEW_STATE.PITCH_ANGLE = SAMPLE1.PITCH + (SAMPLE2.PITCH - SAMPLE1.PITCH) * f;

    // 9.
    if (EYE_ALTITUDE < 50.0f) {
        VIEW_STATE.NOSE_GEAR_TIME = REPLAY_CLOCK;
        if (VIEW_STATE.PITCH_ANGLE <= -0.069f) VIEW_STATE.CENTERLINE_CAPTURED = 1;
    }

    // 10.
    RV_TO_LVLH(single(EYE_POSITION), V_REL, LVLH_MATRIX);

    // 11.
    if (SCENE_OPTIONS.EXTERIOR_VIEW != 0) {
        for (int i = 1; i <= 3; ++i) EYE_POSITION(i) = EYE_POSITION(i) - LVLH_MATRIX(i, 2) * OUTSIDE_EYE_DISTANCE;
        MULT3X3(VIEW_ROT, LVLH_MATRIX, att);
    } else {
        Vec3S z;
        CROSSS(att.row(1), att.row(2), z);
        att.set_row(3, z);
    }
}

void EARTH_ROTATE()
{
    Mat3D& e = VIEW_STATE.EARTH_ROTATION;
    const double angle = double(REPLAY_CLOCK) * EARTH_RATE_REPLAY;
    const double c = std::cos(angle);
    e(1, 1) = c;
    e(2, 1) = std::sqrt(1.0 - c * c);
    e(1, 2) = -e(2, 1);
    e(2, 2) = e(1, 1);

    // Row k of the rotation times the eye: inertial to Earth-fixed axes.
    Vec3S relative;
    for (int k = 1; k <= 3; ++k) {
        double sum = 0.0;
        for (int j = 1; j <= 3; ++j) sum = sum + e(j, k) * EYE_POSITION(j);
        relative(k) = float(sum) - RUNWAY_ORIGIN(k);
    }
    S3X1(RUNWAY_AXES, relative, REPLAY_RUNWAY_POS);
}

void PANEL_FILL()
{
    PanelValues& p = PANEL_VALUES;
    p(1) = 65.0f;
    p(2) = 65.0f;
    float speed = 0.0f;
    DOT(V_REL, V_REL, speed);
    p(4) = std::min(std::sqrt(speed) * 0.001f, 2.5f);
    p(5) = std::max(EYE_ALTITUDE - 15.0f, 0.0f);
    float sink = 0.0f;
    DOT(V_REL, LVLH_MATRIX.row(3), sink);
    p(6) = sink;
    p(9) = 0.0f;
    p(10) = VIEW_STATE.PITCH_ANGLE;
    p(11) = VIEW_STATE.ROLL_ANGLE;
    p(12) = 0.0f;
    p(13) = 0.0f;
    p(14) = -(SAMPLE2.ROLL - SAMPLE1.ROLL) * PAIR_RATE;
    p(15) = -(SAMPLE2.PITCH - SAMPLE1.PITCH) * PAIR_RATE;
    p(20) = VIEW_STATE.GEAR_LOWERED;
    p(21) = 0.0f;
}

void PACE_FRAME(double now)
{
    const float old = REPLAY_STEP;
    double elapsed = now - PACE_LAST;
    if (elapsed < 0.0) elapsed += 86400.0;
    float step = float(elapsed * PLBK_SPEED);
    if (PACE_COUNT != 0) step /= float(PACE_COUNT);
    if (step <= 0.0f) step = 0.02f;

    if (PACE_MEASURED == 0) {
        PACE_MEASURED = 1;
        REPLAY_INTERVAL = 0.5f * PLBK_SPEED;
    } else if (std::fabs(step - old) > 0.1f * old) {
        REPLAY_INTERVAL = 0.5f * PLBK_SPEED;
        if (step > 1.7f * old && ++outliers_in_a_row < 2) {
            step = old; // one measurement far off (a disk access) is thrown away
        } else {
            outliers_in_a_row = 0;
            step = old + 0.333f * (step - old);
        }
    } else {
        outliers_in_a_row = 0;
        REPLAY_INTERVAL = std::min(5.0f * PLBK_SPEED, REPLAY_INTERVAL + PLBK_SPEED);
    }
    REPLAY_STEP = step;
    PACE_FRAMES = int32_t(std::clamp(std::nearbyint(double(REPLAY_INTERVAL) / double(REPLAY_STEP)), 1.0,
                                     double(PACE_FRAMES_LIMIT)));

    const double frame_time = PACE_COUNT != 0 ? elapsed / PACE_COUNT : elapsed;
    const double delay = double(PACE_DELAY) + std::nearbyint((PACE_TARGET_FRAME - frame_time) * 1000000.0);
    PACE_DELAY = int32_t(std::clamp(delay, -double(PACE_DELAY_LIMIT), double(PACE_DELAY_LIMIT)));
    if (PACE_DELAY <= PACE_DELAY_FLOOR) PACE_DELAY = 0;

    PACE_COUNT = 1;
}

void QUIT_KEY() { QUIT_REQUEST = 1; }

void replay_program_start()
{
    for (long n = 0; n <= PLBK_SAMPLES; ++n)
        for (int f = 1; f <= PLBK_FIELDS; ++f) REPLAY_BUFFER(f, n) = 0;
    PLBK_START_ALT = 0;
    PLBK_SPEED = 1.0f;
    ROW_POINTER = 0;
    ROW_LOADED = -1;
    START_FOUND = 0;
    FILE_ENDED = 0;
    QUIT_REQUEST = 0;
    START_BELOW_END = 0;
    SAMPLE1 = ReplaySample{};
    SAMPLE2 = ReplaySample{};
    PAIR_RATE = 0.0f;
    EYE_POSITION = Vec3D{};
    V_REL = Vec3S{};
    EYE_ALTITUDE = 0.0f;
    REPLAY_RUNWAY_POS = Vec3S{};
    found_record = RunwayRecord{};
    VIEW_STATE = ViewState{};
    RUNWAY_PLACEMENT = RunwayPlacement{};
    reset_pacing();
}
