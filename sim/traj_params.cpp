#include "sim/traj_params.h"

#include <cmath>

#include "sim/aero.h"
#include "sim/constants.h"
#include "core/frames.h"

Vec3S V_REL_SAVED;
float ALPHA_PANEL = 0.0f;
float ATMOS_ALT_TRAJ = 0.0f;
float ATMOS_RHO_TRAJ = 0.0f;

void TRAJ_PARMS(const Vec3D& r, const Vec3D& v, float& hdot, float& qbar, float& speed,
                float& energy)
{
    // Earth-relative velocity, in single precision.
    Vec3S rs, vs, omega_r;
    for (int i = 1; i <= 3; ++i) {
        rs(i) = static_cast<float>(r(i));
        vs(i) = static_cast<float>(v(i));
    }
    CROSSS(EARTH_RATE_VECTOR, rs, omega_r);
    Vec3S& w = V_REL_SAVED;
    for (int i = 1; i <= 3; ++i) w(i) = vs(i) - omega_r(i);
    float s2 = 0.0f;
    DOT(w, w, s2);

    double rv = 0.0, rr = 0.0;
    DOTD(v, r, rv);
    DOTD(r, r, rr);
    const double r_len = std::sqrt(rr);
    hdot = r_len > 0.0 ? static_cast<float>(rv / r_len) : 0.0f;

    // The height of the centre of gravity is taken in double precision: a
    // single-precision radius of the Earth resolves only about 2 ft.
    const float theta = PITCH_ANGLE;
    const float cg_height = static_cast<float>(r_len - EARTH_RADIUS);
    GEAR_ALTITUDE = cg_height - (GEAR_X - CG_X) * theta -
                    (CG_Z - GEAR_Z) * (1.0f - theta * theta / 2.0f);
    if (GEAR_ALTITUDE < 0.0f)
        GEAR_ALTITUDE = 0.1f;

    energy = GEAR_ALTITUDE + s2 * ENERGY_PER_SPEED2;

    if (std::abs(GEAR_ALTITUDE - ATMOS_ALT_TRAJ) > 300.0f) {
        ATMOS(GEAR_ALTITUDE, ATMOS_RHO_TRAJ);
        ATMOS_ALT_TRAJ = GEAR_ALTITUDE;
    }
    const float rho =
        ATMOS_RHO_TRAJ * (1.0f - (GEAR_ALTITUDE - ATMOS_ALT_TRAJ) * TRAJ_DENSITY_SLOPE);
    qbar = s2 * rho * 0.5f;

    // The velocity in the body's plane of symmetry gives the angle of attack.
    const Vec3S y = ATT_MATRIX.row(2);
    const Vec3S z = ATT_MATRIX.row(3);
    float wy = 0.0f;
    DOT(w, y, wy);
    Vec3S wp;
    for (int i = 1; i <= 3; ++i) wp(i) = w(i) - wy * y(i);

    if (s2 > 1.0f) {
        speed = std::sqrt(s2);
        float wz = 0.0f;
        DOT(wp, z, wz);
        ASN(wz / speed, ALPHA_PANEL);
    } else {
        ALPHA_PANEL = 0.0f;
    }
}
