// The surfaces of the orbiter model: the rules under which its filled faces
// leave no gap for the outside view to show the sky through.
//
// The outside view draws the faces that turn toward the viewer, one after
// another, each filled row by row between exactly two edge crossings. A body
// drawn so shows no hole when each of its surfaces is closed and its faces
// meet edge to edge:
//
// - Points are the vertices as written, in whole model units; two vertices
//   are one point when their three numbers are equal.
// - Every filled face is flat (each vertex within FLAT_UNITS of its plane)
//   and convex, with no two vertices at one point: the filler leaves a row of
//   a concave outline empty.
// - Its edges run from each vertex to the next and from the last to the
//   first, turning about its outward normal (the written normal).
// - Filled faces belong to parts; line marks belong to none and are not
//   surfaces. Within a part, faces that meet share the whole edge: no vertex
//   of the part lies inside an edge of the part (a T-junction), and no two of
//   its points lie closer than NEAR_UNITS without being one point.
// - Faces of two parts that meet along a line share its ends: no edge of one
//   part runs along an edge of another over more than NEAR_UNITS unless the
//   two are the same edge. (An edge inside another part's face is no seam.)
// - A closed part (a solid, a sheet drawn from both sides, a flush mark) has
//   every edge crossed as often in one direction as in the other by its faces:
//   each edge from a to b is met by an edge from b to a of a neighbour. An
//   edge that no neighbour meets (a rim) is allowed only where the whole of it
//   lies on faces of other parts or inside another closed part, which closes
//   the part there: a pod sunk into the fuselage, a window on the cabin.
// - An open part (a flat card seen from one side, such as the gear) may have
//   rims anywhere; its faces still meet edge to edge.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

constexpr double FLAT_UNITS = 1.5; // model units a vertex may lie off its face's plane
constexpr double NEAR_UNITS = 3.0; // model units below which two points of a part must be one

using ModelPoint = std::array<int64_t, 3>; // model units, body axes

struct SurfacePart {
    std::string name;
    bool open = false;
};

struct SurfaceFace {
    int number = 0;     // face number in the model, from 1
    std::string name;
    std::string part;   // a name of the parts list
    std::vector<ModelPoint> points;
    std::array<double, 3> outward{}; // the written normal
};

// Empty when the faces keep the rules above; otherwise why not, naming the
// face(s) and the points (in ft: model units / units_per_ft).
std::string surface_fault(const std::vector<SurfacePart>& parts, const std::vector<SurfaceFace>& faces,
                          double units_per_ft);

} // namespace mkdata
