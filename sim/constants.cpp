// The start-up's constants.
#include "sim/constants.h"

#include <cmath>

#include "core/frames.h"
#include "sim/guidance.h"

float PI = 0.0f;
float TWO_PI = 0.0f;
float DEG_TO_RAD = 0.0f;
float RAD_TO_DEG = 0.0f;
float FEET_PER_NM = 0.0f;
float NM_PER_FOOT = 0.0f;

double EARTH_MU = 0.0;
float GRAVITY = 0.0f;
double EARTH_RATE = 0.0;
Vec3S POLAR_AXIS;
Vec3S EARTH_RATE_VECTOR;

float WING_AREA = 0.0f;
float MEAN_CHORD = 0.0f;
float INV_IYY = 0.0f;
float INV_IZZ = 0.0f;
float VEHICLE_MASS = 0.0f;
float INV_MASS = 0.0f;
float CG_X = 0.0f, CG_Z = 0.0f;
float GEAR_X = 0.0f, GEAR_Z = 0.0f;
float FRICTION_COEF = 0.0f;
float BRAKE_FORCE_MAX = 0.0f;

float PAPI_GLIDE_TAN = 0.0f;

float HAC_X_NEP = 0.0f, HAC_X_MEP = 0.0f;
float AL_ENTRY_ALT_NEP = 0.0f, AL_ENTRY_ALT_MEP = 0.0f;

float ELEVON_RATE_LIMIT = 0.0f;
float NZ_GAIN_FLOOR = 0.0f;
float LOW_RATE_THRESHOLD = 0.0f;

float EYE_HEIGHT_ADJUST = 0.0f;
float KEY_RATE_STEP = 0.0f;
float EYE_X_OFFSET = 0.0f;
float EYE_Z_OFFSET = 0.0f;

int16_t MSG_WIDTH = 0, MSG_X = 0, MSG_Y = 0;
checked::Array<int16_t, 1, 1, "SPEC_LIST"> SPEC_LIST;
int16_t SPEC_LIST_COUNT = 0;
std::string ILLEGAL_ENTRY_TEXT;
std::string STALL_TEXT;
std::string EMPTY_TEXT;

void set_angle_constants()
{
    PI = 3.14159274f;
    TWO_PI = 2.0f * PI;
    DEG_TO_RAD = PI / 180.0f;
    RAD_TO_DEG = 1.0f / DEG_TO_RAD;
    FEET_PER_NM = 6076.116f;
    NM_PER_FOOT = 1.0f / FEET_PER_NM;
}

void set_message_constants()
{
    SPEC_LIST(1) = 50;
    SPEC_LIST_COUNT = 1;
    ILLEGAL_ENTRY_TEXT = "ILLEGAL ENTRY";
    STALL_TEXT = "STALL WARNING - LOWER NOSE";
    EMPTY_TEXT = "";
    MSG_WIDTH = 28;
    MSG_X = 12;
    MSG_Y = 229;
}

void set_vehicle_constants()
{
    PAPI_GLIDE_TAN = std::tan(-16.0f * DEG_TO_RAD);
    PAPI_X = -7500.0f;

    EARTH_RADIUS = EARTH_RADIUS_FT;
    EARTH_MU = 1.40764487788E16;
    GRAVITY = static_cast<float>(EARTH_MU / (EARTH_RADIUS * EARTH_RADIUS));
    EARTH_RATE = 7.292115149E-5;
    POLAR_AXIS = Vec3S{{0.0f, 0.0f, 1.0f}};
    EARTH_RATE_VECTOR = Vec3S{{0.0f, 0.0f, static_cast<float>(EARTH_RATE)}};

    WING_AREA = 2690.0f;
    MEAN_CHORD = 39.568f;
    INV_IYY = 1.0f / 6744106.0f;
    INV_IZZ = 1.0f / 7021837.0f;
    VEHICLE_MASS = 195955.0f / GRAVITY;
    INV_MASS = 1.0f / VEHICLE_MASS;
    CG_X = 1090.0f / 12.0f;
    CG_Z = 375.0f / 12.0f;
    GEAR_X = 1172.3f / 12.0f;
    GEAR_Z = 175.0f / 12.0f;
    FRICTION_COEF = 0.03f;
    BRAKE_FORCE_MAX = 18000.0f;
}

void set_eye_offsets()
{
    EYE_X_OFFSET = CG_X - 21.8333f;
    EYE_Z_OFFSET = 38.25f - CG_Z + EYE_HEIGHT_ADJUST;
}

void set_hac_constants()
{
    HAC_RADIUS = 14000.0f;
    TAEM_PHASE = 1;
    HAC_BASE_RADIUS = HAC_RADIUS;
    HAC_X_NEP = -42400.0f;
    HAC_X_MEP = -22700.0f;
    AL_ENTRY_ALT_NEP = 12000.0f;
    AL_ENTRY_ALT_MEP = 6000.0f;
}
