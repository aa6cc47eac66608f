// The scene file, the object store, the bounding spheres, the first frame's
// set-up and the level-of-detail events.
#include "display/scene_file.h"

#include <cmath>
#include <string>
#include <vector>

#include "display/night_scene.h"
#include "display/poly_fill.h"
#include "display/poly_list.h"
#include "display/runway_markings.h"
#include "core/scene_records.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/program.h"

// Loads a scene file into the shared geometry and object tables, refuses one that breaks their
// limits, and lets built objects be appended behind its contents. SCENE_SETUP runs this once on
// the first frame: the file comes first because it sets the counters that ADD_VERTEX and
// reserve_group continue from, and the bounding spheres come last because they are computed from
// finished vertices. After that, scene_level_of_detail runs each frame and scene_runway_shift runs
// when the runway has changed. Both refresh spheres after they move geometry, since VISUAL2 culls
// with the spheres before it transforms points.
SceneObjects OBJECT_TABLES;
SceneDetail SCENE_DETAIL_STATE;
SkyBands SKY_BANDS;
// Distance to the horizon in ft, zero until build_sky_bands computes it.
float HORIZON_DIST = 0.0f;

namespace {

// Short aliases for the shared tables; writing through them changes what VISUAL2 draws.
SceneGeometry& G = SCENE_GEOMETRY;
SceneObjects& O = OBJECT_TABLES;

std::string num(long v) { return std::to_string(v); }

// Does not return, so the code after a failed check can rely on the condition having held.
[[noreturn]] void refuse(const std::string& file, const std::string& what)
{
    program::runtime_error(file + ": " + what);
}

bool is_polygon(int16_t type) { return type == OBJ_POLYGON_DAY || type == OBJ_POLYGON; }
// The accepted types are the ones object_pass has a case for, so a bad type stops the load here
// instead of raising "Object Type Error" in the middle of a daylight frame.
bool is_known_type(int16_t type)
{
    return type == OBJ_POLYGON_DAY || type == OBJ_CASE1 || type == OBJ_LINES || type == OBJ_STRIP ||
           type == OBJ_APPROACH || type == OBJ_POLYGON || type == OBJ_LINES_DAY;
}

// The checks of one object's table entries and vertex range against the file's
// own counts. entries: nIdx; the last entry belongs to the built objects.
void check_object(const std::string& file, int k, int entries)
{
    const std::string obj = "object " + num(k);
    const int16_t type = O.OBJ_TYPE(k);
    const int16_t n = O.OBJ_NVERT(k);
    const int16_t first = G.OBJ_FIRST(k);
    if (!is_known_type(type)) refuse(file, obj + " has type " + num(type) + " (0, 1, 2, 3, 9, 100 or 102)");
    if (n < 0) refuse(file, obj + " has " + num(n) + " vertices");
    // Vertex limits depend on the type: a polygon needs at least 3 vertices, while line and strip
    // objects need 2. With the type already known, an object of zero vertices cannot pass.
    if (is_polygon(type) && (n < 3 || n > POLYGON_MAX_VERTICES))
        refuse(file, obj + " is a polygon of " + num(n) + " vertices (3 to " + num(POLYGON_MAX_VERTICES) + ")");
    if ((type == OBJ_LINES || type == OBJ_LINES_DAY || type == OBJ_APPROACH || type == OBJ_CASE1) &&
        (n < 2 || n > SEGMENTS_MAX_POINTS))
        refuse(file, obj + " has " + num(n) + " points (2 to " + num(SEGMENTS_MAX_POINTS) + ")");
    if (type == OBJ_STRIP && (n < 2 || n > STRIP_MAX_POINTS))
        refuse(file, obj + " is a strip of " + num(n) + " points (2 to " + num(STRIP_MAX_POINTS) + ")");
    // The sum is done in int, so large 16-bit values from the file cannot wrap round and slip past
    // the limit.
    if (first < 1 || first + n - 1 > entries - 1)
        refuse(file, obj + " uses index entries " + num(first) + " to " + num(first + n - 1) +
                         ", outside 1 to " + num(entries - 1) + " (the last entry is left to the built objects)");
    const int16_t colour = O.OBJ_COLOR(k);
    // The word packs two colours. For example 5894 is 23 x 256 + 6: low byte 6 and high byte 23
    // both pass. A plain 6 has high byte 0 and passes too.
    const int low = colour & 0xFF, high = (colour >> 8) & 0xFF;
    if (colour < 0 || low > 15 || (high != 0 && (high < 16 || high > 31)))
        refuse(file, obj + " has colour word " + num(colour) +
                         " (colour 0 to 15, outline 0 or colour + 16 in the high byte)");
    if (O.OBJ_FILL(k) < 0 || O.OBJ_FILL(k) > 4) refuse(file, obj + " has fill " + num(O.OBJ_FILL(k)) + " (0 to 4)");
    // Each object owns two neighbouring entries, lowest then highest: object 3 uses entries 5 and
    // 6.
    if (O.OBJ_ALT_BAND(2 * k - 1) > O.OBJ_ALT_BAND(2 * k))
        refuse(file, obj + " has its lowest altitude " + num(O.OBJ_ALT_BAND(2 * k - 1)) + " above its highest " +
                         num(O.OBJ_ALT_BAND(2 * k)));
}

} // namespace

