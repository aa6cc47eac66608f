// aero_ld: the lift-to-drag ratios of a run directory's installed
// aerodynamic tables, and the glide they allow on the outer glide slope.
//
//   aero_ld [--run-dir DIR]        (default: the run directory beside tools/)
//
// Ratios come from AERO itself, clean, gear down, speedbrake open (87
// degrees), and both, at Mach 0.3, 0.6 and 0.9, well above the ground
// effect. The glide is a point mass at the vehicle's weight and wing area on
// a 20-degree path at 300 KEAS, lift W cos(gamma) and drag W sin(gamma), gear
// up: for each altitude, the least speedbrake that gives the drag once the
// angle of attack gives the lift.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/program.h"
#include "sim/aero.h"
#include "sim/constants.h"
#include "sim/control_modes.h"
#include "sim/eom.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/runway.h"
#include "sim/vexo.h"

namespace fs = std::filesystem;

namespace {

constexpr double RAD_PER_DEG = 1.0 / 57.296; // the scale AERO turns radians into degrees with
constexpr int16_t SPEEDBRAKE_FULL = 87;      // degrees, the most the control modes command
constexpr double WEIGHT = 195955.0;          // lb
constexpr double WING = 2690.0;              // sq ft
constexpr double GLIDE_ANGLE = 20.0;         // degrees below the horizon
constexpr double GLIDE_KEAS = 300.0;
constexpr double FT_PER_S_PER_KNOT = 6076.116 / 3600.0;
constexpr double RHO_SEA_LEVEL = 0.0023769; // slug/ft^3, the atmosphere's at sea level

void coefficients(double mach, double alpha, int16_t gear, int16_t speedbrake)
{
    MACH = static_cast<float>(mach);
    ANGLE_OF_ATTACK = static_cast<float>(alpha * RAD_PER_DEG);
    GEAR_LOWERED = gear;
    SPEEDBRAKE_POS = speedbrake;
    AERO();
}

double ratio(double mach, double alpha, int16_t gear, int16_t speedbrake)
{
    coefficients(mach, alpha, gear, speedbrake);
    return CL / CD;
}

void print_ratios()
{
    std::printf("Mach  alpha     CL      CD   clean   gear  brake   both\n");
    for (double mach : {0.3, 0.6, 0.9}) {
        for (double alpha : {0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 15.0, 20.0, 25.0}) {
            const double both = ratio(mach, alpha, 1, SPEEDBRAKE_FULL);
            const double brake = ratio(mach, alpha, 0, SPEEDBRAKE_FULL);
            const double gear = ratio(mach, alpha, 1, 0);
            const double clean = ratio(mach, alpha, 0, 0);
            std::printf("%4.1f  %5.1f  %6.3f  %6.4f  %6.2f %6.2f %6.2f %6.2f\n", mach, alpha, CL, CD, clean, gear,
                        brake, both);
        }
        double best = 0, best_alpha = 0;
        for (double alpha = 0; alpha < 29.95; alpha += 0.1) {
            const double r = ratio(mach, alpha, 0, 0);
            if (r > best) {
                best = r;
                best_alpha = alpha;
            }
        }
        std::printf("Mach %.1f: best clean ratio %.2f at %.1f degrees\n\n", mach, best, best_alpha);
    }
}

void print_glide()
{
    const double q = 0.5 * RHO_SEA_LEVEL * std::pow(GLIDE_KEAS * FT_PER_S_PER_KNOT, 2);
    const double gamma = GLIDE_ANGLE * 3.14159265358979323846 / 180.0;
    const double cl_need = WEIGHT * std::cos(gamma) / (q * WING), cd_need = WEIGHT * std::sin(gamma) / (q * WING);
    std::printf("Glide of %.0f degrees at %.0f KEAS, gear up: CL %.4f and CD %.4f needed (L/D %.2f)\n",
                GLIDE_ANGLE, GLIDE_KEAS, cl_need, cd_need, cl_need / cd_need);
    std::printf("altitude   Mach  alpha  speedbrake\n");
    for (float h : {2000.0f, 6000.0f, 10000.0f, 14000.0f}) {
        float rho = 0;
        ATMOS(h, rho);
        const double mach = GLIDE_KEAS * FT_PER_S_PER_KNOT * std::sqrt(RHO_SEA_LEVEL / rho) / SPEED_OF_SOUND;
        bool found = false;
        for (int16_t s = 0; s <= SPEEDBRAKE_FULL && !found; ++s) {
            double lo = -5.0, hi = 29.9;
            for (int n = 0; n < 40; ++n) {
                const double mid = 0.5 * (lo + hi);
                coefficients(mach, mid, 0, s);
                (CL < cl_need ? lo : hi) = mid;
            }
            coefficients(mach, hi, 0, s);
            if (CL >= cl_need && CD >= cd_need) {
                std::printf("%8.0f  %5.3f  %5.2f  %4d\n", h, mach, hi, s);
                found = true;
            }
        }
        if (!found) std::printf("%8.0f  %5.3f  not reachable with the speedbrake\n", h, mach);
    }
}

} // namespace

int main(int argc, char** argv)
{
    fs::path run_dir = fs::path(argv[0]).parent_path().parent_path() / "run";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--run-dir" && i + 1 < argc) {
            run_dir = argv[++i];
        } else {
            std::cerr << "usage: aero_ld [--run-dir DIR]\n";
            return 2;
        }
    }
    DATA_PATH = (run_dir / "VEXODATA").string() + "/";
    // Air data of a straight glide far above the runway.
    RWY_ELEV = 0.0f;
    ALTITUDE = 10000.0f;
    PITCH_ANGLE = 0.0f;
    BETA = 0.0f;
    BODY_RATES = Vec3S{};
    ELEVON_POS = 0.0f;
    CG_X = 1090.0f / 12.0f;
    CG_Z = 375.0f / 12.0f;
    try {
        load_aero_tables(DATA_PATH);
        std::printf("Installed tables of %s\n\n", DATA_PATH.c_str());
        print_ratios();
        print_glide();
    } catch (const program::RuntimeError& e) {
        std::cerr << "aero_ld: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
