// The landing sites and the settings the programs start from, from the
// readable sources in data/site/:
//   rwy_lib.dat   56-byte records, one landing site each with its two runway
//                 ends (name, threshold latitude and longitude in degrees,
//                 true heading, elevation, heading offset, marking colour)
//   ResetPts.DAT  exactly 20 records of 77 bytes, the reset points; the
//                 source's slots are filled, every other slot is empty
//                 (35 blanks, then zeros)
//   KSC33REF.DAT  text: latitude and longitude (radians) of the scene's
//                 reference point, the threshold of a named runway end
//   KADUOUT.DAT   text: the twelve integers of the hand-off record
//   Nz_gains.dat  text: the pitch law's two gains, the eye height adjustment
//                 and the arrow-key rate step
//   sticker.dat   text: the joystick calibration, six counts on the
//                 platform's game-port scale
// Records are little-endian (reals 32-bit IEEE, integers 16-bit signed).
// Text files are written by the runtime's own text writer (print zones,
// CR LF) and read back with its reader before they are installed.
//
// Source syntax: one item per line, fields separated by blanks, text in
// double quotes may hold blanks, '#' starts a comment. Every refusal names
// the source file and line.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

#include "core/reset_points.h"
#include "core/runway_lib.h"
#include "platform/files.h"
#include "platform/joystick.h"
#include "platform/program.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/text_file.h"

namespace mkdata {

namespace {

constexpr size_t RUNWAY_RECORD_BYTES = 56;
constexpr size_t NAME_CHARS = 5;
constexpr int MAX_SITES = 25; // the keyboard unit selects sites 1 to 25

constexpr size_t RESET_RECORD_BYTES = 77;
constexpr int RESET_SLOTS = 20;
constexpr int FILLED_SLOTS = 6; // protected: the console never writes them
constexpr size_t TITLE_CHARS = 35;
// Goes into RP_RESERVED of the slots the source fills; the other slots keep the value a
// default-constructed record has.
constexpr int16_t RESERVED_MARK = 9;

// The simulator's conversions and sphere.
constexpr double FEET_PER_NM = 6076.116;
// In feet, so distance_ft returns feet and check_site can compare its result directly with a
// threshold in feet.
constexpr double EARTH_RADIUS_FT = 20925741.0;
constexpr double MAX_RANGE_NM = 100.0; // the reset point editor's limit

// Radians in one degree: multiply by it to get radians, divide by it to get degrees.
constexpr double DEG = std::numbers::pi / 180.0;

// Refusal thresholds for the runway library.
constexpr double ENDS_OPPOSITE_TOLERANCE_DEG = 2.0;   // meridian convergence is far smaller
constexpr double HEADING_VS_THRESHOLDS_DEG = 1.0;     // heading against the line between thresholds
constexpr double RUNWAY_NUMBER_TOLERANCE_DEG = 15.0;  // numbers lag the drifting magnetic heading
// Also keeps the bearing test in check_site meaningful, since two coincident thresholds have no
// bearing between them.
constexpr double MIN_THRESHOLD_SEPARATION_FT = 1000.0;

// ---- source files -------------------------------------------------------------

struct Token {
    std::string text;
    // Set for text in double quotes. number() and integer() refuse such a token, so "12" in quotes
    // is text and not a value.
    bool quoted = false;
};

// Source stores a line only when it has at least one token, so tokens[0] exists for whoever walks
// lines(). The number counts blank and comment lines too and therefore matches what an editor
// shows.
struct Line {
    int number = 0;
    std::vector<Token> tokens;
};

// The constructor reads and splits the whole file; afterwards the lines do not change.
// ResetSource::keys and Setting::line keep pointers into them, so a Source must outlive whatever
// was built from those pointers.
class Source {
public:
    Source(const Job& job, const std::string& relative) : path_(source_path(job, relative))
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in) throw Failure(path_ + ": cannot open the source file");
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            // The file is opened in binary mode and getline cuts at LF only. Without this a CR LF
            // source would leave the CR on the last token of a line, because tokenize does not
            // count CR as a blank.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            Line line;
            // Set before tokenize runs, which reports an unclosed quote with this number.
            line.number = n;
            tokenize(text, line);
            if (!line.tokens.empty()) lines_.push_back(std::move(line));
        }
    }

    const std::string& path() const { return path_; }
    const std::vector<Line>& lines() const { return lines_; }

    // Throws, so the code after a failed check is not reached. The callers rely on that when they
    // dereference a search result or index a name right after the test.
    [[noreturn]] void fail(int line, const std::string& what) const
    {
        throw Failure(path_ + ":" + std::to_string(line) + ": " + what);
    }
    [[noreturn]] void fail(const std::string& what) const { throw Failure(path_ + ": " + what); }

    // Converts token i of the line. The caller checks the token count first: at() would otherwise
    // throw std::out_of_range, which names neither file nor line.
    double number(const Line& l, size_t i, const std::string& what) const
    {
        const Token& t = l.tokens.at(i);
        const std::string& s = t.text;
        // The character test refuses the words from_chars would accept as numbers, such as inf and
        // nan.
        const bool plain = !t.quoted && !s.empty() &&
                           s.find_first_not_of("0123456789+-.eE") == std::string::npos;
        double v = 0;
        // from_chars takes a leading minus but not a leading plus, so the plus is stepped over
        // here.
        const char* first = s.data() + (s.starts_with('+') ? 1 : 0);
        const auto r = std::from_chars(first, s.data() + s.size(), v);
        // The conversion must end exactly at the end of the token: "12-3" stops at the minus and
        // is refused. A value too large for a double, such as 1e999, comes back with an error code
        // and is refused as well.
        if (!plain || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
            fail(l.number, what + " \"" + s + "\" is not a number");
        return v;
    }

    // Works like number() but in base 10 without a fraction: "3.0" stops at the point and is
    // refused. A value beyond long is refused too; the narrower limits of a field belong to the
    // caller.
    long integer(const Line& l, size_t i, const std::string& what) const
    {
        const Token& t = l.tokens.at(i);
        const std::string& s = t.text;
        long v = 0;
        const char* first = s.data() + (s.starts_with('+') ? 1 : 0);
        const auto r = std::from_chars(first, s.data() + s.size(), v);
        if (t.quoted || s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
            fail(l.number, what + " \"" + s + "\" is not a whole number");
        return v;
    }

private:
    // One pass from left to right. The line: title "Final # 2" # note gives two tokens, the bare
    // word title and the quoted text Final # 2, because a '#' inside quotes is skipped along with
    // the rest of the text.
    void tokenize(const std::string& text, Line& line) const
    {
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '#') break;
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            Token t;
            if (c == '"') {
                // The next quote closes the text. There is no escape, so a quoted text cannot
                // contain a double quote.
                const size_t end = text.find('"', i + 1);
                if (end == std::string::npos) fail(line.number, "a quoted text is not closed");
                // An empty pair of quotes still gives a token, with empty text, and counts as a
                // field.
                t.text = text.substr(i + 1, end - i - 1);
                t.quoted = true;
                i = end + 1;
            } else {
                // A bare word ends at a blank or directly at a '#', so 12#note gives 12. A quote
                // in the middle of a bare word is an ordinary character.
                const size_t end = text.find_first_of(" \t#", i);
                t.text = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? text.size() : end;
            }
            line.tokens.push_back(std::move(t));
        }
    }

    std::string path_;
    std::vector<Line> lines_;
};

