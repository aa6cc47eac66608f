// A fixture with an empty data directory of its own, reached as drive X:,
// and a headless host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/host_headless.h"

class ScratchData : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_host(&host);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(VEXO_BINARY_DIR) / "test-output" / "console-files" /
              (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dos::set_drive('X', dir.string());
    }
    void TearDown() override
    {
        dos::close_all();
        dos::set_drive('X', "");
        platform::set_host(nullptr);
    }
    std::string bytes_of(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    platform::HeadlessHost host;
    std::filesystem::path dir;
    const std::string data = "X:\\";
};
