#include "sim/runway.h"

#include <cmath>

#include "display/crt_pages.h"
#include "display/panel.h"
#include "display/scene.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/guidance.h"
#include "sim/instrument_data.h"
#include "sim/keyboard_unit.h"
#include "sim/recording.h"
#include "sim/traj_params.h"
#include "sim/vexo.h"

int16_t RUNWAY_SITE = 0;
int16_t RUNWAY_SITE_LOADED = 0;
int16_t RUNWAY_END_SELECT = 0;
int16_t RUNWAY_END_LOADED = 0;
RunwayRecord RUNWAY_RECORD;

float RUNWAY_LAT = 0.0f;
float RUNWAY_LON = 0.0f;
float RUNWAY_HEADING_RAD = 0.0f;
float RUNWAY_HEIGHT = 0.0f;
float RWY_HDG_OFFSET = 0.0f;
float RWY_ELEV = 0.0f;

double SCENE_REF_LAT = 0.0;
double SCENE_REF_LON = 0.0;
int16_t SCENE_REF_KNOWN = 0;
std::string SCENE_REF_FILE;

Vec3S RUNWAY_ORIGIN;

int16_t HAC_OVERHEAD_LAST = 0;
int16_t ENTRY_POINT_NEP = 0;
int16_t ENTRY_POINT_LAST = 0;

ResetPoint RESET_POINT;
float START_LAT = 0.0f;
float START_LON = 0.0f;
float START_VEL = 0.0f;
float START_HDOT = 0.0f;
Vec3S LOCAL_UP;

