// The console fixture's private data directory without the installed wind
// tables and recordings, for tests of the pages' file routines.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "tests/console/console_fixture.h"

class ScratchData : public console_test::ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        for (const char* name : {"WindTbls.dat", "PLBK1.DAT", "PLBK2.DAT"}) console_test::fs::remove(path(name));
    }
    console_test::fs::path path(const std::string& name) const { return file("VEXODATA/" + name); }
    std::string bytes_of(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    const std::string data = "VEXODATA\\";
};
