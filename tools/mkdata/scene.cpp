// The out-the-window scene files and the orbiter model of the outside view:
//   KSC33HI.DAT, KSC33LO.DAT   text: the landing site's objects (from
//                              data/site/scene/ksc33.txt), high detail (also
//                              flown at night) and low detail
//   <END>HI.DAT, <END>LO.DAT   the same scene for every other runway end an
//                              installed reset point starts from (the setup
//                              console only asks that they exist)
//   $ORBVER&.DAT ...           memory images of the orbiter model and the
//   PARACHU&.DAT               drag chute (from data/models/orbiter.txt)
//
// Scene file layout (items separated by commas or line ends): object count,
// scale-list length, an unused number, point count, index count; the points
// (x north, y east, z down, in the unit of the owning object's scale code);
// the index; each object's first index entry, type, vertex count, colour
// word, sort key, altitude band (lowest, highest) and fill; then (object,
// scale code) pairs for the objects not in feet. Object 1 is the runway
// surface over points 1 to 4; the last index entry is left to the objects the
// scene builds. The files are checked against the room the scene keeps for
// what it builds, and every polygon against the clipper (convex, flat, at
// most 15 vertices).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "platform/files.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/model_surfaces.h"

namespace mkdata {

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
constexpr double EARTH_RADIUS_FT = 20925741.0; // the simulator's sphere

// The scene's room and what it builds into it (objects, points, index
// entries): by day, and at night (the high-detail file is flown at night too).
// The near-runway event appends 80 more points.
constexpr int ROOM_OBJECTS = 199;
constexpr int ROOM_POINTS = 1000;
constexpr int ROOM_ENTRIES = 1000;
struct Built {
    int objects, points, entries;
};
constexpr Built DAY_BUILT = {46, 221 + 80, 221};
constexpr Built NIGHT_BUILT = {55, 281 + 80, 281};

constexpr int POLYGON_MAX = 15;
constexpr int SEGMENTS_MAX = 39;
constexpr int32_t COORDINATE_LIMIT = 1 << 26;
constexpr double EIGHT_FOOT_BEYOND = 1000000.0; // ft: objects reaching further are in 8-ft units
constexpr double FLATNESS_FT = 1.0;

// The approach that decides which walls of a building are drawn last:
// runway-end coordinates, ft.
constexpr double APPROACH_X = -20000.0, APPROACH_Y = 0.0;

constexpr size_t RUNWAY_RECORD_BYTES = 56;
struct EndLayout {
    size_t name, lat, lon, heading;
};
constexpr EndLayout END_LAYOUT[2] = {{0, 7, 11, 15}, {29, 34, 38, 42}};
constexpr size_t RESET_RECORD_BYTES = 77;

std::vector<uint8_t> read_installed(const Job& job, const std::string& name)
{
    const std::string path = (std::filesystem::path(job.out) / name).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path + ": not written yet (the site family writes it first)");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- source text ------------------------------------------------------------------

struct Line {
    int number = 0;
    std::vector<std::string> tokens;
};

class Source {
public:
    Source(const Job& job, const std::string& relative) : path_(source_path(job, relative))
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in) throw Failure(path_ + ": cannot open the source file");
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
            Line line;
            line.number = n;
            std::istringstream words(text);
            for (std::string w; words >> w;) line.tokens.push_back(w);
            if (!line.tokens.empty()) lines_.push_back(std::move(line));
        }
    }
    const std::vector<Line>& lines() const { return lines_; }
    [[noreturn]] void fail(int line, const std::string& what) const
    {
        throw Failure(path_ + ":" + std::to_string(line) + ": " + what);
    }
    [[noreturn]] void fail(const std::string& what) const { throw Failure(path_ + ": " + what); }

    double number(int line, const std::string& s, const std::string& what) const
    {
        double v = 0;
        const char* first = s.data() + (s.starts_with('+') ? 1 : 0);
        const auto r = std::from_chars(first, s.data() + s.size(), v);
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
            fail(line, what + " \"" + s + "\" is not a number");
        return v;
    }
    long integer(int line, const std::string& s, const std::string& what) const
    {
        const double v = number(line, s, what);
        if (v != std::floor(v) || std::fabs(v) > 2147483647.0) fail(line, what + " \"" + s + "\" is not a whole number");
        return static_cast<long>(v);
    }

