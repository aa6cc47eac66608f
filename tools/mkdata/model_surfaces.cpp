// The surface rules of the orbiter model (see model_surfaces.h).
#include "tools/mkdata/model_surfaces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace mkdata {

namespace {

// Coordinates stay in model units, as in ModelPoint; feet appear only in messages.
struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 of(const ModelPoint& p) { return {double(p[0]), double(p[1]), double(p[2])}; }
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(const V3& a) { return std::sqrt(dot(a, a)); }

// Newell's normal of a loop (not unit).
V3 loop_normal(const std::vector<ModelPoint>& pts)
{
    // Summing over every edge gives a usable normal even when some vertices are collinear or
    // slightly off the plane. Its length is twice the area: the unit square (0,0), (1,0), (1,1),
    // (0,1) in the xy plane gives (0, 0, 2), pointing to the side from which the loop runs
    // anticlockwise.
    V3 n;
    const size_t k = pts.size();
    for (size_t i = 0; i < k; ++i) {
        const V3 a = of(pts[i]), b = of(pts[(i + 1) % k]);
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Holds one check of a whole model. run calls shape for each face first, which fills loops and
// unit_normals; seams, on_face and inside_part read those and must come later. The checks that
// return a string give the fault as text, or an empty string when there is none. parts and faces
// are references, so the caller's vectors must outlive the checker.
struct Checker {
    const std::vector<SurfacePart>& parts;
    const std::vector<SurfaceFace>& faces;
    // Model units per foot, used to divide when a message is put into words.
    double scale;
    std::vector<std::vector<ModelPoint>> loops; // each face's points turning about its outward normal
    std::vector<V3> unit_normals;

    std::string point(const ModelPoint& p) const
    {
        std::ostringstream s;
        s << "(" << double(p[0]) / scale << ", " << double(p[1]) / scale << ", " << double(p[2]) / scale << ") ft";
        return s.str();
    }
    std::string face(size_t f) const
    {
        return "face " + std::to_string(faces[f].number) + " (" + faces[f].name + ")";
    }
    std::string edge(const ModelPoint& a, const ModelPoint& b) const
    {
        return "the edge from " + point(a) + " to " + point(b);
    }

    // Flat, convex, no repeated point; sets the face's loop and normal.
    std::string shape(size_t f)
    {
        const SurfaceFace& sf = faces[f];
        std::vector<ModelPoint> pts = sf.points;
        const size_t n = pts.size();
        if (n < 3) return face(f) + " has " + std::to_string(n) + " vertices: a filled face has at least 3";
        // All pairs are compared, not just neighbours, so an outline that comes back to an earlier
        // vertex is refused as well.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (pts[i] == pts[j])
                    return face(f) + " has its vertices " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                           " at one point " + point(pts[i]);
        V3 normal = loop_normal(pts);
        const double len = length(normal);
        // Collinear points sum to a zero normal. Written as a negation, the test also catches a
        // NaN, and it guards the division by len below.
        if (!(len > 0.0)) return face(f) + " has no area";
        const V3 out{sf.outward[0], sf.outward[1], sf.outward[2]};
        // outward only has to point to the right side; its length does not matter. Loop and normal
        // are turned together, so later code can rely on every loop running anticlockwise as seen
        // from outside.
        if (dot(normal, out) < 0.0) {
            std::reverse(pts.begin(), pts.end());
            normal = {-normal.x, -normal.y, -normal.z};
        }
        const V3 unit{normal.x / len, normal.y / len, normal.z / len};
        // The plane is laid through the mean of the vertices, not through one of them, so that a
        // single displaced vertex does not tilt the blame onto the others.
        V3 centre;
        for (const ModelPoint& p : pts) {
            const V3 v = of(p);
            centre = {centre.x + v.x / double(n), centre.y + v.y / double(n), centre.z + v.z / double(n)};
        }
        for (size_t i = 0; i < n; ++i) {
            // Measured on sf.points, not pts, so that the vertex number in the message is the one
            // in the source even when the loop was reversed.
            const double off = std::fabs(dot(of(sf.points[i]) - centre, unit));
            if (off > FLAT_UNITS) {
                std::ostringstream s;
                s << face(f) << " is not flat: its vertex " << i + 1 << " " << point(sf.points[i]) << " lies "
                  << off / scale << " ft off its plane";
                return s.str();
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const V3 a = of(pts[i]), b = of(pts[(i + 1) % n]), c = of(pts[(i + 2) % n]);
            // A turn the other way by more than the rounding of the vertices.
            const V3 turn = cross(b - a, c - b);
            // The product grows with the lengths of the two edges, so the tolerance is scaled by
            // them too. A vertex in the middle of a straight side gives 0 and passes.
            if (dot(turn, unit) < -FLAT_UNITS * (length(b - a) + length(c - b)))
                return face(f) + " is not convex at its vertex " + point(pts[(i + 1) % n]) +
                       ": the filler would leave rows of it empty";
        }
        // Stored only once the face has passed every test.
        loops[f] = pts;
        unit_normals[f] = unit;
        return "";
    }

    // Point p on face g: within its plane and inside its outline (or on it).
    bool on_face(const ModelPoint& p, size_t g) const
    {
        const std::vector<ModelPoint>& pts = loops[g];
        const V3 u = unit_normals[g];
        const V3 v = of(p);
        // The distance to the plane comes first; the edge tests below only look sideways within
        // it.
        if (std::fabs(dot(v - of(pts[0]), u)) > FLAT_UNITS) return false;
        for (size_t i = 0; i < pts.size(); ++i) {
            const V3 a = of(pts[i]), b = of(pts[(i + 1) % pts.size()]);
            // With u = (0, 0, 1) and an edge along (1, 0, 0) this gives (0, 1, 0), the left side
            // of the edge. It works because shape made the loop turn about u, and the inside test
            // needs the convexity shape checked.
            const V3 inward = cross(u, b - a); // points into the face
            const double l = length(inward);
            // Divided by l the product is a distance in model units, so FLAT_UNITS lets a point
            // lie just outside the edge.
            if (l > 0.0 && dot(v - a, inward) / l < -FLAT_UNITS) return false;
        }
        return true;
    }

    // Whether p lies inside the closed part q: a ray from p crosses its
    // faces an odd number of times (the ray's direction is one no face of a
    // model lies along).
    bool inside_part(const V3& p, const std::string& q, const std::map<std::string, std::vector<size_t>>& members) const
    {
        const V3 d{0.5773, 0.5917, 0.5627};
        int crossings = 0;
        // at() throws for a part without faces; run has refused such parts before this is called.
        for (size_t g : members.at(q)) {
            const V3 u = unit_normals[g];
            const double along = dot(d, u);
            // A ray parallel to the face's plane has no single crossing, and along is the divisor
            // below.
            if (std::fabs(along) < 1e-9) continue;
            const double t = dot(of(loops[g][0]) - p, u) / along;
            // Only crossings ahead of p count; a face behind it or through it does not.
            if (t <= 0.0) continue;
            const V3 hit{p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
            bool in = true;
            for (size_t i = 0; i < loops[g].size() && in; ++i) {
                // No tolerance here, unlike on_face: a widened face could count one crossing twice
                // where two faces share an edge, and that would flip the parity.
                const V3 a = of(loops[g][i]), b = of(loops[g][(i + 1) % loops[g].size()]);
                in = dot(hit - a, cross(u, b - a)) >= 0.0;
            }
            crossings += in ? 1 : 0;
        }
        // From inside a cube the ray leaves through one face; from outside it meets none or two.
        return crossings % 2 == 1;
    }

    // Whether the rim a-b of a face of part p is closed by another part:
    // every point of it on a face of another part or inside another closed
    // part.
    bool closed_by_others(const ModelPoint& a, const ModelPoint& b, const std::string& p,
                          const std::map<std::string, std::vector<size_t>>& members) const
    {
        // Nine points are tried, both ends included, at every eighth of the edge; one that is not
        // covered is enough to fail. Different points may be covered by different parts.
        constexpr int SAMPLES = 8;
        for (int k = 0; k <= SAMPLES; ++k) {
            const double t = double(k) / SAMPLES;
            const V3 va = of(a), vb = of(b);
            const V3 q{va.x + t * (vb.x - va.x), va.y + t * (vb.y - va.y), va.z + t * (vb.z - va.z)};
            // on_face takes whole units, so the sample is rounded for it, moving by up to half a
            // unit on each axis. inside_part gets the exact point.
            const ModelPoint rounded{std::llround(q.x), std::llround(q.y), std::llround(q.z)};
            bool closed = false;
            // Faces of open parts count as cover here, but only closed parts have an inside for
            // the test below.
            for (size_t g = 0; g < faces.size() && !closed; ++g)
                closed = faces[g].part != p && on_face(rounded, g);
            for (const SurfacePart& other : parts)
                if (!closed && other.name != p && !other.open) closed = inside_part(q, other.name, members);
            if (!closed) return false;
        }
        return true;
    }

    // Whether p lies inside the edge a-b, away from its ends.
    static bool inside_edge(const ModelPoint& p, const ModelPoint& a, const ModelPoint& b)
    {
        const V3 ab = of(b) - of(a), ap = of(p) - of(a);
        const double l = length(ab);
        if (!(l > 0.0)) return false;
        const double along = dot(ap, ab) / l;
        // Points near the ends are left out: an edge's own vertices project there and are no
        // fault.
        if (along <= NEAR_UNITS || along >= l - NEAR_UNITS) return false;
        // The cross product over the edge's length is the distance of p from the line.
        return length(cross(ab, ap)) / l <= FLAT_UNITS;
    }

    // Whether the edges a-b and c-d lie along one line over more than
    // NEAR_UNITS.
    static bool overlap(const ModelPoint& a, const ModelPoint& b, const ModelPoint& c, const ModelPoint& d)
    {
        const V3 ab = of(b) - of(a);
        const double l = length(ab);
        if (!(l > 0.0)) return false;
        const V3 ac = of(c) - of(a), ad = of(d) - of(a);
        // Both ends of c-d must lie close to the line through a-b; one alone would only mean that
        // the edges meet.
        if (length(cross(ab, ac)) / l > FLAT_UNITS || length(cross(ab, ad)) / l > FLAT_UNITS) return false;
        const double t0 = dot(ac, ab) / l, t1 = dot(ad, ab) / l;
        // Neighbouring faces often run a shared edge in opposite directions, so t0 and t1 are
        // sorted before clipping to a-b. With l = 10 and c-d from 14 to 6 the common stretch is
        // 6..10, 4 units long.
        const double from = std::max(0.0, std::min(t0, t1)), to = std::min(l, std::max(t0, t1));
        return to - from > NEAR_UNITS;
    }

    // Faces of two parts that meet along a line share that line's vertices:
    // the filler walks a shared edge alike for both faces only when its ends
    // are the same.
    std::string seams() const
    {
        for (size_t f = 0; f < faces.size(); ++f)
            for (size_t g = f + 1; g < faces.size(); ++g) {
                // Faces of the same part are left to the stricter vertex and T-junction tests in
                // run.
                if (faces[f].part == faces[g].part) continue;
                const auto& p = loops[f];
                const auto& q = loops[g];
                for (size_t i = 0; i < p.size(); ++i)
                    for (size_t j = 0; j < q.size(); ++j) {
                        const ModelPoint& a = p[i];
                        const ModelPoint& b = p[(i + 1) % p.size()];
                        const ModelPoint& c = q[j];
                        const ModelPoint& d = q[(j + 1) % q.size()];
                        // Either direction counts as the same edge; such a pair is a proper seam
                        // and must not reach overlap, which would report it.
                        const bool same = (a == c && b == d) || (a == d && b == c);
                        if (!same && overlap(a, b, c, d))
                            return edge(a, b) + " of " + face(f) + " (part " + faces[f].part + ") runs along " +
                                   edge(c, d) + " of " + face(g) + " (part " + faces[g].part +
                                   ") without the same ends: faces that meet along a line share its vertices";
                    }
            }
        return "";
    }

    std::string run()
    {
        // The order of the steps matters: declarations, then the shape of each face, then seams
        // between parts, then the tests within a part. The first fault found ends the run.
        std::set<std::string> part_names;
        std::map<std::string, bool> open;
        for (const SurfacePart& p : parts) {
            if (!part_names.insert(p.name).second) return "the part " + p.name + " is declared twice";
            open[p.name] = p.open;
        }
        // Sized in advance because shape writes its results by face index.
        loops.assign(faces.size(), {});
        unit_normals.assign(faces.size(), {});
        std::map<std::string, std::vector<size_t>> members;
        for (size_t f = 0; f < faces.size(); ++f) {
            if (!open.count(faces[f].part)) return face(f) + " names the part \"" + faces[f].part + "\", which is not declared";
            if (std::string why = shape(f); !why.empty()) return why;
            members[faces[f].part].push_back(f);
        }
        // This also ensures that the lookups in members further down find a list with faces in it.
        for (const SurfacePart& p : parts)
            if (!members.count(p.name)) return "the part " + p.name + " has no face";
        if (std::string why = seams(); !why.empty()) return why;

        for (const SurfacePart& p : parts) {
            const std::vector<size_t>& fs = members[p.name];
            // Points of the part, each with a face that has it.
            std::map<ModelPoint, size_t> points;
            // The map is keyed by the exact coordinates, so a vertex shared by several faces is
            // one entry, and emplace keeps the first face for the message.
            for (size_t f : fs)
                for (const ModelPoint& q : loops[f]) points.emplace(q, f);
            // Identical vertices are already merged, so any pair left this close is two different
            // points that were meant to be one.
            for (auto i = points.begin(); i != points.end(); ++i)
                for (auto j = std::next(i); j != points.end(); ++j)
                    if (length(of(i->first) - of(j->first)) < NEAR_UNITS)
                        return "part " + p.name + ": the vertex " + point(i->first) + " of " + face(i->second) +
                               " and the vertex " + point(j->first) + " of " + face(j->second) +
                               " nearly meet: where faces meet they share one vertex";
            // T-junctions.
            for (size_t f : fs)
                for (size_t i = 0; i < loops[f].size(); ++i) {
                    const ModelPoint& a = loops[f][i];
                    const ModelPoint& b = loops[f][(i + 1) % loops[f].size()];
                    // The points come from the whole part, including this face; its own vertices a
                    // and b are passed over by inside_edge.
                    for (const auto& [q, g] : points)
                        if (inside_edge(q, a, b))
                            return "part " + p.name + ": the vertex " + point(q) + " of " + face(g) + " lies on " +
                                   edge(a, b) + " of " + face(f) +
                                   " without being its vertex (a T-junction): faces that meet share whole edges";
                }
            // Edges met by no neighbour.
            std::map<std::pair<ModelPoint, ModelPoint>, int> crossings;
            std::map<std::pair<ModelPoint, ModelPoint>, size_t> owner;
            for (size_t f : fs)
                for (size_t i = 0; i < loops[f].size(); ++i) {
                    const ModelPoint& a = loops[f][i];
                    const ModelPoint& b = loops[f][(i + 1) % loops[f].size()];
                    // Edges are counted with their direction. As all loops turn about outward
                    // normals, two faces that meet properly run their common edge in opposite
                    // directions, one as a-b and one as b-a.
                    ++crossings[{a, b}];
                    owner.emplace(std::make_pair(a, b), f);
                }
            // An open part may have free rims, so it skips only the closing test; the vertex and
            // T-junction tests above still apply to it.
            if (p.open) continue;
            for (const auto& [ab, n] : crossings) {
                const auto back = crossings.find({ab.second, ab.first});
                const int met = back == crossings.end() ? 0 : back->second;
                // If two faces run a-b and one runs b-a, then n is 2 and met is 1, so one side has
                // no partner. Counting this way also catches a neighbour turned inside out, which
                // plain edge counts would miss.
                if (n <= met) continue;
                // An unmatched edge is still allowed where another part covers it, as where one
                // body is sunk into another.
                if (!closed_by_others(ab.first, ab.second, p.name, members))
                    return "part " + p.name + " is not closed: " + edge(ab.first, ab.second) + " of " +
                           face(owner[ab]) +
                           " is met by no other face of the part and lies neither on a face of another part nor "
                           "inside a closed one: the sky would show through it";
            }
        }
        return "";
    }
};

} // namespace

std::string surface_fault(const std::vector<SurfacePart>& parts, const std::vector<SurfaceFace>& faces,
                          double units_per_ft)
{
    // The values fill the members in their order of declaration, so the fields of Checker cannot
    // be reordered without changing this line. The two empty lists are sized by run.
    Checker c{parts, faces, units_per_ft, {}, {}};
    return c.run();
}

} // namespace mkdata