// Formats numbers for the refusal messages, rounded and without an exponent: fixed(1234.56, 0)
// gives 1235. No output file takes its values from here.
std::string fixed(double v, int decimals)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

// Angle in [0, 360).
double wrap360(double deg)
{
    // fmod keeps the sign of its first argument: -30 stays -30 and the next line makes it 330.
    double a = std::fmod(deg, 360.0);
    if (a < 0) a += 360.0;
    // A tiny negative remainder such as -1e-20 rounds to exactly 360 when 360 is added; it has to
    // become 0 to keep the upper bound open.
    return a >= 360.0 ? 0.0 : a;
}

// Angle in [-180, 180).
double wrap180(double deg) { return wrap360(deg + 180.0) - 180.0; }

// Great-circle initial bearing (degrees from true north) and distance (ft) on
// the simulator's sphere.
double bearing_deg(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * DEG, p2 = lat2 * DEG, dl = (lon2 - lon1) * DEG;
    // y is the eastward and x the northward part of the direction at the first point. atan2(y, x)
    // in that order therefore measures clockwise from north.
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    // atan2 gives -180 to 180 degrees; due west comes out as -90 and is returned as 270.
    return wrap360(std::atan2(y, x) / DEG);
}

// The haversine form keeps its precision for points as close as two runway thresholds, where the
// arc cosine form loses digits. Two points 0.01 degree of latitude apart give about 3652 ft.
double distance_ft(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * DEG, p2 = lat2 * DEG;
    const double h = std::pow(std::sin((p2 - p1) / 2), 2) +
                     std::cos(p1) * std::cos(p2) * std::pow(std::sin((lon2 - lon1) * DEG / 2), 2);
    return 2 * EARTH_RADIUS_FT * std::asin(std::sqrt(h));
}

// Both bounds are included. Bytes above 127 fail whether char is signed or unsigned. An empty
// string passes, so the length of a name has to be tested separately, as read_end does.
bool printable(const std::string& s, char lowest, char highest)
{
    return std::all_of(s.begin(), s.end(), [&](char c) { return c >= lowest && c <= highest; });
}

// ---- runway library -------------------------------------------------------------

struct RunwayEnd {
    // Source lines count from 1, so 0 means "not read yet". read_runways uses this to tell whether
    // a site has its second end.
    int line = 0;
    std::string name;
    // Kept as double in the source's units; runway_records narrows them to single precision.
    double lat = 0, lon = 0, heading = 0, elevation = 0, offset = 0;
    int code = 0;
};

struct Site {
    // Counts from 1 and equals the position of the record in rwy_lib.dat, which read_runways
    // enforces.
    int number = 0;
    RunwayEnd end[2]; // end[0] is the first end of the record (name at offset 0)
};

struct RunwayLibrary {
    // Path of the source, kept so that the other sources can name it when they refer to an unknown
    // runway end.
    std::string path;
    std::vector<Site> sites;

    struct Found {
        int site;     // record number
        int which;    // 0 first end, 1 second end
        // Points into the library's own vector, so it is valid while the library exists and its
        // site list does not grow.
        const RunwayEnd* end;
    };
    // Exact, case-sensitive match. read_runways refuses a repeated name, so the first match is the
    // only one.
    std::optional<Found> find(const std::string& name) const
    {
        for (const Site& s : sites)
            for (int k = 0; k < 2; ++k)
                if (s.end[k].name == name) return Found{s.number, k, &s.end[k]};
        return std::nullopt;
    }
};