private:
    std::string path_;
    std::vector<Line> lines_;
};

// key=value fields after a directive's name.
struct Fields {
    std::map<std::string, std::string> values;
    int line = 0;

    Fields(const Source& src, const Line& l, size_t from) : line(l.number)
    {
        for (size_t i = from; i < l.tokens.size(); ++i) {
            const std::string& t = l.tokens[i];
            const size_t eq = t.find('=');
            if (eq == std::string::npos || eq == 0) src.fail(line, "\"" + t + "\" is not key=value");
            if (!values.emplace(t.substr(0, eq), t.substr(eq + 1)).second)
                src.fail(line, "\"" + t.substr(0, eq) + "\" given twice");
        }
    }
    bool has(const std::string& k) const { return values.count(k) != 0; }
    const std::string& get(const Source& src, const std::string& k) const
    {
        const auto it = values.find(k);
        if (it == values.end()) src.fail(line, "missing " + k + "=");
        return it->second;
    }
    std::pair<double, double> pair(const Source& src, const std::string& k) const
    {
        const std::string& v = get(src, k);
        const size_t comma = v.find(',');
        if (comma == std::string::npos) src.fail(line, k + "=" + v + " is not A,B");
        return {src.number(line, v.substr(0, comma), k), src.number(line, v.substr(comma + 1), k)};
    }
};

// ---- the scene --------------------------------------------------------------------

struct P3 {
    double n = 0, e = 0, d = 0; // ft north, east, down
};
P3 operator-(const P3& a, const P3& b) { return {a.n - b.n, a.e - b.e, a.d - b.d}; }
double dot(const P3& a, const P3& b) { return a.n * b.n + a.e * b.e + a.d * b.d; }
P3 cross(const P3& a, const P3& b) { return {a.e * b.d - a.d * b.e, a.d * b.n - a.n * b.d, a.n * b.e - a.e * b.n}; }

struct Object {
    std::string name;
    int line = 0;
    bool hi = true, lo = true;
    int type = 0, colour = 0, outline = -1, key = 0, fill = 0;
    long low = 0, high = 0;
    std::vector<P3> pts;
    int scale = 0; // 0 ft, 1 8 ft
};

struct Site {
    std::string reference;
    double lat = 0, lon = 0, heading = 0; // degrees
    std::map<std::string, P3> places;
    std::vector<Object> objects;
};

// The runway end's record in the installed runway library.
bool find_end(const Job& job, const std::string& name, double& lat, double& lon, double& heading)
{
    const auto lib = read_installed(job, "rwy_lib.dat");
    for (size_t r = 0; r + RUNWAY_RECORD_BYTES <= lib.size(); r += RUNWAY_RECORD_BYTES) {
        const std::span<const uint8_t> rec(lib.data() + r, RUNWAY_RECORD_BYTES);
        for (const EndLayout& at : END_LAYOUT) {
            std::string n = dos::get_str(rec, at.name, 5);
            while (!n.empty() && n.back() == ' ') n.pop_back();
            if (n != name) continue;
            lat = dos::get_f32(rec, at.lat);
            lon = dos::get_f32(rec, at.lon);
            heading = dos::get_f32(rec, at.heading);
            return true;
        }
    }
    return false;
}

class SiteReader {
public:
    SiteReader(const Job& job, const Source& src) : job_(job), src_(src) {}

    Site read()
    {
        const auto& lines = src_.lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const std::string& word = l.tokens[0];
            if (word == "reference") {
                if (l.tokens.size() != 2) src_.fail(l.number, "reference NAME");
                site_.reference = l.tokens[1];
                if (!find_end(job_, site_.reference, site_.lat, site_.lon, site_.heading))
                    src_.fail(l.number, "runway end " + site_.reference + " is not in the runway library");
            } else if (word == "place") {
                need_reference(l);
                if (l.tokens.size() != 4) src_.fail(l.number, "place NAME LAT LON");
                site_.places[l.tokens[1]] = geo(src_.number(l.number, l.tokens[2], "latitude"),
                                                src_.number(l.number, l.tokens[3], "longitude"));
            } else if (word == "object" || word == "line") {
                need_reference(l);
                i = read_points(i, word == "line");
            } else if (word == "box") {
                need_reference(l);
                read_box(l);
            } else {
                src_.fail(l.number, "unknown directive \"" + word + "\"");
            }
        }
        if (site_.objects.empty() || site_.objects.front().name != "runway_surface")
            src_.fail("the first object must be runway_surface (object 1, the scene replaces its points)");
        return site_;
    }

