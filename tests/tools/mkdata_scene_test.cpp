// The scene files and the orbiter model as mkdata installs them, and its
// refusal of sources the scene could not draw.
#include "tools/mkdata/mkdata.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memimage.h"

namespace fs = std::filesystem;

namespace {

const fs::path DATA = fs::path(VEXO_SOURCE_DIR) / "data";

std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A source tree with the installed scene and model sources, which a test may
// edit, and an output directory holding the site family's files.
struct Tree {
    fs::path root;
    mkdata::Job job;

    explicit Tree(const std::string& tag)
    {
        root = fs::temp_directory_path() / ("mkdata_scene_test_" + std::to_string(::getpid()) + "_" + tag);
        fs::remove_all(root);
        fs::create_directories(root / "out");
        for (const char* f : {"site/scene/ksc33.txt", "models/orbiter.txt"}) write(root / "src" / f, read(DATA / f));
        mkdata::Job site;
        site.source = DATA.string();
        site.out = (root / "out").string();
        mkdata::write_site(site);
        job.source = (root / "src").string();
        job.out = (root / "out").string();
    }
    ~Tree() { fs::remove_all(root); }

    fs::path source(const char* f) const { return root / "src" / f; }
    void edit(const char* f, const std::function<void(std::string&)>& change) const
    {
        std::string text = read(source(f));
        change(text);
        write(source(f), text);
    }
    std::string failure()
    {
        try {
            mkdata::write_scene(job);
        } catch (const mkdata::Failure& e) {
            return e.what();
        }
        return "";
    }
};

void replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The five counts at the head of a scene file.
std::vector<int> head(const fs::path& p)
{
    dos::set_drive('X', p.parent_path().string());
    dos::TextInput in("X:\\" + p.filename().string());
    std::vector<int> v;
    for (int i = 0; i < 5; ++i) v.push_back(in.input_int16());
    in.close();
    return v;
}

TEST(MkdataScene, InstalledScenesLeaveRoomForWhatTheSceneBuilds)
{
    Tree t("installed");
    EXPECT_EQ(t.failure(), "");
    const auto hi = head(fs::path(t.job.out) / "KSC33HI.DAT");
    const auto lo = head(fs::path(t.job.out) / "KSC33LO.DAT");
    // High detail is flown by night too: 55 built objects, 361 points, 281
    // entries; low detail by day only: 46, 301, 221.
    EXPECT_LE(hi[0], 144);
    EXPECT_LE(hi[3], 639);
    EXPECT_LE(hi[4], 720);
    EXPECT_LE(lo[0], 153);
    EXPECT_LE(lo[3], 699);
    EXPECT_LE(lo[4], 780);
    EXPECT_LT(lo[0], hi[0]);
    // The orbiter: 81 faces of at most 5 vertices, the chute's 11 points.
    const auto nvert = dos::bload("X:\\$ORBNVRT.DAT");
    EXPECT_EQ(nvert.size(), 2u * 81);
    EXPECT_EQ(dos::bload("X:\\PARACHU&.DAT").size(), 88u);
    EXPECT_EQ(dos::bload("X:\\$ORBVER&.DAT").size() % 12, 0u);
}

TEST(MkdataScene, EveryRunwayEndAResetPointStartsFromGetsItsSceneFiles)
{
    Tree t("ends");
    // The first reset point starts from the site's first end (KSC15).
    const fs::path resets = fs::path(t.job.out) / "ResetPts.DAT";
    std::string bytes = read(resets);
    bytes[61] = 1;
    bytes[62] = 0;
    write(resets, bytes);
    EXPECT_EQ(t.failure(), "");
    EXPECT_EQ(read(fs::path(t.job.out) / "KSC15HI.DAT"), read(fs::path(t.job.out) / "KSC33HI.DAT"));
    EXPECT_EQ(read(fs::path(t.job.out) / "KSC15LO.DAT"), read(fs::path(t.job.out) / "KSC33LO.DAT"));
}

TEST(MkdataScene, RefusesSceneSourcesNamingTheLineOrTheLimit)
{
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"a concave apron",
         [](std::string& s) { replace(s, "  1350  940\n   800  940\nend", "  1000  700\n   800  940\nend"); },
         "not convex"},
        {"a tilted polygon", [](std::string& s) { replace(s, "  1150  450\n  1000  450\nend", "  1150  450 -30\n  1000  450\nend"); },
         "not flat"},
        {"an unknown frame", [](std::string& s) { replace(s, "frame=ne@VAB", "frame=up"); }, "frame \"up\""},
        {"an unknown end", [](std::string& s) { replace(s, "reference KSC33", "reference XYZ99"); }, "XYZ99"},
        {"an odd segment object",
         [](std::string& s) { replace(s, "  1000  200 0   1000  450 0\n", "  1000  200 0   1000  450 0\n  1 2 3\n"); },
         "segment is"},
        {"too many objects at night",
         [](std::string& s) {
             for (int i = 0; i < 90; ++i)
                 s += "object extra" + std::to_string(i) + " files=hi frame=ne type=0 colour=4 key=20 band=0,1000\n"
                      "  0 0\n  10 0\n  10 10\nend\n";
         },
         "more than the 144"},
    };
    for (const Case& c : cases) {
        Tree t("refuse");
        t.edit("site/scene/ksc33.txt", c.change);
        const std::string message = t.failure();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("ksc33.txt"), std::string::npos) << c.what << ": " << message;
    }
}