// Needs a line with 8 tokens, counted by read_runways, which also reads the site number in token
// 0. The range tests run before the comparison of the painted number with the heading, so that one
// works on plausible values.
RunwayEnd read_end(const Source& src, const Line& l)
{
    RunwayEnd e;
    e.line = l.number;
    e.name = l.tokens[1].text;
    e.lat = src.number(l, 2, "latitude");
    e.lon = src.number(l, 3, "longitude");
    e.heading = src.number(l, 4, "heading");
    e.elevation = src.number(l, 5, "elevation");
    e.offset = src.number(l, 6, "heading offset");
    e.code = static_cast<int>(src.integer(l, 7, "marking colour"));

    auto fail = [&](const std::string& what) { src.fail(l.number, "runway end \"" + e.name + "\": " + what); };
    if (e.name.size() != NAME_CHARS || !printable(e.name, '!', '~'))
        fail("a name must be 5 characters without blanks");
    // Characters 3 and 4 can be indexed because the length test above has already thrown for any
    // other length.
    if (!std::isdigit(static_cast<unsigned char>(e.name[3])) || !std::isdigit(static_cast<unsigned char>(e.name[4])))
        fail("characters 4 and 5 of the name are the runway number the scene paints: they must be digits");
    // A name ending in 07 gives 0 * 10 + 7 = 7.
    const int number = (e.name[3] - '0') * 10 + (e.name[4] - '0');
    if (number < 1 || number > 36) fail("the runway number must be 01 to 36");
    if (e.lat < -90 || e.lat > 90) fail("latitude " + fixed(e.lat, 6) + " is outside -90 to 90 degrees");
    // -180 is refused and 180 accepted, so that meridian has one spelling. The heading works the
    // same way with 360 refused and 0 accepted.
    if (e.lon <= -180 || e.lon > 180) fail("longitude " + fixed(e.lon, 6) + " is outside -180 to 180 degrees");
    if (e.heading < 0 || e.heading >= 360) fail("heading " + fixed(e.heading, 2) + " is outside 0 to 360 degrees");
    if (e.elevation < -1500 || e.elevation > 15000)
        fail("elevation " + fixed(e.elevation, 0) + " ft is outside -1500 to 15000 ft");
    if (e.offset < -180 || e.offset > 180) fail("heading offset " + fixed(e.offset, 2) + " is outside -180 to 180 degrees");
    if (e.code < 0 || e.code > 15) fail("marking colour " + std::to_string(e.code) + " is not a colour number 0 to 15");
    // The displayed heading is the true heading less the offset: the
    // magnetic heading, which the painted number follows.
    const double magnetic = wrap360(e.heading - e.offset);
    // The difference is wrapped so that north causes no false alarm: number 36 with a magnetic
    // heading of 4 gives 4 - 360 = -356, which wraps to 4 and passes. Number 33 with 314 gives -16
    // and is refused.
    if (std::abs(wrap180(magnetic - number * 10.0)) > RUNWAY_NUMBER_TOLERANCE_DEG)
        fail("runway number " + e.name.substr(3) + " does not match the magnetic heading " + fixed(magnetic, 1) +
             " (true heading less the heading offset)");
    return e;
}

// Needs both ends filled in. Faults that concern the pair are reported on the line of the second
// end, because the test runs as soon as that line has been read.
void check_site(const Source& src, const Site& s)
{
    const RunwayEnd& a = s.end[0];
    const RunwayEnd& b = s.end[1];
    auto fail = [&](const std::string& what) { src.fail(b.line, "site " + std::to_string(s.number) + ": " + what); };
    // Headings 150.3 and 330.2 give 330.2 - 150.3 - 180 = -0.1. With the ends in the other order
    // the sum is -359.9, which wraps to 0.1, so the order does not matter.
    if (std::abs(wrap180(b.heading - a.heading - 180.0)) > ENDS_OPPOSITE_TOLERANCE_DEG)
        fail("the headings of " + a.name + " (" + fixed(a.heading, 2) + ") and " + b.name + " (" + fixed(b.heading, 2) +
             ") are not about 180 degrees apart");
    const double length = distance_ft(a.lat, a.lon, b.lat, b.lon);
    // Comes before the bearings below, which say nothing useful for thresholds that nearly
    // coincide.
    if (length < MIN_THRESHOLD_SEPARATION_FT)
        fail("the thresholds of " + a.name + " and " + b.name + " are only " + fixed(length, 0) + " ft apart");
    // Each heading is compared with the bearing from its own threshold to the other one. This
    // finds two ends with swapped positions or swapped headings, which the 180 degree test above
    // lets through.
    for (int k = 0; k < 2; ++k) {
        const RunwayEnd& from = s.end[k];
        const RunwayEnd& to = s.end[1 - k];
        const double toward = bearing_deg(from.lat, from.lon, to.lat, to.lon);
        if (std::abs(wrap180(from.heading - toward)) > HEADING_VS_THRESHOLDS_DEG)
            src.fail(from.line, "runway end \"" + from.name + "\": heading " + fixed(from.heading, 2) +
                                    " differs from the bearing " + fixed(toward, 2) + " toward the " + to.name +
                                    " threshold");
    }
}