void read_scene_file(const std::string& dos_name, int16_t detail)
{
    // The room for built objects is set aside before the file is read, so an oversized file is
    // refused at its header and not later, halfway through building.
    const BuiltNeeds built = built_needs(detail);
    dos::TextInput in(dos_name);
    const int16_t nobj = in.input_int16();
    const int16_t nscale = in.input_int16();
    (void)in.input_single();
    const int16_t npts = in.input_int16();
    const int16_t nidx = in.input_int16();

    const int max_objects = SCENE_OBJECTS - built.objects;
    const int max_points = SCENE_POINT_ROOM - built.points;
    // The extra 1 is there because built vertices start by overwriting the file's last index
    // entry. With E built entries and a file of ROOM - E + 1, they fill ROOM - E + 1 up to ROOM
    // exactly.
    const int max_entries = SCENE_INDEX_ROOM - built.entries + 1;
    const std::string mode = detail == -1 ? "at night" : "by day";
    if (nobj < 1 || nobj > max_objects)
        refuse(dos_name, num(nobj) + " objects: the scene keeps room for " + num(built.objects) +
                             " built objects " + mode + ", so a scene file holds 1 to " + num(max_objects));
    if (npts < 4 || npts > max_points)
        refuse(dos_name, num(npts) + " points: the scene keeps room for " + num(built.points) +
                             " built points " + mode + ", so a scene file holds 4 to " + num(max_points));
    if (nidx < 5 || nidx > max_entries)
        refuse(dos_name, num(nidx) + " index entries: the built objects write " + num(built.entries) +
                             " from the file's last one on " + mode + ", so a scene file holds 5 to " +
                             num(max_entries));
    if (nscale < 0 || nscale > 2 * SCENE_OBJECTS)
        refuse(dos_name, "scale list of " + num(nscale) + " items (0 to " + num(2 * SCENE_OBJECTS) + ")");

    // Coordinates come as x, y, z for each point; (i + 2) / 3 turns the running number back into a
    // point number, so i = 4 is reported as point 2.
    for (int i = 1; i <= 3 * npts; ++i) {
        const int32_t v = in.input_int32();
        if (v > SCENE_COORDINATE_LIMIT || v < -SCENE_COORDINATE_LIMIT)
            refuse(dos_name, "point " + num((i + 2) / 3) + " has coordinate " + num(v) + ", beyond +-" +
                                 num(SCENE_COORDINATE_LIMIT));
        G.SCENE_POINTS(i) = v;
    }
    for (int i = 1; i <= nidx; ++i) G.SCENE_INDEX(i) = in.input_int16();
    // The object tables are stored column by column: one property for all objects, then the next.
    // The order of these loops is the file format.
    for (int k = 1; k <= nobj; ++k) G.OBJ_FIRST(k) = in.input_int16();
    for (int k = 1; k <= nobj; ++k) O.OBJ_TYPE(k) = in.input_int16();
    for (int k = 1; k <= nobj; ++k) O.OBJ_NVERT(k) = in.input_int16();
    for (int k = 1; k <= nobj; ++k) O.OBJ_COLOR(k) = in.input_int16();
    for (int k = 1; k <= nobj; ++k) O.OBJ_SORTKEY(k) = in.input_int16();
    for (int k = 1; k <= nobj; ++k) {
        O.OBJ_ALT_BAND(2 * k - 1) = in.input_int32();
        O.OBJ_ALT_BAND(2 * k) = in.input_int32();
    }
    for (int k = 1; k <= nobj; ++k) O.OBJ_FILL(k) = in.input_int16();

    // Every object starts in feet; the list names the others.
    for (int k = 0; k <= SCENE_OBJECTS; ++k) SETCENTERSF(static_cast<int16_t>(k), 0);
    // Codes are collected here and handed to SETCENTERSF only after every check has passed. An
    // unlisted object keeps code 0, and a later pair for the same object replaces the earlier one.
    std::vector<int16_t> code(static_cast<size_t>(nobj) + 1, 0);
    // nscale counts single numbers, not pairs, and an odd count is rounded up: 3 items are read as
    // 2 pairs.
    for (int p = 1; p <= (nscale + 1) / 2; ++p) {
        const int16_t object = in.input_int16();
        const int16_t c = in.input_int16();
        if (object < 1 || object > nobj)
            refuse(dos_name, "scale pair " + num(p) + " names object " + num(object) + " (1 to " + num(nobj) + ")");
        if (c < 0 || c > 2)
            refuse(dos_name, "scale pair " + num(p) + " gives object " + num(object) + " scale code " + num(c) +
                                 " (0, 1 or 2)");
        code[static_cast<size_t>(object)] = c;
    }
    in.close();

    // Objects and the points they use.
    std::vector<int> owner(static_cast<size_t>(npts) + 1, 0);
    for (int k = 1; k <= nobj; ++k) {
        // Must come before the vertex loop, which relies on the object's index range lying inside
        // the table.
        check_object(dos_name, k, nidx);
        for (int j = 0; j < O.OBJ_NVERT(k); ++j) {
            const int16_t v = G.SCENE_INDEX(G.OBJ_FIRST(k) + j);
            if (v < 1 || v > npts)
                refuse(dos_name, "object " + num(k) + " names point " + num(v) + " (1 to " + num(npts) + ")");
            // Remembers the first object to use each point. Comparing later users with that one is
            // enough, since all accepted users then share its code.
            int& first_owner = owner[static_cast<size_t>(v)];
            if (first_owner == 0) {
                first_owner = k;
            } else if (code[static_cast<size_t>(first_owner)] != code[static_cast<size_t>(k)]) {
                refuse(dos_name, "point " + num(v) + " is shared by objects " + num(first_owner) + " and " + num(k) +
                                     " of different scale codes");
            }
            if (v <= 4 && k != 1)
                refuse(dos_name, "object " + num(k) + " uses point " + num(v) +
                                     ", one of the runway surface's points 1 to 4");
        }
    }
    // Object 1 is the runway surface over points 1 to 4, which the scene
    // replaces.
    if (!is_polygon(O.OBJ_TYPE(1)) || O.OBJ_NVERT(1) != 4)
        refuse(dos_name, "object 1 must be the runway surface, a polygon of 4 vertices");
    // One bit for each point number already met. Any order is accepted: 2, 1, 4, 3 sets bits 2, 1,
    // 4 and 3, while a second 2 finds its bit set and is refused.
    int seen = 0;
    for (int j = 0; j < 4; ++j) {
        const int16_t v = G.SCENE_INDEX(G.OBJ_FIRST(1) + j);
        if (v < 1 || v > 4 || (seen & (1 << v)))
            refuse(dos_name, "object 1 must use points 1 to 4 once each");
        seen |= 1 << v;
    }

    for (int k = 1; k <= nobj; ++k) SETCENTERSF(static_cast<int16_t>(k), code[static_cast<size_t>(k)]);
    G.SCENE_OBJ_COUNT = nobj;
    O.POINT_COUNT = npts;
    // The cursor is left on the file's last entry, not behind it, so the first built vertex
    // replaces that entry. This is why check_object keeps file objects away from it.
    O.INDEX_CURSOR = nidx;
}