private:
    void need_reference(const Line& l) const
    {
        if (site_.reference.empty()) src_.fail(l.number, "the reference runway end comes first");
    }

    P3 geo(double lat, double lon) const
    {
        return {(lat - site_.lat) * DEG * EARTH_RADIUS_FT,
                (lon - site_.lon) * DEG * EARTH_RADIUS_FT * std::cos(site_.lat * DEG), 0.0};
    }

    // A point of a frame into scene axes.
    P3 point(const std::string& frame, int line, double x, double y, double z) const
    {
        if (frame == "runway") {
            const double h = site_.heading * DEG;
            return {x * std::cos(h) - y * std::sin(h), x * std::sin(h) + y * std::cos(h), z};
        }
        if (frame == "ne") return {x, y, z};
        if (frame.starts_with("ne@")) {
            const auto it = site_.places.find(frame.substr(3));
            if (it == site_.places.end()) src_.fail(line, "no place " + frame.substr(3));
            return {it->second.n + x, it->second.e + y, z};
        }
        src_.fail(line, "frame \"" + frame + "\" (runway, ne or ne@PLACE)");
    }

    Object header(const Line& l, const Fields& f, bool needs_type) const
    {
        Object o;
        if (l.tokens.size() < 2 || l.tokens[1].find('=') != std::string::npos) src_.fail(l.number, "a name first");
        o.name = l.tokens[1];
        o.line = l.number;
        const std::string& files = f.get(src_, "files");
        if (files == "hi") o.lo = false;
        else if (files == "lo") o.hi = false;
        else if (files != "both") src_.fail(l.number, "files=" + files + " (hi, lo or both)");
        if (needs_type) o.type = static_cast<int>(src_.integer(l.number, f.get(src_, "type"), "type"));
        o.colour = static_cast<int>(src_.integer(l.number, f.get(src_, "colour"), "colour"));
        if (f.has("outline")) o.outline = static_cast<int>(src_.integer(l.number, f.get(src_, "outline"), "outline"));
        if (f.has("key")) o.key = static_cast<int>(src_.integer(l.number, f.get(src_, "key"), "key"));
        if (f.has("fill")) o.fill = static_cast<int>(src_.integer(l.number, f.get(src_, "fill"), "fill"));
        const auto band = f.pair(src_, "band");
        o.low = static_cast<long>(band.first);
        o.high = static_cast<long>(band.second);
        return o;
    }

    size_t read_points(size_t at, bool segments)
    {
        const auto& lines = src_.lines();
        const Line& head = lines[at];
        const Fields f(src_, head, 2);
        Object o = header(head, f, true);
        const std::string& frame = f.get(src_, "frame");
        size_t i = at + 1;
        for (; i < lines.size() && lines[i].tokens[0] != "end"; ++i) {
            const Line& l = lines[i];
            std::vector<double> v;
            for (const std::string& t : l.tokens) v.push_back(src_.number(l.number, t, "coordinate"));
            if (segments) {
                if (v.size() != 6) src_.fail(l.number, "a segment is x1 y1 z1 x2 y2 z2");
                o.pts.push_back(point(frame, l.number, v[0], v[1], v[2]));
                o.pts.push_back(point(frame, l.number, v[3], v[4], v[5]));
            } else {
                if (v.size() != 2 && v.size() != 3) src_.fail(l.number, "a point is x y or x y z");
                o.pts.push_back(point(frame, l.number, v[0], v[1], v.size() == 3 ? v[2] : 0.0));
            }
        }
        if (i == lines.size()) src_.fail(head.number, o.name + " has no end");
        site_.objects.push_back(o);
        return i;
    }

    void read_box(const Line& l)
    {
        const Fields f(src_, l, 2);
        const Object base = header(l, f, false);
        const std::string& frame = f.get(src_, "frame");
        const auto [x0, x1] = f.pair(src_, "x");
        const auto [y0, y1] = f.pair(src_, "y");
        const double height = src_.number(l.number, f.get(src_, "height"), "height");
        if (!(x1 > x0) || !(y1 > y0) || !(height > 0.0)) src_.fail(l.number, "a box needs x0 < x1, y0 < y1, height > 0");
        const double fx[4] = {x0, x1, x1, x0}, fy[4] = {y0, y0, y1, y1};
        P3 ground[4], top[4];
        for (int c = 0; c < 4; ++c) {
            ground[c] = point(frame, l.number, fx[c], fy[c], 0.0);
            top[c] = point(frame, l.number, fx[c], fy[c], -height);
        }
        P3 centre{};
        for (const P3& p : ground) centre = {centre.n + p.n / 4, centre.e + p.e / 4, 0.0};
        const double h = site_.heading * DEG;
        const P3 eye{APPROACH_X * std::cos(h) - APPROACH_Y * std::sin(h), APPROACH_X * std::sin(h) + APPROACH_Y * std::cos(h),
                     0.0};
        static const char* side[4] = {"_wall1", "_wall2", "_wall3", "_wall4"};
        for (int c = 0; c < 4; ++c) {
            Object w = base;
            w.name = base.name + side[c];
            w.type = 0;
            const P3& a = ground[c];
            const P3& b = ground[(c + 1) % 4];
            w.pts = {a, b, top[(c + 1) % 4], top[c]};
            const P3 mid{(a.n + b.n) / 2, (a.e + b.e) / 2, 0.0};
            const P3 outward = mid - centre;
            w.key = base.key + (dot(outward, eye - mid) > 0.0 ? 1 : 2);
            site_.objects.push_back(w);
        }
        Object roof = base;
        roof.name = base.name + "_roof";
        roof.type = 0;
        roof.pts = {top[0], top[1], top[2], top[3]};
        roof.low = std::max<long>(base.low, static_cast<long>(std::ceil(height)) + 1);
        site_.objects.push_back(roof);
    }

    const Job& job_;
    const Source& src_;
    Site site_;
};

