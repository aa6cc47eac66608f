// Frames presented while a page runs (the page clears its panel when it
// ends), compared with reviewed references in tests/console/golden/.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/console_fixture.h"

namespace console_test {

class CapturingConsoleTest : public ConsoleTest {
protected:
    // Keeps the first frame presented at or after each of these virtual
    // times (seconds from now).
    void capture(std::vector<double> times)
    {
        const double now = host.elapsed();
        for (double& t : times) t += now;
        const fs::path dir = work / "frames";
        fs::create_directories(dir);
        host.capture_at(times, dir.string());
    }
    void expect_captured_golden(size_t i, const std::string& name)
    {
        ASSERT_LT(i, host.captured_files().size());
        std::vector<uint32_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::read_png(host.captured_files()[i], rgb, w, h));
        fs::create_directories(output_dir());
        platform::write_png((output_dir() / (name + ".png")).string(), rgb.data(), w, h);
        std::string report;
        EXPECT_TRUE(platform::matches_reference((golden_dir() / (name + ".png")).string(), rgb.data(), w, h, 4, 40,
                                                (output_dir() / name).string(), report))
            << report;
    }
};

} // namespace console_test