// Appends a point and an index entry naming it, so the vertices of an object must be added one
// after another. Coordinates are stored in sixteenths: 100.5 becomes 1608. INDEX_CURSOR is the
// next free entry, whereas POINT_COUNT is the last point in use.
void ADD_VERTEX(float x, float y, float z)
{
    if (O.POINT_COUNT >= SCENE_POINT_ROOM || O.INDEX_CURSOR < 1 || O.INDEX_CURSOR > SCENE_INDEX_ROOM)
        program::runtime_error("scene: no room for a built vertex (" + num(SCENE_POINT_ROOM) + " points, " +
                               num(SCENE_INDEX_ROOM) + " index entries)");
    const int p = O.POINT_COUNT + 1;
    G.SCENE_POINTS(3 * p - 2) = basic::CLNG(16.0 * x);
    G.SCENE_POINTS(3 * p - 1) = basic::CLNG(16.0 * y);
    G.SCENE_POINTS(3 * p) = basic::CLNG(16.0 * z);
    G.SCENE_INDEX(O.INDEX_CURSOR) = static_cast<int16_t>(p);
    O.INDEX_CURSOR = static_cast<int16_t>(O.INDEX_CURSOR + 1);
    O.POINT_COUNT = static_cast<int16_t>(p);
}

// Claims n consecutive object numbers and returns the first: with 40 objects in use, a group of 25
// gets 41 to 65. Only the first object receives its index start and scale code here; the others
// need begin_built_object before their vertices are added.
int16_t reserve_group(int16_t n)
{
    const int first = G.SCENE_OBJ_COUNT + 1;
    if (G.SCENE_OBJ_COUNT + n > SCENE_OBJECTS)
        program::runtime_error("scene: no room for " + num(n) + " built objects after " + num(G.SCENE_OBJ_COUNT) +
                               " (" + num(SCENE_OBJECTS) + " objects)");
    G.OBJ_FIRST(first) = O.INDEX_CURSOR;
    SETCENTERSF(static_cast<int16_t>(first), 2);
    G.SCENE_OBJ_COUNT = static_cast<int16_t>(G.SCENE_OBJ_COUNT + n);
    return static_cast<int16_t>(first);
}

