// The orbiter and the drag chute in the outside view: which faces are drawn
// and in what order, the gear, the priority swap past 90 degrees of roll, the
// chute's animation and anchor, the model files' checks, and the window.
#include "tests/display/scene_test_helpers.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/memimage.h"

using namespace scene_test;

namespace {

// Faces of the installed model (data/models/orbiter.txt).
constexpr int LEFT_GLOVE_UPPER = 41;  // priority 50, normal up
constexpr int RIGHT_GLOVE_UPPER = 46; // priority 200
constexpr int FIN_LEFT = 23;
constexpr int FIRST_GEAR = 75;

class Orbiter : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        SCREENFLIP();
        VIEW_STATE.PITCH_ANGLE = 0.0f;
        VIEW_STATE.ROLL_ANGLE = 0.0f;
    }
    void draw() { ORBITERDRAW(h); }
    // Faces in drawing order.
    std::vector<int> order() const
    {
        std::vector<int> faces;
        for (int i = 1; i <= ORBITER_STATE.faces_in_view; ++i) faces.push_back(ORBITER_MODEL.ORB_WORK1(i));
        return faces;
    }
    bool in_view(int f) const
    {
        const auto o = order();
        return std::find(o.begin(), o.end(), f) != o.end();
    }
    size_t place(int f) const
    {
        const auto o = order();
        return size_t(std::find(o.begin(), o.end(), f) - o.begin());
    }
    float h = 15.0f;
};

TEST_F(Orbiter, TheGearIsDrawnOnlyWhenDownAndAfterTheAttitudeMoves)
{
    VIEW_STATE.GEAR_LOWERED = 0;
    draw(); // the first call always transforms
    EXPECT_GT(ORBITER_STATE.faces_in_view, 20);
    for (int f = FIRST_GEAR; f <= ORBITER_FACES; ++f) EXPECT_FALSE(in_view(f)) << "face " << f;
    VIEW_STATE.GEAR_LOWERED = 1;
    draw();
    for (int f = FIRST_GEAR; f <= ORBITER_FACES; ++f) EXPECT_FALSE(in_view(f)) << "face " << f;
    VIEW_STATE.PITCH_ANGLE = 0.0021f;
    draw();
    for (int f = FIRST_GEAR; f <= ORBITER_FACES; ++f) EXPECT_TRUE(in_view(f)) << "face " << f;
}

TEST_F(Orbiter, FacesAreDrawnFarSideFirstAndEdgeOnFacesToo)
{
    draw();
    // Level: the wings are edge-on (normal across the line of sight), and are
    // drawn; the far wing before the body, the near wing after it.
    ASSERT_TRUE(in_view(LEFT_GLOVE_UPPER));
    ASSERT_TRUE(in_view(RIGHT_GLOVE_UPPER));
    EXPECT_LT(place(RIGHT_GLOVE_UPPER), place(1));
    EXPECT_GT(place(LEFT_GLOVE_UPPER), place(1));
    // The fin's right side faces away.
    EXPECT_TRUE(in_view(FIN_LEFT));
    EXPECT_FALSE(in_view(FIN_LEFT + 1));
    // Right wing down: the upper surfaces face away from the viewer.
    VIEW_STATE.ROLL_ANGLE = static_cast<float>(30.0 * DEG);
    draw();
    EXPECT_FALSE(in_view(LEFT_GLOVE_UPPER));
    EXPECT_TRUE(in_view(LEFT_GLOVE_UPPER + 1));
}

TEST_F(Orbiter, PrioritiesOf50And200SwapAsTheRollPasses90Degrees)
{
    VIEW_STATE.ROLL_ANGLE = static_cast<float>(89.0 * DEG);
    draw();
    // The model is loaded by the first draw; this is the near side's priority.
    const int16_t near_side = ORBITER_MODEL.ORB_PRIORITY(LEFT_GLOVE_UPPER);
    EXPECT_EQ(ORBITER_MODEL.ORB_PRIORITY(LEFT_GLOVE_UPPER), 50);
    EXPECT_EQ(ORBITER_MODEL.ORB_PRIORITY(RIGHT_GLOVE_UPPER), 200);
    VIEW_STATE.ROLL_ANGLE = static_cast<float>(91.0 * DEG);
    draw();
    EXPECT_EQ(ORBITER_MODEL.ORB_PRIORITY(LEFT_GLOVE_UPPER), 200);
    EXPECT_EQ(ORBITER_MODEL.ORB_PRIORITY(RIGHT_GLOVE_UPPER), 50);
    EXPECT_EQ(ORBITER_MODEL.ORB_PRIORITY(1), 100);
    VIEW_STATE.ROLL_ANGLE = static_cast<float>(89.0 * DEG);
    draw();
    EXPECT_EQ(ORBITER_MODEL.ORB_PRIORITY(LEFT_GLOVE_UPPER), near_side);
    // In every frame the order falls by priority.
    const auto o = order();
    for (size_t i = 1; i < o.size(); ++i)
        EXPECT_GE(ORBITER_MODEL.ORB_PRIORITY(o[i - 1]), ORBITER_MODEL.ORB_PRIORITY(o[i])) << i;
}