// ---- checks -------------------------------------------------------------------------

bool polygon_type(int t) { return t == 0 || t == 100; }

void check_object(const Source& src, const Object& o)
{
    const std::string at = o.name + " ";
    const int n = static_cast<int>(o.pts.size());
    if (o.type != 0 && o.type != 2 && o.type != 100 && o.type != 102)
        src.fail(o.line, at + "has type " + std::to_string(o.type) + " (0, 2, 100 or 102)");
    if (o.colour < 0 || o.colour > 15) src.fail(o.line, at + "colour " + std::to_string(o.colour) + " (0 to 15)");
    if (o.outline != -1 && (o.outline < 0 || o.outline > 15))
        src.fail(o.line, at + "outline " + std::to_string(o.outline) + " (0 to 15)");
    if (o.fill < 0 || o.fill > 4) src.fail(o.line, at + "fill " + std::to_string(o.fill) + " (0 to 4)");
    if (o.key < -32768 || o.key > 32767) src.fail(o.line, at + "key beyond 16 bits");
    if (o.low > o.high) src.fail(o.line, at + "band lowest above highest");
    if (!polygon_type(o.type)) {
        if (n < 2 || n > SEGMENTS_MAX || n % 2 != 0)
            src.fail(o.line, at + "has " + std::to_string(n) + " segment points (an even 2 to " +
                                 std::to_string(SEGMENTS_MAX) + ")");
        return;
    }
    if (n < 3 || n > POLYGON_MAX)
        src.fail(o.line, at + "has " + std::to_string(n) + " vertices (3 to " + std::to_string(POLYGON_MAX) + ")");
    // Convex and flat: the clipper adds at most one vertex a plane only then.
    P3 normal{};
    for (int i = 0; i < n; ++i) {
        const P3& a = o.pts[size_t(i)];
        const P3& b = o.pts[size_t((i + 1) % n)];
        normal = {normal.n + (a.e - b.e) * (a.d + b.d), normal.e + (a.d - b.d) * (a.n + b.n),
                  normal.d + (a.n - b.n) * (a.e + b.e)};
    }
    const double len = std::sqrt(dot(normal, normal));
    if (!(len > 0.0)) src.fail(o.line, at + "has no area");
    const P3 unit{normal.n / len, normal.e / len, normal.d / len};
    for (int i = 0; i < n; ++i) {
        const P3& a = o.pts[size_t(i)];
        const P3& b = o.pts[size_t((i + 1) % n)];
        const P3& c = o.pts[size_t((i + 2) % n)];
        if (dot(cross(b - a, c - b), unit) < -1e-6 * len)
            src.fail(o.line, at + "is not convex at its vertex " + std::to_string((i + 1) % n + 1));
        if (std::fabs(dot(a - o.pts[0], unit)) > FLATNESS_FT)
            src.fail(o.line, at + "is not flat: vertex " + std::to_string(i + 1) + " lies off its plane");
    }
}