// A site takes two consecutive lines with the same number. The first opens a Site whose second end
// is still marked unread, the next completes it and triggers check_site.
RunwayLibrary read_runways(const Job& job)
{
    // Lives only during this call. The library copies names, numbers and the path and keeps no
    // pointer into it.
    const Source src(job, "site/rwy_lib.txt");
    RunwayLibrary lib;
    lib.path = src.path();
    std::map<std::string, int> names;
    for (const Line& l : src.lines()) {
        if (l.tokens.size() != 8)
            src.fail(l.number, "a runway end has 8 fields (site, name, latitude, longitude, heading, elevation, "
                               "heading offset, marking colour); this line has " +
                                   std::to_string(l.tokens.size()));
        const long site = src.integer(l, 0, "site number");
        RunwayEnd e = read_end(src, l);
        // Names must be unique over the whole library, not just within a site, because find()
        // looks up an end by name alone.
        if (const auto it = names.find(e.name); it != names.end())
            src.fail(l.number, "runway end \"" + e.name + "\" is already named on line " + std::to_string(it->second));
        names[e.name] = l.number;
        // The line completes the open site: same number, second end still unread. A third line for
        // that site fails this test and is then refused as out of order, since the next number is
        // expected.
        if (!lib.sites.empty() && lib.sites.back().number == site && lib.sites.back().end[1].line == 0) {
            lib.sites.back().end[1] = e;
            check_site(src, lib.sites.back());
            continue;
        }
        // Another site number has arrived while the previous site is still half filled.
        if (!lib.sites.empty() && lib.sites.back().end[1].line == 0)
            src.fail(l.number, "site " + std::to_string(lib.sites.back().number) + " has only one runway end");
        // Numbers run from 1 without gaps because the file stores no site number; a record is
        // known by its position.
        const long expected = static_cast<long>(lib.sites.size()) + 1;
        if (site != expected)
            src.fail(l.number, "site " + std::to_string(site) + " out of order: the next site is " + std::to_string(expected));
        // Reached only with the expected number, so this is where site 26 is refused.
        if (site > MAX_SITES) src.fail(l.number, "the library holds at most " + std::to_string(MAX_SITES) + " sites");
        Site s;
        s.number = static_cast<int>(site);
        s.end[0] = e;
        lib.sites.push_back(s);
    }
    if (lib.sites.empty()) src.fail("no runway ends");
    // The loop notices a half-filled site only when another line follows, so the last site needs
    // its own test.
    if (lib.sites.back().end[1].line == 0)
        src.fail(lib.sites.back().end[0].line, "site " + std::to_string(lib.sites.back().number) + " has only one runway end");
    return lib;
}