TEST(MkdataScene, RefusesModelsTheOutsideViewCouldNotDraw)
{
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"a type word of 50", [](std::string& s) { replace(s, "face nose_top part=body priority=100 colour=8 type=100", "face nose_top part=body priority=100 colour=8 type=50"); },
         "type 50"},
        {"a chute face of 4 vertices", [](std::string& s) { replace(s, "      -37        0       -7\nend", "end"); },
         "fifth vertex"},
        // The cabin's side short of the belly at its aft end: the belly's
        // edge there is met by no face, and the side's corner lies on the
        // aft section's edge.
        {"a gap between the cabin's side and the belly",
         [](std::string& s) {
             replace(s, "face cabin_left_side part=body priority=100 colour=15 type=100 out=0,-1,0\n"
                        "       56     -7.5      7.5\n       56     -7.5     -0.8\n       44    -8.75    -4.25\n"
                        "       44    -8.75      8.5\n",
                     "face cabin_left_side part=body priority=100 colour=15 type=100 out=0,-1,0\n"
                     "       56     -7.5      7.5\n       56     -7.5     -0.8\n       44    -8.75    -4.25\n"
                     "       44    -8.75        8\n");
         },
         "T-junction"},
        // The base's upper half lowered by a foot: the payload bay's top edge
        // at the base is met by no face.
        {"a hole at the base",
         [](std::string& s) {
             replace(s, "face base_upper part=body priority=100 colour=8 type=100 out=-1,0,0\n"
                        "      -42       -6       -8\n      -42        6       -8\n",
                     "face base_upper part=body priority=100 colour=8 type=100 out=-1,0,0\n"
                     "      -42       -6       -7\n      -42        6       -7\n");
         },
         "part body is not closed"},
        {"a filled face of no part",
         [](std::string& s) { replace(s, "face nose_top part=body priority", "face nose_top priority"); },
         "missing part="},
        {"80 faces",
         [](std::string& s) {
             const size_t at = s.find("face right_main_tyres");
             ASSERT_NE(at, std::string::npos);
             s.erase(at, s.find("end\n", at) + 4 - at);
         },
         "80 faces"},
    };
    for (const Case& c : cases) {
        Tree t("model");
        t.edit("models/orbiter.txt", c.change);
        const std::string message = t.failure();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("orbiter.txt"), std::string::npos) << c.what << ": " << message;
    }
}

} // namespace