// ---- writing a scene file -------------------------------------------------------------

struct SceneFile {
    std::vector<int32_t> points; // 3 per point
    std::vector<int16_t> index;
    std::vector<int16_t> first, type, nvert, colour, key, fill;
    std::vector<int32_t> band; // lowest, highest per object
    std::vector<std::pair<int16_t, int16_t>> scales;
};

int32_t in_units(double ft, int scale)
{
    return static_cast<int32_t>(std::lround(scale == 1 ? ft / 8.0 : ft));
}

SceneFile assemble(const Source& src, const std::vector<const Object*>& objects, const std::string& name,
                   const Built& built)
{
    SceneFile f;
    for (const Object* o : objects) {
        const auto k = static_cast<int16_t>(f.first.size() + 1);
        f.first.push_back(static_cast<int16_t>(f.index.size() + 1));
        for (const P3& p : o->pts) {
            for (double c : {p.n, p.e, p.d}) {
                const int32_t v = in_units(c, o->scale);
                if (v > COORDINATE_LIMIT || v < -COORDINATE_LIMIT) src.fail(o->line, o->name + " reaches too far");
                f.points.push_back(v);
            }
            f.index.push_back(static_cast<int16_t>(f.points.size() / 3));
        }
        f.type.push_back(static_cast<int16_t>(o->type));
        f.nvert.push_back(static_cast<int16_t>(o->pts.size()));
        f.colour.push_back(static_cast<int16_t>(o->colour | (o->outline >= 0 ? (o->outline + 16) << 8 : 0)));
        f.key.push_back(static_cast<int16_t>(o->key));
        f.band.push_back(static_cast<int32_t>(o->low));
        f.band.push_back(static_cast<int32_t>(o->high));
        f.fill.push_back(static_cast<int16_t>(o->fill));
        if (o->scale != 0) f.scales.emplace_back(k, static_cast<int16_t>(o->scale));
    }
    f.index.push_back(0); // the built objects' first entry
    const int nobj = static_cast<int>(f.first.size());
    const int npts = static_cast<int>(f.points.size() / 3);
    const int nidx = static_cast<int>(f.index.size());
    if (nobj > ROOM_OBJECTS - built.objects)
        src.fail(name + ": " + std::to_string(nobj) + " objects, more than the " +
                 std::to_string(ROOM_OBJECTS - built.objects) + " the scene leaves to its file");
    if (npts > ROOM_POINTS - built.points)
        src.fail(name + ": " + std::to_string(npts) + " points, more than the " +
                 std::to_string(ROOM_POINTS - built.points) + " the scene leaves to its file");
    if (nidx > ROOM_ENTRIES - built.entries + 1)
        src.fail(name + ": " + std::to_string(nidx) + " index entries, more than the " +
                 std::to_string(ROOM_ENTRIES - built.entries + 1) + " the scene leaves to its file");
    return f;
}

template <class T>
void items(std::string& out, const std::vector<T>& v, size_t per_line)
{
    for (size_t i = 0; i < v.size(); ++i) {
        out += std::to_string(v[i]);
        out += (i + 1) % per_line == 0 || i + 1 == v.size() ? "\r\n" : ", ";
    }
}

std::string scene_text(const SceneFile& f)
{
    std::string out;
    out += std::to_string(f.first.size()) + ", " + std::to_string(2 * f.scales.size()) + ", 0, " +
           std::to_string(f.points.size() / 3) + ", " + std::to_string(f.index.size()) + "\r\n";
    items(out, f.points, 3);
    items(out, f.index, 10);
    items(out, f.first, 10);
    items(out, f.type, 10);
    items(out, f.nvert, 10);
    items(out, f.colour, 10);
    items(out, f.key, 10);
    items(out, f.band, 2);
    items(out, f.fill, 10);
    std::vector<int16_t> pairs;
    for (const auto& [k, c] : f.scales) {
        pairs.push_back(k);
        pairs.push_back(c);
    }
    items(out, pairs, 2);
    return out;
}

