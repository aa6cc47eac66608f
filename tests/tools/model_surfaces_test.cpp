// The surface rules of the orbiter model on small models: closed boxes and
// sheets pass, cards of open parts pass, and each way of leaving a gap is
// refused with the reason.
#include "tools/mkdata/model_surfaces.h"

#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

namespace {

using mkdata::ModelPoint;
using mkdata::SurfaceFace;
using mkdata::SurfacePart;

// A small model in whole units (1 unit a foot).
struct Model {
    std::vector<SurfacePart> parts;
    std::vector<SurfaceFace> faces;

    void face(const std::string& part, std::vector<ModelPoint> pts, std::array<double, 3> out,
              const std::string& name = "f")
    {
        SurfaceFace f;
        f.number = int(faces.size()) + 1;
        f.name = name;
        f.part = part;
        f.points = std::move(pts);
        f.outward = out;
        faces.push_back(f);
    }
    // A box from (x0, y0, z0) to (x1, y1, z1); `leave` names a side left out
    // ("-x", "+x", ... or "").
    void box(const std::string& part, int64_t x0, int64_t y0, int64_t z0, int64_t x1, int64_t y1, int64_t z1,
             const std::string& leave = "")
    {
        parts.push_back({part, false});
        if (leave != "-x") face(part, {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {-1, 0, 0}, "-x");
        if (leave != "+x") face(part, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}, "+x");
        if (leave != "-y") face(part, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}, "-y");
        if (leave != "+y") face(part, {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, 1, 0}, "+y");
        if (leave != "-z") face(part, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, -1}, "-z");
        if (leave != "+z") face(part, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}, "+z");
    }
    std::string fault() const { return mkdata::surface_fault(parts, faces, 1.0); }
};

TEST(ModelSurfaces, ClosedBoxesSheetsAndOpenCardsPass)
{
    Model m;
    m.box("body", 0, 0, 0, 100, 40, 40);
    // A sheet drawn from both sides: two faces over one outline.
    m.parts.push_back({"fin", false});
    const std::vector<ModelPoint> fin = {{10, 20, -60}, {40, 20, -60}, {50, 20, 10}, {0, 20, 10}};
    m.face("fin", fin, {0, -1, 0});
    m.face("fin", fin, {0, 1, 0});
    // A card seen from one side, hanging free.
    m.parts.push_back({"gear", true});
    m.face("gear", {{40, 10, 40}, {50, 10, 40}, {50, 10, 70}, {40, 10, 70}}, {0, -1, 0});
    EXPECT_EQ(m.fault(), "");
}

TEST(ModelSurfaces, AMissingSideLeavesAnEdgeNoFaceMeets)
{
    Model m;
    m.box("body", 0, 0, 0, 100, 40, 40, "+z");
    const std::string f = m.fault();
    EXPECT_NE(f.find("part body is not closed"), std::string::npos) << f;
    EXPECT_NE(f.find("sky would show through"), std::string::npos) << f;
}

TEST(ModelSurfaces, APartIsClosedWhereItRestsOnOrSinksIntoAnother)
{
    // A pod without a bottom resting on the body's top, a window on its side,
    // and a pod without a bottom sunk into the body: closed by the body.
    Model m;
    m.box("body", 0, 0, 0, 100, 40, 40);
    m.box("pod", 20, 10, -20, 60, 30, 0, "+z");
    m.parts.push_back({"window", false});
    m.face("window", {{30, 0, 10}, {40, 0, 10}, {40, 0, 20}, {30, 0, 20}}, {0, -1, 0});
    m.box("sunk", 70, 10, -20, 90, 30, 10, "+z");
    EXPECT_EQ(m.fault(), "");

    // The same pod hovering three units above the body is open underneath.
    Model hovering;
    hovering.box("body", 0, 0, 0, 100, 40, 40);
    hovering.box("pod", 20, 10, -23, 60, 30, -3, "+z");
    const std::string f = hovering.fault();
    EXPECT_NE(f.find("part pod is not closed"), std::string::npos) << f;
}

TEST(ModelSurfaces, EachWayOfLeavingAGapIsRefused)
{
    struct Case {
        const char* what;
        Model model;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        // The top split in two at x = 50, its neighbour on the +y side not:
        // the split's corner lies inside the neighbour's edge.
        Model m;
        m.box("body", 0, 0, 0, 100, 40, 40, "-z");
        m.face("body", {{0, 0, 0}, {50, 0, 0}, {50, 40, 0}, {0, 40, 0}}, {0, 0, -1});
        m.face("body", {{50, 0, 0}, {100, 0, 0}, {100, 40, 0}, {50, 40, 0}}, {0, 0, -1});
        cases.push_back({"a T-junction", m, "T-junction"});
    }
    {
        // The top's corner two units off the side's: two points where one
        // should be.
        Model m;
        m.box("body", 0, 0, 0, 100, 40, 40, "-z");
        m.face("body", {{0, 0, 0}, {100, 0, 0}, {100, 40, 0}, {2, 40, 0}}, {0, 0, -1});
        cases.push_back({"unshared vertices", m, "nearly meet"});
    }
    {
        // An L-shaped face: the filler leaves rows of it empty.
        Model m;
        m.parts.push_back({"card", true});
        m.face("card", {{0, 0, 0}, {20, 0, 0}, {20, 0, 10}, {10, 0, 10}, {10, 0, 20}}, {0, -1, 0});
        cases.push_back({"a concave face", m, "not convex"});
    }
    {
        Model m;
        m.parts.push_back({"card", true});
        m.face("card", {{0, 0, 0}, {20, 0, 0}, {20, 12, 20}, {0, 0, 20}}, {0, -1, 0});
        cases.push_back({"a face off its plane", m, "not flat"});
    }
    {
        // A box whose side runs along the body's edge over part of it: the
        // two faces meet along a line whose ends they do not share.
        Model m;
        m.box("body", 0, 0, 0, 100, 40, 40);
        m.box("block", 20, -20, 20, 60, 0, 40);
        cases.push_back({"a seam between parts", m, "without the same ends"});
    }
    {
        Model m;
        m.box("body", 0, 0, 0, 100, 40, 40);
        m.parts.push_back({"body", false});
        cases.push_back({"a part declared twice", m, "declared twice"});
    }
    {
        Model m;
        m.box("body", 0, 0, 0, 100, 40, 40);
        m.faces[0].part = "hull";
        cases.push_back({"an undeclared part", m, "not declared"});
    }
    for (const Case& c : cases) {
        const std::string f = c.model.fault();
        EXPECT_NE(f.find(c.reason), std::string::npos) << c.what << ": " << f;
    }
}

TEST(ModelSurfaces, TheRefusalNamesTheFaceAndThePointsInFeet)
{
    Model m;
    m.box("body", 0, 0, 0, 100, 40, 40, "+z");
    const std::string f = mkdata::surface_fault(m.parts, m.faces, 10.0);
    // The -x side's lower edge, from (0, 0, 40) to (0, 4, 4) ft at 10 units a foot.
    EXPECT_NE(f.find("face 1 (-x)"), std::string::npos) << f;
    EXPECT_NE(f.find("(0, 0, 4) ft"), std::string::npos) << f;
}

} // namespace