// Call before the object's first ADD_VERTEX, because it records the current cursor as the start of
// the vertex range. Scale code 2 goes with the sixteenths that ADD_VERTEX stores.
void begin_built_object(int16_t k)
{
    G.OBJ_FIRST(k) = O.INDEX_CURSOR;
    SETCENTERSF(k, 2);
}

// Fills in the drawing properties but neither the index start nor the sphere. nvert must agree
// with the vertices added, since the range read for the object is OBJ_FIRST plus this count.
void set_built_object(int16_t k, int16_t type, int16_t nvert, int16_t colour, int16_t key, int32_t lowest,
                      int32_t highest)
{
    O.OBJ_TYPE(k) = type;
    O.OBJ_NVERT(k) = nvert;
    O.OBJ_COLOR(k) = colour;
    O.OBJ_SORTKEY(k) = key;
    O.OBJ_FILL(k) = 0;
    O.OBJ_ALT_BAND(2 * k - 1) = lowest;
    O.OBJ_ALT_BAND(2 * k) = highest;
}

// Moves an existing vertex, numbered from 0, without using up points or index entries. The point
// is found through the index, so every object sharing it moves too, and the sphere stays as it was
// until OBJECT_SPHERES runs.
void rewrite_vertex(int16_t k, int vertex, float x, float y, float z)
{
    const int p = G.SCENE_INDEX(G.OBJ_FIRST(k) + vertex);
    G.SCENE_POINTS(3 * p - 2) = basic::CLNG(16.0 * x);
    G.SCENE_POINTS(3 * p - 1) = basic::CLNG(16.0 * y);
    G.SCENE_POINTS(3 * p) = basic::CLNG(16.0 * z);
}