// The numbers of a scene file, read as the scene reads items.
std::vector<long> text_items(const std::string& text)
{
    std::vector<long> v;
    std::string item;
    for (char c : text + ",") {
        if (c == ',' || c == '\r' || c == '\n' || c == ' ') {
            if (!item.empty()) v.push_back(std::stol(item));
            item.clear();
        } else {
            item += c;
        }
    }
    return v;
}

void check_round_trip(const std::string& name, const SceneFile& f, const std::string& text)
{
    std::vector<long> want = {long(f.first.size()), long(2 * f.scales.size()), 0, long(f.points.size() / 3),
                              long(f.index.size())};
    auto add = [&](const auto& v) { want.insert(want.end(), v.begin(), v.end()); };
    add(f.points);
    add(f.index);
    add(f.first);
    add(f.type);
    add(f.nvert);
    add(f.colour);
    add(f.key);
    add(f.band);
    add(f.fill);
    for (const auto& [k, c] : f.scales) {
        want.push_back(k);
        want.push_back(c);
    }
    if (text_items(text) != want) throw Failure(name + ": the text does not read back as its items");
}

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The runway ends that the installed reset points start from.
std::set<std::string> reset_point_ends(const Job& job)
{
    const auto lib = read_installed(job, "rwy_lib.dat");
    const auto resets = read_installed(job, "ResetPts.DAT");
    std::set<std::string> ends;
    for (size_t r = 0; r + RESET_RECORD_BYTES <= resets.size(); r += RESET_RECORD_BYTES) {
        const std::span<const uint8_t> rec(resets.data() + r, RESET_RECORD_BYTES);
        if (dos::get_f32(rec, 35) == 0.0f && dos::get_f32(rec, 39) == 0.0f && dos::get_f32(rec, 43) == 0.0f) continue;
        const int site = dos::get_i16(rec, 59);
        const int end = dos::get_i16(rec, 61);
        if (site < 1 || size_t(site) * RUNWAY_RECORD_BYTES > lib.size())
            throw Failure("ResetPts.DAT: record " + std::to_string(r / RESET_RECORD_BYTES + 1) + " names runway site " +
                          std::to_string(site) + ", not in rwy_lib.dat");
        const std::span<const uint8_t> site_rec(lib.data() + size_t(site - 1) * RUNWAY_RECORD_BYTES, RUNWAY_RECORD_BYTES);
        ends.insert(dos::get_str(site_rec, END_LAYOUT[end == 1 ? 0 : 1].name, 5));
    }
    return ends;
}

void write_scene_files(Job& job)
{
    const Source src(job, "site/scene/ksc33.txt");
    Site site = SiteReader(job, src).read();
    for (Object& o : site.objects) {
        check_object(src, o);
        double reach = 0.0;
        for (const P3& p : o.pts) reach = std::max({reach, std::fabs(p.n), std::fabs(p.e), std::fabs(p.d)});
        o.scale = reach > EIGHT_FOOT_BEYOND ? 1 : 0;
    }
    std::map<std::string, std::string> texts; // suffix -> text
    for (const bool hi : {true, false}) {
        std::vector<const Object*> chosen;
        for (const Object& o : site.objects)
            if (hi ? o.hi : o.lo) chosen.push_back(&o);
        const std::string name = site.reference + (hi ? "HI.DAT" : "LO.DAT");
        const SceneFile f = assemble(src, chosen, name, hi ? NIGHT_BUILT : DAY_BUILT);
        const std::string text = scene_text(f);
        check_round_trip(name, f, text);
        write_output(job, name, bytes_of(text));
        texts[hi ? "HI.DAT" : "LO.DAT"] = text;
    }
    for (std::string end : reset_point_ends(job)) {
        if (end == site.reference) continue;
        for (const auto& [suffix, text] : texts) write_output(job, end + suffix, bytes_of(text));
    }
}

// ---- the orbiter model ---------------------------------------------------------------