namespace {

// Work vectors of RUNWAY_FRAME, Earth-fixed axes.
Vec3S EARTH_FIXED_R; // ft
Vec3S EARTH_FIXED_V; // ft/s
Vec3S RELATIVE_R;    // ft, from the runway end

// The Earth's radius in nautical miles, for the start point's offset.
constexpr float EARTH_RADIUS_NM = 3443.934f;

// -1, 0 or +1.
int16_t sign_of(float x) { return x > 0.0f ? int16_t(1) : x < 0.0f ? int16_t(-1) : int16_t(0); }

// Steps 1 to 12 of the reset: the run's clocks, flags and filters.
void clear_run_state()
{
    GUIDANCE_RESTART = 1;

    FRAME_DT = double(0.1f);
    SIM_DT = float(FRAME_DT);
    SIM_TIME = 0.0f;
    MISSION_TIME = 0.0f;

    EARTH_ROTATION = Mat3D::identity();

    GUIDANCE_UPDATED = 0;
    NEEDLE_STARTED = 0;
    H_ERR = 0.0f;
    GUIDANCE_TIME = SIM_TIME - 0.48f;
    NEEDLE_TIME = GUIDANCE_TIME;

    S_TURN_FLAG = 0;
    ROLLOUT_MODE = 0;
    AL_PHASE = 0;
    AIM_POINT_MODE = 0;
    HSD_PAGE_DRAWN = 0;
    VS1_PAGE_DRAWN = 0;
    VS2_PAGE_DRAWN = 0;

    GEAR_LOWERED = 0;
    GEAR_TIMER = 0.0f;
    PANEL_VALUES.fill(0.0f);
    GEAR_CLOCK = 0.0f;
    CRT_TIMER = 0.0f;
    STICK_TIMER = 0.0f;

    STALL_FLAG = 0;
    STALL_BUFFET_TIME = 0.0f;
    NEXT_NZ_TIME = 0.0f;
    DEROTATION_FLAG = 0;
    TOUCHDOWN_LATCHED = 0;
    MESSAGE_TEXT = "";
    ON_GROUND = 0;

    ROLL_ERROR = 0.0f;
    ROLL_ERROR_RATE = 0.0f;
    PITCH_NEEDLE = 0.0f;
    PITCH_ERROR = 0.0f;
    PITCH_ERROR_RATE = 0.0f;

    SCENE_REBUILD = 1;
    NOSE_GEAR_TIME = 0.0f;
    TOUCHDOWN_SINK = 0.0f;
    CENTERLINE_CAPTURED = 0;
    PANEL_LIGHTS(4) = 0;

    // Far from any real altitude, so that the first calls of the equations of
    // motion and of the trajectory parameters take a fresh atmosphere.
    ATMOS_ALT_EOM = -10000.0f;
    ATMOS_ALT_TRAJ = -10000.0f;

    // The space bar puts both axes on automatic; CLEAR_PENDING blanks the
    // two message lines.
    KEY_TEXT = " ";
    CLEAR_PENDING = 1;
    KEYBOARD_ENTRY();

    HALF_SECOND_FRAMES = 1;
    RANGE_READOUT_SCALE = 1.0f;
    ELEVON_POS = 3.5f;
    ELEVON_CMD = 3.5f;
    BODY_RATES = Vec3S{};
}

void read_scene_reference()
{
    dos::TextInput ref(DATA_PATH + SCENE_REF_FILE);
    SCENE_REF_LAT = ref.input_double();
    SCENE_REF_LON = ref.input_double();
    ref.close();
}

// Position, local axes, velocity and the snapshot the frame starts from.
void place_orbiter()
{
    const double r = double(ALTITUDE) + EARTH_RADIUS;
    const double clat = std::cos(double(START_LAT));
    R_ECI = Vec3D{r * clat * std::cos(double(START_LON)), r * clat * std::sin(double(START_LON)),
                  r * std::sin(double(START_LAT))};

    Vec3S u;
    for (int i = 1; i <= 3; ++i) u(i) = float(R_ECI(i) / r);
    CROSSS(POLAR_AXIS, u, LOCAL_EAST);
    UNITVS(LOCAL_EAST, LOCAL_EAST);
    CROSSS(u, LOCAL_EAST, LOCAL_NORTH);
    UNITVS(LOCAL_NORTH, LOCAL_NORTH);
    UNITVS(u, LOCAL_UP);

    // RP_HEADING is the direction of the horizontal velocity, and RP_VEL the
    // speed including its vertical part (the refusal keeps vh real).
    const float vh = std::sqrt(START_VEL * START_VEL - START_HDOT * START_HDOT);
    const float vn = std::cos(RESET_POINT.RP_HEADING) * vh;
    const float ve = std::sin(RESET_POINT.RP_HEADING) * vh;
    for (int k = 1; k <= 3; ++k) {
        V_REL(k) = LOCAL_NORTH(k) * vn + LOCAL_EAST(k) * ve + LOCAL_UP(k) * START_HDOT;
        V_REL_SAVED(k) = V_REL(k);
        V_ECI(k) = std::cos(START_LAT) * LOCAL_EAST(k) * EARTH_RADIUS * EARTH_RATE + V_REL(k);
    }

    NZ_PREV_TIME = SIM_TIME;
    R_SNAP = R_ECI;
    V_SNAP = V_ECI;
    DOTD(R_SNAP, R_SNAP, R_SQUARED);

    // The load factor of a level turn at that bank, ft/s^2.
    const float c = std::cos(ROLL_ANGLE);
    NORMAL_ACCEL = std::fabs(c) > 0.01f ? 32.0f / c : 112.0f;
}

} // namespace

// ---- Runway library ---------------------------------------------------------------

int16_t runway_site_count() { return runway_record_count(DATA_PATH); }

void LOAD_RUNWAY()
{
    RUNWAY_RECORD = read_runway_record(DATA_PATH, RUNWAY_SITE);
    RUNWAY_SITE_LOADED = RUNWAY_SITE;
}