// Centres each sphere on the mean of the object's vertices and takes the farthest vertex, rounded,
// as the radius. A flat square with sides of 100 units gets its centre at 50, 50 and radius 71,
// from 70.71. Both ends of the range are included.
void OBJECT_SPHERES(int16_t first, int16_t last)
{
    for (int k = first; k <= last; ++k) {
        const int n = O.OBJ_NVERT(k);
        // An object without vertices gets a zero sphere, which also avoids dividing by zero below.
        if (n <= 0) {
            for (int c = 1; c <= 3; ++c) G.OBJ_SPHERE_CENTER(3 * k - 3 + c) = 0;
            G.OBJ_SPHERE_RADIUS(k) = 0;
            continue;
        }
        int32_t centre[3];
        for (int c = 1; c <= 3; ++c) {
            // Summed in 64 bits so that many large coordinates cannot overflow before the
            // division.
            int64_t sum = 0;
            for (int j = 0; j < n; ++j) sum += G.SCENE_POINTS(3 * G.SCENE_INDEX(G.OBJ_FIRST(k) + j) - 3 + c);
            centre[c - 1] = basic::CLNG(static_cast<double>(sum) / n);
            G.OBJ_SPHERE_CENTER(3 * k - 3 + c) = centre[c - 1];
        }
        int32_t radius = 0;
        for (int j = 0; j < n; ++j) {
            const int p = G.SCENE_INDEX(G.OBJ_FIRST(k) + j);
            float s = 0.0f;
            for (int c = 1; c <= 3; ++c) {
                // Squares are taken in float because an integer square would overflow: 60000
                // squared already exceeds 32 bits signed.
                const float d = static_cast<float>(G.SCENE_POINTS(3 * p - 3 + c)) - static_cast<float>(centre[c - 1]);
                s += d * d;
            }
            const float d = std::sqrt(s);
            if (d > static_cast<float>(radius)) radius = basic::CLNG(d);
        }
        G.OBJ_SPHERE_RADIUS(k) = radius;
    }
}