constexpr int ORBITER_FACES = 81;
constexpr int GEAR_FACES = 7;
constexpr int CHUTE_FACE = 23;
constexpr int SCREEN_POINTS = 410;
constexpr int CHUTE_POINTS = 11;

struct Face {
    std::string name;
    std::string part; // filled faces only
    int line = 0;
    int priority = 0, colour = 0, type = 0;
    double out[3] = {0, 0, 0};
    std::vector<std::array<double, 3>> v; // ft, body axes
};

struct Model {
    double scale = 0; // model units per ft
    std::vector<SurfacePart> parts;
    std::vector<Face> faces;
    std::vector<std::array<double, 2>> chute; // model units
};

Model read_model(const Source& src)
{
    Model m;
    const auto& lines = src.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const std::string& word = l.tokens[0];
        if (word == "scale") {
            if (l.tokens.size() != 2) src.fail(l.number, "scale UNITS_PER_FT");
            m.scale = src.number(l.number, l.tokens[1], "scale");
        } else if (word == "part") {
            if (l.tokens.size() != 3 || (l.tokens[2] != "closed" && l.tokens[2] != "open"))
                src.fail(l.number, "part NAME closed|open");
            m.parts.push_back({l.tokens[1], l.tokens[2] == "open"});
        } else if (word == "face") {
            if (l.tokens.size() < 2) src.fail(l.number, "face NAME key=value...");
            const Fields f(src, l, 2);
            Face face;
            face.name = l.tokens[1];
            face.line = l.number;
            face.priority = static_cast<int>(src.integer(l.number, f.get(src, "priority"), "priority"));
            face.colour = static_cast<int>(src.integer(l.number, f.get(src, "colour"), "colour"));
            face.type = static_cast<int>(src.integer(l.number, f.get(src, "type"), "type"));
            // Filled faces belong to a part; line marks to none.
            if (face.type != 0) face.part = f.get(src, "part");
            else if (f.has("part")) src.fail(l.number, face.name + ": a line mark belongs to no part");
            const std::string& out = f.get(src, "out");
            std::istringstream parts(out);
            std::string part;
            for (int c = 0; c < 3; ++c) {
                if (!std::getline(parts, part, ',')) src.fail(l.number, "out=X,Y,Z");
                face.out[c] = src.number(l.number, part, "out");
            }
            for (++i; i < lines.size() && lines[i].tokens[0] != "end"; ++i) {
                const Line& p = lines[i];
                if (p.tokens.size() != 3) src.fail(p.number, "a vertex is x y z (ft)");
                face.v.push_back({src.number(p.number, p.tokens[0], "x"), src.number(p.number, p.tokens[1], "y"),
                                  src.number(p.number, p.tokens[2], "z")});
            }
            if (i == lines.size()) src.fail(l.number, face.name + " has no end");
            m.faces.push_back(face);
        } else if (word == "chute") {
            for (++i; i < lines.size() && lines[i].tokens[0] != "end"; ++i) {
                const Line& p = lines[i];
                if (p.tokens.size() != 2) src.fail(p.number, "a chute point is x y (model units)");
                m.chute.push_back({src.number(p.number, p.tokens[0], "x"), src.number(p.number, p.tokens[1], "y")});
            }
            if (i == lines.size()) src.fail(l.number, "the chute has no end");
        } else {
            src.fail(l.number, "unknown directive \"" + word + "\"");
        }
    }
    return m;
}

void put_i32(std::vector<uint8_t>& out, int32_t v) { put_u32(out, static_cast<uint32_t>(v)); }
void put_i16(std::vector<uint8_t>& out, int v) { put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(v))); }