// The records as the simulator and the console read them, through their
// own encoder, and decoded back to check that nothing was lost.
std::vector<uint8_t> runway_records(const RunwayLibrary& lib)
{
    // Becomes the whole file: the records follow one another in site order with no header.
    std::vector<uint8_t> file;
    for (size_t n = 0; n < lib.sites.size(); ++n) {
        ::RunwayRecord record;
        ::RunwayEnd* ends[2] = {&record.END1, &record.END2};
        // k selects the same end on both sides: end[0] goes to END1 and end[1] to END2. Swapping
        // them would change which end Found::which refers to in the records.
        for (int k = 0; k < 2; ++k) {
            const RunwayEnd& e = lib.sites[n].end[k];
            ::RunwayEnd& out = *ends[k];
            out.RWY_NAME = e.name;
            // Single precision is what the record holds; the digits lost here are accepted.
            out.RWY_LAT = static_cast<float>(e.lat);
            out.RWY_LON = static_cast<float>(e.lon);
            out.RWY_HEADING = static_cast<float>(e.heading);
            out.RWY_ELEV = static_cast<float>(e.elevation);
            out.RWY_HDG_OFFSET = static_cast<float>(e.offset);
            out.RWY_CODE = static_cast<int16_t>(e.code);
        }
        const auto bytes = encode_runway_record(record);
        const ::RunwayRecord back = decode_runway_record(bytes);
        for (int k = 0; k < 2; ++k) {
            // The decoded values are compared with the same narrowing to float, so exact equality
            // is the right test: rounding from double is not reported, a change made by the
            // encoder is.
            const RunwayEnd& e = lib.sites[n].end[k];
            const ::RunwayEnd& r = k == 0 ? back.END1 : back.END2;
            if (r.RWY_NAME != e.name || r.RWY_LAT != static_cast<float>(e.lat) || r.RWY_LON != static_cast<float>(e.lon) ||
                r.RWY_HEADING != static_cast<float>(e.heading) || r.RWY_ELEV != static_cast<float>(e.elevation) ||
                r.RWY_HDG_OFFSET != static_cast<float>(e.offset) || r.RWY_CODE != e.code)
                throw Failure("rwy_lib.dat: record " + std::to_string(n + 1) + " does not decode to its source");
        }
        // Appended after both ends have passed the comparison.
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

// ---- reset points -----------------------------------------------------------------

struct ResetSource {
    int number = 0;
    // Line of the "slot" item, used when a key is missing and has no line of its own to report.
    int line = 0;
    // Points to the source lines by key. The Source in read_reset_points must stay alive until
    // read_slot has read them.
    std::map<std::string, const Line*> keys;
};

struct ResetPoint {
    int slot = 0;
    std::string title;
    // Feet, feet per second, nautical miles and degrees. reset_records turns the angles into
    // radians.
    double alt = 0, vel = 0, hdot = 0, range_nm = 0, bearing_deg = 0, heading_deg = 0, roll_deg = 0;
    // Coded as in the record: end_first is 1 for the first end, approach is 1 for OVHD and 0 for
    // STIN, entry is 1 for NEP and 0 for MEP.
    int site = 0, end_first = 0, approach = 0, entry = 0, al_mode = 0, phase = 0;
};

// Serves both as the list of allowed items and as the list of required ones. A key added here
// becomes mandatory in each slot of the source.
const char* const RESET_KEYS[] = {"title", "runway", "approach", "entry", "x",   "y",       "track",
                                  "altitude", "speed", "hdot", "roll", "al_mode", "phase"};

// Range, bearing and heading from a point in the frame of the runway end:
// x along the runway heading from the threshold (negative on the approach),
// y to its right, the track measured clockwise from the runway heading. The
// simulator places the start from range and bearing on its sphere, which
// agrees with this flat frame to within feet at these distances.
ResetPoint place(const RunwayEnd& end, double x, double y, double track)
{
    // Sets range, bearing and heading; the remaining fields keep their defaults until read_slot
    // fills them.
    ResetPoint p;
    p.range_nm = std::hypot(x, y) / FEET_PER_NM;
    // For a runway heading of 330 with x = -60761.16 and y = 0, the range is 10 nm, atan2 gives
    // 180 degrees, and the bearing is 510 wrapped to 150: the start lies behind the threshold.
    p.bearing_deg = wrap360(end.heading + std::atan2(y, x) / DEG);
    // A track of 90 on a runway heading of 330 gives 420, wrapped to 60.
    p.heading_deg = wrap360(end.heading + track);
    return p;
}

// Turns one block of lines into a reset point. Relies on read_reset_points for lines with exactly
// two tokens, so tokens[1] is present.
ResetPoint read_slot(const Source& src, const ResetSource& s, const RunwayLibrary& lib)
{
    // Done first, so the lookups through line() below cannot miss.
    for (const char* k : RESET_KEYS)
        if (!s.keys.count(k)) src.fail(s.line, "slot " + std::to_string(s.number) + " has no \"" + k + "\"");
    auto line = [&](const char* k) -> const Line& { return *s.keys.at(k); };
    auto num = [&](const char* k) { return src.number(line(k), 1, k); };
    auto fail = [&](const char* k, const std::string& what) {
        src.fail(line(k).number, "slot " + std::to_string(s.number) + ": " + what);
    };

    const std::string title = line("title").tokens[1].text;
    if (title.size() > TITLE_CHARS) fail("title", "the title has " + std::to_string(title.size()) + " characters; at most 35");
    if (!printable(title, ' ', 'z')) fail("title", "the title may use only the characters the console font draws (codes 32 to 122)");

    const std::string rwy = line("runway").tokens[1].text;
    const auto found = lib.find(rwy);
    // Throws when nothing is found, which makes the dereference of found below valid.
    if (!found) fail("runway", "no runway end named \"" + rwy + "\" in " + lib.path);

    const double x = num("x"), y = num("y"), track = num("track");
    // Must come before the other assignments, since it replaces the whole point.
    ResetPoint p = place(*found->end, x, y, track);
    p.slot = s.number;
    p.title = title;
    p.site = found->site;
    p.end_first = found->which == 0 ? 1 : 0;
    p.alt = num("altitude");
    p.vel = num("speed");
    p.hdot = num("hdot");
    p.roll_deg = num("roll");

    const std::string approach = line("approach").tokens[1].text;
    if (approach != "OVHD" && approach != "STIN") fail("approach", "approach \"" + approach + "\" is neither OVHD nor STIN");
    p.approach = approach == "OVHD" ? 1 : 0;
    const std::string entry = line("entry").tokens[1].text;
    if (entry != "NEP" && entry != "MEP") fail("entry", "entry point \"" + entry + "\" is neither NEP nor MEP");
    p.entry = entry == "NEP" ? 1 : 0;
    p.al_mode = static_cast<int>(src.integer(line("al_mode"), 1, "al_mode"));
    p.phase = static_cast<int>(src.integer(line("phase"), 1, "phase"));

    if (!(p.alt > 0 && p.alt <= 100000)) fail("altitude", "altitude " + fixed(p.alt, 1) + " ft is outside 0 to 100000 ft (0 would make the slot empty)");
    if (!(p.vel > 0 && p.vel <= 1000)) fail("speed", "speed " + fixed(p.vel, 1) + " ft/s is outside 0 to 1000 ft/s");
    if (std::abs(p.hdot) > 1000) fail("hdot", "vertical speed " + fixed(p.hdot, 1) + " ft/s is outside -1000 to 1000 ft/s");
    // The speed includes the vertical part: 500 ft/s with -300 ft/s vertical leaves 400 ft/s
    // horizontal, while equal sizes leave none.
    if (std::abs(p.hdot) >= p.vel)
        fail("hdot", "vertical speed " + fixed(p.hdot, 1) + " ft/s is not below the speed " + fixed(p.vel, 1) +
                         " ft/s in size: the start would have no horizontal speed");
    // The range comes from x and y together; the message points to the line of x.
    if (p.range_nm > MAX_RANGE_NM) fail("x", "the start is " + fixed(p.range_nm, 2) + " nm from the threshold; at most 100 nm");
    if (std::abs(p.roll_deg) >= 90) fail("roll", "roll " + fixed(p.roll_deg, 1) + " degrees is not within -90 to 90");
    if (p.al_mode != 0 && p.al_mode != 1) fail("al_mode", "al_mode is 1 (approach and landing) or 0 (terminal area)");
    if (p.phase < 1 || p.phase > 4) fail("phase", "phase is 1 (acquisition) to 4 (approach and landing)");
    // Leaves four valid pairs: al_mode 1 with phase 4, and al_mode 0 with phase 1, 2 or 3.
    if ((p.al_mode == 1) != (p.phase == 4))
        fail("phase", "phase 4 (approach and landing) goes with al_mode 1, phases 1 to 3 with al_mode 0");
    // Only an exact zero is refused; the sign of y tells the side. An approach and landing start
    // may lie on the centre line.
    if (p.al_mode == 0 && y == 0)
        fail("y", "a terminal-area start on the centre line (y = 0) gives the heading alignment cone no side");
    return p;
}

// Works in two passes: the lines are first grouped by slot, then each block is evaluated. Slots
// may therefore come in any order, and so may the items within a slot.
std::vector<ResetPoint> read_reset_points(const Job& job, const RunwayLibrary& lib)
{
    const Source src(job, "site/reset_points.txt");
    std::vector<ResetSource> blocks;
    // Must stay a reference: the address of l is stored below, and a copy would be gone after the
    // iteration.
    for (const Line& l : src.lines()) {
        const std::string& key = l.tokens[0].text;
        if (key == "slot") {
            if (l.tokens.size() != 2) src.fail(l.number, "\"slot\" takes the slot number");
            const long n = src.integer(l, 1, "slot number");
            if (n < 1 || n > RESET_SLOTS) src.fail(l.number, "slot " + std::to_string(n) + " is outside 1 to 20");
            for (const ResetSource& b : blocks)
                if (b.number == n) src.fail(l.number, "slot " + std::to_string(n) + " is already given on line " + std::to_string(b.line));
            blocks.push_back({static_cast<int>(n), l.number, {}});
            continue;
        }
        if (blocks.empty()) src.fail(l.number, "\"" + key + "\" before the first \"slot\"");
        if (std::find(std::begin(RESET_KEYS), std::end(RESET_KEYS), key) == std::end(RESET_KEYS))
            src.fail(l.number, "unknown item \"" + key + "\"");
        if (l.tokens.size() != 2) src.fail(l.number, "\"" + key + "\" takes one value");
        // Items belong to the latest "slot" line. The reference is used within this iteration
        // only, because a later push_back may move the blocks.
        ResetSource& b = blocks.back();
        if (b.keys.count(key)) src.fail(l.number, "\"" + key + "\" is already given on line " + std::to_string(b.keys[key]->number));
        b.keys[key] = &l;
    }
    std::vector<ResetPoint> points;
    // The points come out in source order; reset_records puts them in their places by slot number.
    for (const ResetSource& b : blocks) points.push_back(read_slot(src, b, lib));
    // Slots 7 to 20 are optional and stay empty when the source does not list them.
    for (int n = 1; n <= FILLED_SLOTS; ++n)
        if (std::none_of(points.begin(), points.end(), [&](const ResetPoint& p) { return p.slot == n; }))
            src.fail("slot " + std::to_string(n) + " is missing: slots 1 to 6 are installed filled");
    return points;
}

std::vector<uint8_t> reset_records(const std::vector<ResetPoint>& points)
{
    // Starts with 20 default records. Those no point overwrites must read as empty, which is
    // verified below on the encoded bytes.
    std::vector<::ResetPoint> slots(RESET_SLOTS);
    for (const ResetPoint& p : points) {
        ::ResetPoint& r = slots[size_t(p.slot - 1)];
        r.RP_TITLE = p.title;
        r.RP_ALT = static_cast<float>(p.alt);
        r.RP_VEL = static_cast<float>(p.vel);
        r.RP_HDOT = static_cast<float>(p.hdot);
        r.RP_RANGE = static_cast<float>(p.range_nm);
        // Bearing, heading and roll are stored in radians, the range in nautical miles: a bearing
        // of 150 degrees becomes about 2.618.
        r.RP_BEARING = static_cast<float>(p.bearing_deg * DEG);
        r.RP_HEADING = static_cast<float>(p.heading_deg * DEG);
        r.RP_RUNWAY = static_cast<int16_t>(p.site);
        r.RP_RWY_END = static_cast<int16_t>(p.end_first);
        r.RP_APPROACH = static_cast<int16_t>(p.approach);
        r.RP_ENTRY = static_cast<int16_t>(p.entry);
        r.RP_ROLL = static_cast<float>(p.roll_deg * DEG);
        r.RP_RESERVED = RESERVED_MARK;
        r.RP_AL_MODE = static_cast<int16_t>(p.al_mode);
        r.RP_PHASE = static_cast<int16_t>(p.phase);
    }
    std::vector<uint8_t> file;
    for (int slot = 1; slot <= RESET_SLOTS; ++slot) {
        // Walks through the slots in order, so the position in the file gives the slot number.
        const auto rec = encode_reset_point(slots[size_t(slot - 1)]);
        // The empty-slot rule as the console applies it.
        const bool empty = reset_point_empty(decode_reset_point(rec));
        const bool listed = std::any_of(points.begin(), points.end(), [&](const ResetPoint& p) { return p.slot == slot; });
        // The two flags must differ: a listed slot that reads as empty and an unlisted one that
        // reads as filled are both refused.
        if (empty == listed) throw Failure("ResetPts.DAT: slot " + std::to_string(slot) + " does not read as " + (listed ? "filled" : "empty"));
        file.insert(file.end(), rec.begin(), rec.end());
    }
    return file;
}

// ---- text files ---------------------------------------------------------------------

// Sources of "key value" lines in a fixed order.
struct Setting {
    const char* key;
    // Null until read_settings fills it; then it points into the Source that was passed in.
    const Line* line = nullptr;
};

// The source must give the items in the order of the list. On return each entry has its line, and
// each of those lines has exactly two tokens, which lets the callers read token 1 without a test.
void read_settings(const Source& src, std::vector<Setting>& want)
{
    size_t next = 0;
    for (const Line& l : src.lines()) {
        // Comes before want[next] is used, which keeps the index inside the list when the source
        // has extra lines.
        if (next == want.size()) src.fail(l.number, "unexpected \"" + l.tokens[0].text + "\" after the last item");
        if (l.tokens[0].text != want[next].key)
            src.fail(l.number, "expected \"" + std::string(want[next].key) + "\" here, not \"" + l.tokens[0].text + "\"");
        if (l.tokens.size() != 2) src.fail(l.number, "\"" + l.tokens[0].text + "\" takes one value");
        want[next++].line = &l;
    }
    // Items are matched in order, so next is the first one without a line.
    if (next < want.size()) src.fail("\"" + std::string(want[next].key) + "\" is missing");
}

void write_reference(Job& job, const RunwayLibrary& lib)
{
    // Must stay in scope as long as want and l are used, since both refer to its lines.
    const Source src(job, "site/ksc33ref.txt");
    std::vector<Setting> want = {{"reference"}};
    read_settings(src, want);
    const Line& l = *want[0].line;
    const auto found = lib.find(l.tokens[1].text);
    if (!found) src.fail(l.number, "no runway end named \"" + l.tokens[1].text + "\" in " + lib.path);
    // The threshold as the runway library stores it (SINGLE degrees), in
    // radians: the simulator's selected end then matches the reference and
    // the scene is not shifted at the start.
    const double lat = static_cast<double>(static_cast<float>(found->end->lat)) * DEG;
    const double lon = static_cast<double>(static_cast<float>(found->end->lon)) * DEG;
    const auto bytes = text_file(
        job, "KSC33REF.DAT", [&](dos::TextOutput& out) { out.print(lat).zone().print(lon).newline(); },
        [&](dos::TextInput& in) {
            // The latitude is read first, as it was printed. The tolerance allows for digits the
            // text does not carry; 1e-12 radian is about 0.00002 ft on the simulator's sphere.
            const double a = in.input_double(), b = in.input_double();
            if (std::abs(a - lat) > 1e-12 || std::abs(b - lon) > 1e-12)
                throw Failure("KSC33REF.DAT: the reference point does not read back");
        });
    write_output(job, "KSC33REF.DAT", bytes);
}

// The filled reset points are passed in because the record names the slot to start from, and that
// slot must exist.
void write_handoff(Job& job, const std::vector<ResetPoint>& points)
{
    const Source src(job, "site/kaduout.txt");
    // The order here is the order in the source and in the output record, and the fixed indexes in
    // the tests below depend on it: 1 reset_slot, 3 scene_detail, 5 wind, 6 wind_table, 9
    // voice_drive, 11 ram_drive. Moving an entry means changing them too.
    std::vector<Setting> want = {{"passthrough"}, {"reset_slot"},   {"joystick"},  {"scene_detail"},
                                 {"hud_power"},   {"wind"},         {"wind_table"}, {"recording"},
                                 {"sound"},       {"voice_drive"},  {"exterior_view"}, {"ram_drive"}};
    read_settings(src, want);
    std::vector<int16_t> v;
    for (const Setting& s : want) {
        const long n = src.integer(*s.line, 1, s.key);
        // Tested on the long before narrowing; 65537 would otherwise turn into 1 and pass the
        // tests below.
        if (n < -32768 || n > 32767) src.fail(s.line->number, std::string(s.key) + " does not fit 16 bits");
        v.push_back(static_cast<int16_t>(n));
    }
    // v and want have the same length and order, so one index gives both the value and the source
    // line to report.
    auto fail = [&](size_t i, const std::string& what) { src.fail(want[i].line->number, what); };
    // Any slot the source lists will do, not just the six that must be present.
    if (std::none_of(points.begin(), points.end(), [&](const ResetPoint& p) { return p.slot == v[1]; }))
        fail(1, "reset slot " + std::to_string(v[1]) + " is not a filled slot of the reset points");
    if (v[3] < -1 || v[3] > 1) fail(3, "scene detail is 1 (high), 0 (low) or -1 (night)");
    if (v[6] < 0) fail(6, "wind table is 0 (none) or a table number");
    // One direction only: a table may be chosen while the wind is off.
    if (v[5] != 0 && v[6] == 0) fail(6, "wind is on with no wind table");
    if (v[9] < 0 || v[9] > 26) fail(9, "voice drive is 0 (none) or a drive number 1 to 26");
    if (v[11] > 26) fail(11, "RAM drive is a drive number 1 to 26, or below 1 for none");
    // Drive 4 for voice requires 4 for the RAM drive as well; with voice at 0 the RAM drive is
    // free.
    if (v[9] != 0 && v[9] != v[11]) fail(9, "the voice drive must be the RAM drive");
    const auto bytes = text_file(
        job, "KADUOUT.DAT",
        [&](dos::TextOutput& out) {
            // Fields 1 to 8 follow one another; 9 to 12 each start a print zone.
            for (size_t i = 0; i < 12; ++i) {
                // i counts from 0, so 8 is field 9.
                if (i >= 8) out.zone();
                out.print(v[i]);
            }
            out.newline();
        },
        [&](dos::TextInput& in) {
            // Reads the fields in the order they were printed; a run-together or split number
            // would shift the values and show up as a mismatch.
            for (size_t i = 0; i < 12; ++i)
                if (in.input_int16() != v[i]) throw Failure("KADUOUT.DAT: field " + std::to_string(i + 1) + " does not read back");
        });
    write_output(job, "KADUOUT.DAT", bytes);
}

void write_gains(Job& job)
{
    const Source src(job, "site/nz_gains.txt");
    std::vector<Setting> want = {{"nz_error_gain"}, {"nz_rate_gain"}, {"eye_height_adjust"}, {"key_rate_step"}};
    read_settings(src, want);
    struct Limit {
        // low itself is excluded, high is included.
        double low, high;
        const char* unit;
    };
    // One row for each entry of want, in the same order; both are indexed with i.
    const Limit limits[] = {{0.0, 0.1, "degrees of elevon per frame per ft/s2"},
                            {0.0, 0.1, "degrees of elevon per frame per ft/s3"},
                            {-5.0, 5.0, "ft"},
                            {0.1, 5.0, "degrees per second per press"}};
    std::vector<float> v;
    for (size_t i = 0; i < want.size(); ++i) {
        const double x = src.number(*want[i].line, 1, want[i].key);
        // A gain of 0 is refused and 0.1 accepted; an eye height adjustment of -5 is refused and 5
        // accepted.
        if (!(x > limits[i].low && x <= limits[i].high))
            src.fail(want[i].line->number, std::string(want[i].key) + " " + fixed(x, 4) + " is outside " +
                                               fixed(limits[i].low, 1) + " to " + fixed(limits[i].high, 1) + " " +
                                               limits[i].unit);
        // Narrowed after the range test. The file is printed from this single value and compared
        // with it again below.
        v.push_back(static_cast<float>(x));
    }
    const auto bytes = text_file(
        job, "Nz_gains.dat",
        [&](dos::TextOutput& out) {
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out.zone();
                out.print(v[i]);
            }
            out.newline();
        },
        [&](dos::TextInput& in) {
            // Exact equality is required here, so the printed text must carry enough digits to
            // give back the same single value.
            for (size_t i = 0; i < v.size(); ++i)
                if (in.input_single() != v[i]) throw Failure("Nz_gains.dat: item " + std::to_string(i + 1) + " does not read back");
        });
    write_output(job, "Nz_gains.dat", bytes);
}

// The source gives host axis positions, the file holds game-port counts. stick_count converts
// between them, and the tests and the output use the converted values.
void write_calibration(Job& job)
{
    const Source src(job, "site/sticker.txt");
    std::vector<Setting> want = {{"x_center"}, {"y_center"}, {"y_aft"}, {"y_forward"}, {"x_left"}, {"x_right"}};
    read_settings(src, want);
    std::vector<int> count;
    for (const Setting& s : want) {
        const long axis = src.integer(*s.line, 1, s.key);
        // Tested on the long, before the cast to int for stick_count.
        if (axis < -32768 || axis > 32767)
            src.fail(s.line->number, std::string(s.key) + " is a host axis position, -32768 to 32767");
        count.push_back(platform::stick_count(static_cast<int>(axis)));
    }
    // The calibration page's own test: both axes must span more than 5
    // counts, with the centre inside the span.
    auto check_axis = [&](size_t center, size_t a, size_t b, const char* axis) {
        // Measured in counts after conversion, so positions that differ in the source can still be
        // too close: a span of 5 is refused, 6 passes.
        if (std::abs(count[a] - count[b]) <= 5)
            src.fail(want[b].line->number, std::string("the ") + axis + " span is " + std::to_string(std::abs(count[a] - count[b])) +
                                               " counts; it must exceed 5");
        // The centre must lie strictly between the ends, and either end may be the larger. With
        // ends 10 and 90 a centre of 50 passes, 10 does not.
        if (count[center] <= std::min(count[a], count[b]) || count[center] >= std::max(count[a], count[b]))
            src.fail(want[center].line->number, std::string("the ") + axis + " centre is not inside its span");
    };
    // The arguments are indexes into want and count: centre, then the two ends. y_center is 1,
    // y_aft 2 and y_forward 3; the next call uses x_center 0, x_left 4 and x_right 5.
    check_axis(1, 2, 3, "fore-aft");
    check_axis(0, 4, 5, "left-right");
    const auto bytes = text_file(
        job, "sticker.dat",
        [&](dos::TextOutput& out) {
            for (size_t i = 0; i < count.size(); ++i) {
                if (i) out.zone();
                out.print(count[i]);
            }
            out.newline();
        },
        [&](dos::TextInput& in) {
            // The counts must come back in the order of want, both centres first, then aft,
            // forward, left and right.
            for (size_t i = 0; i < count.size(); ++i)
                if (in.input_int16() != count[i]) throw Failure("sticker.dat: count " + std::to_string(i + 1) + " does not read back");
        });
    write_output(job, "sticker.dat", bytes);
}

} // namespace

// Builds the site files in order of dependence: the reset points and the reference look up runway
// ends in the library, and the hand-off record checks its slot against the reset points. Nothing
// here catches a Failure, so the first refusal ends the run of steps, and files from earlier steps
// have already gone to write_output.
void write_site(Job& job)
{
    const RunwayLibrary lib = read_runways(job);
    write_output(job, "rwy_lib.dat", runway_records(lib));
    const std::vector<ResetPoint> points = read_reset_points(job, lib);
    write_output(job, "ResetPts.DAT", reset_records(points));
    write_reference(job, lib);
    write_handoff(job, points);
    write_gains(job);
    write_calibration(job);
}

} // namespace mkdata
