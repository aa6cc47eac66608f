#include "core/frames.h"

#include <cmath>

double EARTH_RADIUS = EARTH_RADIUS_FT;
Vec3D R_ECI;
Vec3D V_ECI;
float R_MAG = 0.0f;
Mat3S LVLH_MATRIX;
float YAW_ANGLE = 0.0f;
Mat3S RUNWAY_AXES;

namespace {

// |row 1, column 3| (minus the sine of pitch) at or above this is within
// 2 degrees of vertical, where yaw and roll can no longer be told apart.
constexpr double GIMBAL_LIMIT = 0.999390781;

// North, east and down at latitude lat and longitude lon, in Earth-fixed axes.
Mat3D north_east_down(double lat, double lon)
{
    const double slat = std::sin(lat), clat = std::cos(lat);
    const double slon = std::sin(lon), clon = std::cos(lon);
    return Mat3D::from_rows({-slat * clon, -slat * slon, clat}, {-slon, clon, 0.0},
                            {-clat * clon, -clat * slon, -slat});
}

// Point at latitude lat, longitude lon and distance radius from the centre.
Vec3D on_sphere(double radius, double lat, double lon)
{
    return {radius * std::cos(lat) * std::cos(lon), radius * std::cos(lat) * std::sin(lon),
            radius * std::sin(lat)};
}

float snap(float x, float limit) { return std::fabs(x) < limit ? 0.0f : x; }

} // namespace

void RV_TO_LVLH(const Vec3S& r, const Vec3S& v, Mat3S& m)
{
    float rr;
    DOT(r, r, rr);
    R_MAG = std::sqrt(rr);
    if (R_MAG == 0.0f) return;

    Vec3S down;
    for (int i = 1; i <= 3; ++i) down(i) = -r(i) / R_MAG;
    Vec3S right;
    CROSSS(down, v, right);
    float ss;
    DOT(right, right, ss);
    // Velocity along the radius: no horizontal direction to take; keep the
    // frame of the last call.
    if (!(ss > 1E-12f)) return;
    UNITVS(right, right);
    Vec3S along;
    CROSSS(right, down, along);

    m.set_row(3, down);
    m.set_row(2, right);
    m.set_row(1, along);
}

void MY_LITL_RUNWAY(Vec3S& p, float heading, float height, float latitude, float longitude,
                    double ref_latitude, double ref_longitude)
{
    EARTH_RADIUS = EARTH_RADIUS_FT;

    const Vec3D p_ref = on_sphere(EARTH_RADIUS, ref_latitude, ref_longitude);
    const Mat3D n_ref = north_east_down(ref_latitude, ref_longitude);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) RUNWAY_ROTATION(i, j) = n_ref(i, j);

    // The runway end's trigonometry is done in double, like the reference
    // point's, so that an end at the reference point lies at offset 0 exactly;
    // the frame and the position are then held in single precision.
    const Mat3D n_rwy = north_east_down(latitude, longitude);
    const double ch = std::cos(double(heading)), sh = std::sin(double(heading));
    const Mat3D h = Mat3D::from_rows({ch, sh, 0.0}, {-sh, ch, 0.0}, {0.0, 0.0, 1.0});
    Mat3D axes;
    D3X3(h, n_rwy, axes);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) RUNWAY_AXES(i, j) = float(axes(i, j));

    const Vec3D end = on_sphere(EARTH_RADIUS + double(height), latitude, longitude);
    for (int i = 1; i <= 3; ++i) p(i) = float(end(i));

    Vec3S from_ref;
    for (int i = 1; i <= 3; ++i) from_ref(i) = float(end(i) - p_ref(i));
    S3X1(RUNWAY_AXES, from_ref, SCENE_OFFSET);

    Mat3S n_ref_s;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) n_ref_s(i, j) = float(n_ref(i, j));
    Mat3S axes_t;
    TRANSS(RUNWAY_AXES, axes_t);
    MULT3X3(n_ref_s, axes_t, SCENE_ROTATION);
}

void MAT_TO_YPR(const Mat3S& c, float& yaw, float& pitch, float& roll)
{
    const float nose_z = c.row_col(1, 3);
    ASN(-nose_z, pitch);
    if (std::fabs(nose_z) < GIMBAL_LIMIT) {
        ATAN2(c.row_col(1, 2), c.row_col(1, 1), yaw);
        ATAN2(c.row_col(2, 3), c.row_col(3, 3), roll);
        if (roll > PI_S) roll = roll - TWO_PI_S;
    } else {
        roll = 0.0f;
        ATAN2(c.row_col(3, 2), c.row_col(3, 1), yaw);
    }
}

void YPR_TO_MAT(float yaw, float pitch, float roll, Mat3S& c)
{
    float st = std::sin(pitch);
    float ct = std::sqrt(1.0f - st * st);
    float sr = std::sin(roll);
    float cr = std::cos(roll);
    float sy = std::sin(yaw);
    float cy = std::sqrt(1.0f - sy * sy);
    st = snap(st, 1e-5f);
    ct = snap(ct, 1e-5f);
    sr = snap(sr, 1e-5f);
    cr = snap(cr, 1e-5f);
    sy = snap(sy, 1e-5f);
    cy = snap(cy, 1e-4f);

    c.row_col(1, 1) = ct * cy;
    c.row_col(1, 2) = ct * sy;
    c.row_col(1, 3) = -st;
    c.row_col(2, 1) = sr * st * cy - cr * sy;
    c.row_col(2, 2) = sr * st * sy + cr * cy;
    c.row_col(2, 3) = sr * ct;
    c.row_col(3, 1) = cr * st * cy + sr * sy;
    c.row_col(3, 2) = cr * st * sy - sr * cy;
    c.row_col(3, 3) = cr * ct;
}
