// The playback program on the headless host: where the replay starts, how it
// runs across files and ends, what it refuses, and how it hands back.
#include <gtest/gtest.h>

#include "display/panel.h"
#include "platform/png.h"
#include "playback_fixture.h"

namespace {

using playback_test::PlaybackRunDir;
namespace fs = std::filesystem;

class Molvern : public PlaybackRunDir {
protected:
    // REPLAY_CLOCK at every frame drawn.
    std::vector<float> clocks;
    void listen()
    {
        set_replay_listener([this]() { clocks.push_back(REPLAY_CLOCK); });
    }
};

TEST_F(Molvern, ReplaysTheWholeRecordingAndHandsBack)
{
    record(playback_test::glide(150));
    settings(999999, 10.0f, 0);
    install_console();
    listen();
    platform::HeadlessHost host;
    EXPECT_EQ(run(host), 0) << screen_text();
    ASSERT_FALSE(clocks.empty());
    EXPECT_NEAR(clocks.front(), 0.0f, 1e-6);
    EXPECT_NEAR(clocks.back(), 149.0f, 0.2f);
    ASSERT_EQ(host.execs().size(), 1u);
    EXPECT_EQ(fs::path(host.execs()[0].path).filename(), "_KADU");
}

} // namespace