namespace {

// The sky band tables: angles of the bands' tilt and of their height.
constexpr float BAND_TILT[4] = {0.0f, 0.2617994f, 0.5235988f, 1.0471977f};
constexpr float BAND_HEIGHT[4] = {0.03490659f, 0.05235988f, 0.10471977f, 0.6981318f};

void build_sky_bands()
{
    // From 50 000 ft above a sphere of 20 925 741 ft.
    HORIZON_DIST = std::sqrt(2095074100000.0f);
    const float h = HORIZON_DIST;
    float u = 0.0f;
    // z points down, so band 1 starts about 0.017 h below the eye's level and ends about 0.052 h
    // above it, covering the horizon line.
    float w = h * std::tan(BAND_HEIGHT[0]) * 0.5f;
    auto corner = [](int band, int c, float x, float y, float z) {
        // Twelve numbers a band, three a corner: corner 3 of band 2 fills entries 19 to 21.
        const int at = 12 * (band - 1) + 3 * (c - 1);
        SKY_BANDS(at + 1) = basic::CLNG(x);
        SKY_BANDS(at + 2) = basic::CLNG(y);
        SKY_BANDS(at + 3) = basic::CLNG(z);
    };
    for (int b = 1; b <= SKY_BAND_COUNT; ++b) {
        const float s = 2.0f * h * std::tan(BAND_HEIGHT[b - 1]);
        // Corners 1 and 4 use the edge before w and u advance, 2 and 3 the edge after. Each band
        // therefore starts exactly where the last one ended, and the four corners run round the
        // outline. The last band leans far enough to pass overhead, ending near y = -0.59 h.
        corner(b, 1, -h, h - u, w);
        corner(b, 4, h, h - u, w);
        w = w - std::cos(BAND_TILT[b - 1]) * s;
        u = u + std::sin(BAND_TILT[b - 1]) * s;
        corner(b, 2, -h, h - u, w);
        corner(b, 3, h, h - u, w);
    }
    // The ground band, below the sky bands: from the runway plane's height H
    // ahead (inside the lowest sky band, which is drawn over it, so that no
    // crack opens between them) down to H below the runway plane H behind.
    // The scene gives the bands an eye straight above the reference point,
    // so the band reaches from there to straight below the eye. The scene's
    // own ground is drawn over it; where the scene has none in view (a site
    // far from the scene's objects) the band is the ground.
    corner(GROUND_BAND, 1, -h, h, 0.0f);
    corner(GROUND_BAND, 2, -h, -h, h);
    corner(GROUND_BAND, 3, h, -h, h);
    corner(GROUND_BAND, 4, h, h, 0.0f);
    // Comes after all corners so that sky and ground shrink by the same factor: 1 447 437 becomes
    // 45 232.
    for (int i = 1; i <= 12 * GROUND_BAND; ++i) SKY_BANDS(i) = basic::idiv(SKY_BANDS(i), 32);
}

} // namespace

void SCENE_SETUP(int16_t& scene_rebuild)
{
    basic::RANDOMIZE(basic::TIMER());
    SCENE_DETAIL_STATE = SceneDetail{};
    scene_rebuild = 0;
    build_sky_bands();

    read_scene_file(SCENE_OPTIONS.DATA_PATH + SCENE_OPTIONS.SCENE_FILE, SCENE_OPTIONS.SCENE_DETAIL);
    // Taken before anything is built, so it marks where the file's objects end and the built ones
    // begin.
    O.FILE_OBJ_COUNT = G.SCENE_OBJ_COUNT;

    RUNWAY_OBJECTS();
    PUT_RUNWAY_SURFACE();
    build_day_groups();

    if (SCENE_OPTIONS.SCENE_DETAIL == -1) {
        set_night_palette();
        // Only line objects from the file have their lower altitude limit changed; built groups
        // keep the limits they were given.
        for (int k = 1; k <= O.FILE_OBJ_COUNT; ++k)
            if (O.OBJ_TYPE(k) == OBJ_LINES) O.OBJ_ALT_BAND(2 * k - 1) = -100;
        APPROACHLIGHTS();
        XENONS();
        build_night_groups();
    }

    // Needs the final object count, so it follows both the day and the night groups.
    OBJECT_SPHERES(1, G.SCENE_OBJ_COUNT);

    POLY_LIST.POLY_COUNT = 0;
    MULTPOLY(POLY_LIST.POLY_VERTS, POLY_LIST.POLY_SIZES, POLY_LIST.POLY_COUNT, POLY_LIST.POLY_COLORS,
             POLY_LIST.DRAW_ORDER, POLY_LIST.DRAW_FIRST, POLY_LIST.POLY_TYPES);
}