void write_model(Job& job)
{
    const Source src(job, "models/orbiter.txt");
    const Model m = read_model(src);
    if (!(m.scale > 0.0)) src.fail("no scale given");
    if (m.faces.size() != ORBITER_FACES)
        src.fail(std::to_string(m.faces.size()) + " faces; the model has " + std::to_string(ORBITER_FACES));
    if (m.chute.size() != CHUTE_POINTS)
        src.fail(std::to_string(m.chute.size()) + " chute points; the outline has " + std::to_string(CHUTE_POINTS));

    std::vector<uint8_t> verts, normals, prio, colours, nverts, vrefs, types;
    int values = 0, points = 0;
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const Face& face = m.faces[f];
        const int n = static_cast<int>(face.v.size());
        const std::string at = "face " + std::to_string(f + 1) + " (" + face.name + ") ";
        if (face.type != 0 && (face.type < 100 || face.type > 104))
            src.fail(face.line, at + "type " + std::to_string(face.type) + " (0, or 100 to 104)");
        if (n < 2 || n > 5 || (face.type != 0 && n < 3)) src.fail(face.line, at + "has " + std::to_string(n) + " vertices");
        if (face.colour < 0 || face.colour > 15) src.fail(face.line, at + "colour (0 to 15)");
        if (f + 1 == CHUTE_FACE && n < 5) src.fail(face.line, at + "anchors the chute at its fifth vertex");
        // The outward normal: Newell's for polygons, turned to agree with the
        // face's outward hint; the hint itself for lines.
        double nx = 0, ny = 0, nz = 0;
        if (n >= 3) {
            for (int i = 0; i < n; ++i) {
                const auto& a = face.v[size_t(i)];
                const auto& b = face.v[size_t((i + 1) % n)];
                nx += (a[1] - b[1]) * (a[2] + b[2]);
                ny += (a[2] - b[2]) * (a[0] + b[0]);
                nz += (a[0] - b[0]) * (a[1] + b[1]);
            }
        }
        if (nx * face.out[0] + ny * face.out[1] + nz * face.out[2] < 0) nx = -nx, ny = -ny, nz = -nz;
        if (std::sqrt(nx * nx + ny * ny + nz * nz) < 1e-9) nx = face.out[0], ny = face.out[1], nz = face.out[2];
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (!(len > 0.0)) src.fail(face.line, at + "has no normal (give out=)");
        for (double c : {nx, ny, nz}) put_i32(normals, static_cast<int32_t>(std::lround(1000.0 * c / len)));
        put_i16(vrefs, values + 1);
        for (const auto& v : face.v)
            for (double c : v) {
                put_i32(verts, static_cast<int32_t>(std::lround(c * m.scale)));
                ++values;
            }
        put_i16(prio, face.priority);
        put_i16(colours, face.colour);
        put_i16(nverts, n);
        put_i16(types, face.type);
        points += n + (face.type != 0 ? 1 : 0);
    }
    if (values > 15 * ORBITER_FACES)
        src.fail(std::to_string(values) + " vertex values, more than the " + std::to_string(15 * ORBITER_FACES) +
                 " the model's array holds");
    if (points > SCREEN_POINTS)
        src.fail("the faces take " + std::to_string(points) + " screen points, more than the " +
                 std::to_string(SCREEN_POINTS) + " there is room for");
    (void)GEAR_FACES;

    // No gaps between the faces (model_surfaces.h), on the points as written.
    std::vector<SurfaceFace> surfaces;
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const Face& face = m.faces[f];
        if (face.type == 0) continue;
        SurfaceFace s;
        s.number = int(f) + 1;
        s.name = face.name;
        s.part = face.part;
        s.outward = {face.out[0], face.out[1], face.out[2]};
        for (const auto& v : face.v)
            s.points.push_back({std::lround(v[0] * m.scale), std::lround(v[1] * m.scale), std::lround(v[2] * m.scale)});
        surfaces.push_back(s);
    }
    if (const std::string fault = surface_fault(m.parts, surfaces, m.scale); !fault.empty()) src.fail(fault);
    std::vector<uint8_t> chute;
    for (const auto& p : m.chute)
        for (double c : p) put_i32(chute, static_cast<int32_t>(std::lround(c)));

    const std::pair<const char*, const std::vector<uint8_t>*> files[] = {
        {"$ORBVER&.DAT", &verts}, {"$ORBNOR&.DAT", &normals}, {"$ORBPRIO.DAT", &prio}, {"$ORBCOLR.DAT", &colours},
        {"$ORBNVRT.DAT", &nverts}, {"$ORBVREF.DAT", &vrefs},  {"$ORBAOL.DAT", &types},  {"PARACHU&.DAT", &chute}};
    for (const auto& [name, bytes] : files) write_output(job, name, memory_image(name, *bytes));
}

} // namespace

void write_scene(Job& job)
{
    write_scene_files(job);
    write_model(job);
}

} // namespace mkdata