void SELECT_RUNWAY_END()
{
    RUNWAY_END1_NAME = RUNWAY_RECORD.END1.RWY_NAME;
    RUNWAY_END2_NAME = RUNWAY_RECORD.END2.RWY_NAME;

    const RunwayEnd& end = RUNWAY_END_SELECT != 0 ? RUNWAY_RECORD.END1 : RUNWAY_RECORD.END2;
    RUNWAY_NAME = end.RWY_NAME;
    RUNWAY_HEADING_RAD = end.RWY_HEADING * DEG_TO_RAD;
    RUNWAY_LAT = end.RWY_LAT * DEG_TO_RAD;
    RUNWAY_LON = end.RWY_LON * DEG_TO_RAD;
    RWY_HDG_OFFSET = end.RWY_HDG_OFFSET;
    RWY_ELEV = end.RWY_ELEV;
    RUNWAY_COLOR = end.RWY_CODE;

    RUNWAY_HEIGHT = 0.0f;
    SCENE_REBUILD = 1;
    RUNWAY_OFFSET();
    MY_LITL_RUNWAY(RUNWAY_ORIGIN, RUNWAY_HEADING_RAD, RUNWAY_HEIGHT, RUNWAY_LAT, RUNWAY_LON, SCENE_REF_LAT,
                   SCENE_REF_LON);
    RUNWAY_END_LOADED = RUNWAY_END_SELECT;
}

void RUNWAY_OFFSET()
{
    if (SCENE_REF_KNOWN != 0) {
        const double dlat = SCENE_REF_LAT - double(RUNWAY_LAT);
        const double dlon = SCENE_REF_LON - double(RUNWAY_LON);
        if (std::fabs(dlat) > 0.000001 || std::fabs(dlon) > 0.000001) {
            RUNWAY_PLACEMENT.RUNWAY_CHANGED = 1;
            RUNWAY_PLACEMENT.RUNWAY_SHIFT_N = basic::CLNG(dlat * EARTH_RADIUS);
            RUNWAY_PLACEMENT.RUNWAY_SHIFT_E = basic::CLNG(std::cos(double(RUNWAY_LAT)) * dlon * EARTH_RADIUS);
            SCENE_REF_LAT = RUNWAY_LAT;
            SCENE_REF_LON = RUNWAY_LON;
        }
    }
    SCENE_REF_KNOWN = 1;
}

void HAC_SIDE_SELECT()
{
    RUNWAY_FRAME();
    const int16_t side = sign_of(RUNWAY_POS(2));
    HAC_SIDE = HAC_OVERHEAD == 0 ? side : int16_t(-side);
    HAC_SELECT_Y = RUNWAY_POS(2);
    HAC_OVERHEAD_LAST = HAC_OVERHEAD;
}

void HAC_ENTRY_SELECT()
{
    if (ENTRY_POINT_NEP == 1) {
        HAC_X = HAC_X_NEP;
        AL_ENTRY_ALT = AL_ENTRY_ALT_NEP;
    } else {
        HAC_X = HAC_X_MEP;
        AL_ENTRY_ALT = AL_ENTRY_ALT_MEP;
    }
    ENTRY_POINT_LAST = ENTRY_POINT_NEP;
}

void RUNWAY_FRAME()
{
    // Row k of the Earth rotation times the vector: inertial to Earth-fixed.
    for (int k = 1; k <= 3; ++k) {
        double r = 0.0, v = 0.0;
        for (int j = 1; j <= 3; ++j) {
            r = r + EARTH_ROTATION(j, k) * R_SNAP(j);
            v = v + EARTH_ROTATION(j, k) * double(V_REL_SAVED(j));
        }
        EARTH_FIXED_R(k) = float(r);
        EARTH_FIXED_V(k) = float(v);
    }
    for (int i = 1; i <= 3; ++i) RELATIVE_R(i) = EARTH_FIXED_R(i) - RUNWAY_ORIGIN(i);
    S3X1(RUNWAY_AXES, RELATIVE_R, RUNWAY_POS);
    S3X1(RUNWAY_AXES, EARTH_FIXED_V, RUNWAY_VEL);
}

// ---- Run reset ----------------------------------------------------------------------