TEST_F(Orbiter, TheChuteAnchorsAtTheFinAndStreamsOutOverSixtyFrames)
{
    EXPECT_EQ(ORBITER_STATE.CHUTE_ATTACH, 0);
    SCENE_OPTIONS.CHUTE_STATE = 2;
    draw();
    // Face 23's fifth vertex, 7 ft above the reference at 12.65 units a foot
    // (the fin's root, sunk 1 ft into the fuselage), 125 units down.
    EXPECT_EQ(ORBITER_STATE.CHUTE_ATTACH, -89 + 125);
    EXPECT_EQ(ORBITER_STATE.CHUTE_SIZE, 1);
    EXPECT_EQ(ORBITER_STATE.CHUTE_X, 403);
    for (int i = 2; i <= 40; ++i) draw();
    // Paused while not deployed.
    SCENE_OPTIONS.CHUTE_STATE = 1;
    draw();
    EXPECT_EQ(ORBITER_STATE.chute_counter, 40);
    SCENE_OPTIONS.CHUTE_STATE = 2;
    for (int i = 41; i <= 70; ++i) draw();
    EXPECT_EQ(ORBITER_STATE.CHUTE_X, 550);
    EXPECT_EQ(ORBITER_STATE.CHUTE_SIZE, 23);
}

TEST_F(Orbiter, EveryDrawingStaysInsideTheViewWindow)
{
    // The panel area and the page on show hold colour 5; any pixel the
    // orbiter put outside its page would change them.
    card_test::fill_bytes(0, 19200, 5);
    card_test::fill_bytes(19200, 38400, 5);
    SCENE_OPTIONS.CHUTE_STATE = 2;
    VIEW_STATE.GEAR_LOWERED = 1;
    for (const auto& [pitch, roll] : {std::pair{80.0, 170.0}, {-85.0, -120.0}, {45.0, 60.0}})
        for (int i = 0; i < 70; ++i) {
            VIEW_STATE.PITCH_ANGLE = static_cast<float>(pitch * DEG);
            VIEW_STATE.ROLL_ANGLE = static_cast<float>((roll + i) * DEG);
            draw();
        }
    const auto& c = vga::card();
    for (uint32_t a = 0; a < 38400; ++a)
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(c.plane[p][a], (5 >> p) & 1 ? 0xFF : 0x00) << "byte " << a << " plane " << p;
}

class OrbiterFiles : public Orbiter {
protected:
    // A copy of the installed model in a directory of its own.
    std::string copy_model()
    {
        const std::string from = installed_data();
        const std::string dir = scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* name : {"$ORBVER&.DAT", "$ORBNOR&.DAT", "$ORBPRIO.DAT", "$ORBCOLR.DAT", "$ORBNVRT.DAT",
                                 "$ORBVREF.DAT", "$ORBAOL.DAT", "PARACHU&.DAT"})
            std::filesystem::copy_file(from + name, dir + name);
        SCENE_OPTIONS.DATA_PATH = dir;
        return dir;
    }
    void put_word(const std::string& file, int element, int16_t value)
    {
        std::vector<uint8_t> bytes = dos::bload(file);
        bytes[size_t(2 * (element - 1))] = static_cast<uint8_t>(value & 0xFF);
        bytes[size_t(2 * (element - 1) + 1)] = static_cast<uint8_t>((value >> 8) & 0xFF);
        dos::bsave(file, bytes);
    }
    std::string refusal()
    {
        try {
            load_orbiter_model();
        } catch (const program::RuntimeError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(OrbiterFiles, TheInstalledModelLoads)
{
    copy_model();
    EXPECT_EQ(refusal(), "");
}

TEST_F(OrbiterFiles, ModelsThatBreakTheirRulesAreRefusedNamingTheFile)
{
    struct Case {
        const char* file;
        int element;
        int16_t value;
        const char* message;
    };
    const Case cases[] = {
        {"$ORBAOL.DAT", 3, 50, "type word 50"},
        {"$ORBNVRT.DAT", FIN_LEFT, 4, "fifth vertex"},
        {"$ORBVREF.DAT", 81, 1300, "names values 1300"},
        {"$ORBCOLR.DAT", 5, 16, "colour 16"},
    };
    for (const Case& c : cases) {
        const std::string dir = copy_model();
        put_word(dir + c.file, c.element, c.value);
        const std::string message = refusal();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.file << ": " << message;
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
    }
}

TEST_F(OrbiterFiles, AShortOrMissingFileIsRefused)
{
    std::string dir = copy_model();
    std::vector<uint8_t> bytes = dos::bload(dir + "$ORBPRIO.DAT");
    bytes.resize(bytes.size() - 2);
    dos::bsave(dir + "$ORBPRIO.DAT", bytes);
    std::string message = refusal();
    EXPECT_NE(message.find("$ORBPRIO.DAT"), std::string::npos) << message;

    dir = copy_model();
    std::filesystem::remove(dir + "PARACHU&.DAT");
    message = refusal();
    EXPECT_NE(message.find("PARACHU&.DAT"), std::string::npos) << message;
}

} // namespace