// The two switches below latch: once on, they stay on until the detail state is reset, even if the
// eye climbs or moves back again.
void scene_level_of_detail(float x, float h, int16_t& scene_rebuild)
{
    SceneDetail& s = SCENE_DETAIL_STATE;
    if (h < 15000.0f && x > -9000.0f && s.HIRES_ON == 0) {
        s.HIRES_ON = 1;
        // Makes the rebuild block below run in this same call; the caller can also request it by
        // passing a non-zero flag.
        scene_rebuild = 1;
        SETHIRESATW(1);
    }
    if (h < 1000.0f && x > 100.0f && s.NEAR_RUNWAY == 0) {
        s.NEAR_RUNWAY = 1;
        RUNWAY_OBJECTS();
        PUT_RUNWAY_SURFACE();
        rebuild_skid_marks();
        // The range is inclusive, so this covers 25 objects.
        OBJECT_SPHERES(BUILT_GROUPS.CHEVRONS, static_cast<int16_t>(BUILT_GROUPS.CHEVRONS + 24));
    }
    if (scene_rebuild != 0) {
        RUNWAY_OBJECTS();
        PUT_RUNWAY_SURFACE();
        BUILD_NUMBERS();
        // No real step is negative, so these values force both the centre line and the distance
        // board to be redone below.
        s.CENTERLINE_STEP = -9999.0f;
        s.DISTANCE_STEP = -9999.0f;
        scene_rebuild = 0;
    }
    // Stays 0 before the runway reference or at 1000 ft and higher, which puts the markings back
    // at their first position.
    float d = 0.0f;
    if (x > 0.0f && h < 1000.0f) d = x > 13600.0f ? 13600.0f : x;
    // Rounds down to steps of 400 ft so the dashes are rebuilt only when a step is crossed: d =
    // 1000 gives 2.5, then 2, then 800.
    const float c = basic::INT(d * 0.0025f) * 400.0f;
    if (c != s.CENTERLINE_STEP) {
        float step = c;
        CENTERLINE_3D(step);
        s.CENTERLINE_STEP = c;
        place_dashes();
        OBJECT_SPHERES(BUILT_GROUPS.DASHES, static_cast<int16_t>(BUILT_GROUPS.DASHES + 7));
    }
    // Picks the next thousand ahead: d = 1500 gives 2.5, then 2, then 2000, and d = 0 gives 1000.
    const float m = basic::INT(d * 0.001f + 1.0f) * 1000.0f;
    if (m != s.DISTANCE_STEP) {
        float step = m;
        DIST_MARKER(step);
        s.DISTANCE_STEP = m;
        place_board();
        OBJECT_SPHERES(BUILT_GROUPS.BOARD, BUILT_GROUPS.BOARD);
    }
}

void scene_runway_shift()
{
    RunwayPlacement& r = RUNWAY_PLACEMENT;
    RESETROTATE();
    // Shifts the stored points first; the runway, numbers and groups are rewritten afterwards for
    // the new placement.
    CHANGERWYREF(O.OBJ_NVERT, G.OBJ_FIRST, G.SCENE_INDEX, G.SCENE_POINTS, G.SCENE_OBJ_COUNT, r.RUNWAY_SHIFT_N,
                 r.RUNWAY_SHIFT_E);
    RUNWAY_OBJECTS();
    PUT_RUNWAY_SURFACE();
    BUILD_NUMBERS();
    rewrite_day_groups();
    if (SCENE_OPTIONS.SCENE_DETAIL == -1) {
        APPROACHLIGHTS();
        XENONS();
        rewrite_night_groups();
    }
    OBJECT_SPHERES(1, G.SCENE_OBJ_COUNT);
    // Cleared last, so VISUAL2 does the shift once for each change.
    r.RUNWAY_CHANGED = 0;
}

void scene_store_program_start()
{
    OBJECT_TABLES = SceneObjects{};
    SCENE_DETAIL_STATE = SceneDetail{};
    SKY_BANDS.fill(0);
    HORIZON_DIST = 0.0f;
    // The geometry arrays keep their old contents; a count of zero means none of them is used
    // until the next set-up fills them.
    G.SCENE_OBJ_COUNT = 0;
    SETHIRESATW(0);
}