void RUN_RESET()
{
    // The record is read and checked first, so that a refused slot leaves the
    // old recording and every file as they were.
    RESET_POINT = read_reset_point(DATA_PATH, RESET_SLOT);
    const std::string refusal = reset_point_refusal(RESET_SLOT, RESET_POINT, runway_site_count());
    if (!refusal.empty()) refuse_run(refusal);

    clear_run_state();

    RUNWAY_SITE = RESET_POINT.RP_RUNWAY;
    RUNWAY_END_SELECT = RESET_POINT.RP_RWY_END;
    HAC_OVERHEAD = RESET_POINT.RP_APPROACH;
    ENTRY_POINT_NEP = RESET_POINT.RP_ENTRY;
    LOAD_RUNWAY();
    SELECT_RUNWAY_END();
    HAC_ENTRY_SELECT();

    SCENE_REF_FILE = "KSC33REF.DAT";
    SCENE_OPTIONS.SCENE_FILE = SCENE_DETAIL != 0 ? "KSC33HI.DAT" : "KSC33LO.DAT";

    // Small-angle offset from the runway end; the bearing runs from north
    // toward east.
    const ResetPoint& rp = RESET_POINT;
    START_LAT = std::cos(rp.RP_BEARING) * rp.RP_RANGE / EARTH_RADIUS_NM + RUNWAY_LAT;
    START_LON = std::sin(rp.RP_BEARING) / (std::cos(START_LAT) * EARTH_RADIUS_NM) * rp.RP_RANGE + RUNWAY_LON;

    ALTITUDE = rp.RP_ALT;
    START_VEL = rp.RP_VEL;
    START_HDOT = rp.RP_HDOT;
    AL_ENGAGED = rp.RP_AL_MODE;
    TAEM_PHASE = rp.RP_PHASE;
    ROLL_ANGLE = rp.RP_ROLL;

    read_scene_reference();

    REL_SPEED = START_VEL;
    GEAR_ALTITUDE = ALTITUDE;

    OPS_MODE = 305;
    OPS_DISPLAY = 3051;
    CRT_DISPLAY = 50;
    NZ_CMD_VALID = 1;
    SPEEDBRAKE_POS = 57;
    SPEEDBRAKE_CMD = 57;

    place_orbiter();

    // Again, now that the scene reference is known: the scene moves to the
    // chosen end when that end is not its reference point.
    LOAD_RUNWAY();
    SELECT_RUNWAY_END();
    // The cone's side needs the orbiter where it starts: the position, the
    // velocity and the runway frame are all in place only from here on.
    HAC_SIDE_SELECT();

    // Nose along the horizontal velocity, pitch -9 degrees, the point's roll.
    YPR_TO_MAT(0.0f, -9.0f * DEG_TO_RAD, ROLL_ANGLE, LVLH_TRANSPOSE);
    Vec3S r_single;
    for (int i = 1; i <= 3; ++i) r_single(i) = float(R_ECI(i));
    RV_TO_LVLH(r_single, V_REL, LVLH_MATRIX);
    MULT3X3(LVLH_TRANSPOSE, LVLH_MATRIX, ATT_MATRIX);

    DISPLAY_HEADING = rp.RP_HEADING * RAD_TO_DEG;
    if (DISPLAY_HEADING < 0.0f)
        DISPLAY_HEADING = DISPLAY_HEADING + 360.0f;
    else if (DISPLAY_HEADING >= 360.0f)
        DISPLAY_HEADING = DISPLAY_HEADING - 360.0f;

    FRAME_CLOCK = basic::TIMER();
    FRAME_T0 = FRAME_CLOCK;
    NEEDLE_TIME = -0.48f;
    MEASURE_INTERVAL = 0.5f;
    FRAME_TARGET = basic::CINT(0.5 / SIM_DT);

    SPEEDBRAKE_MANUAL = 1;
    KEY_SPEEDBRAKE();

    if (STORE_PLAYBACK != 0) start_recording();
    CLEAR_PLBK_BUFFER();
}
