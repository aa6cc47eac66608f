// A private copy of the built run directory for the whole-program frame
// benchmarks, made the current directory while the benchmark runs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench_run_dir {

namespace fs = std::filesystem;

struct Copy {
    fs::path dir, old;
    explicit Copy(const std::string& what)
    {
        dir = fs::temp_directory_path() / ("vexo-bench-" + what + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(fs::path(VEXO_BINARY_DIR) / "run", dir, fs::copy_options::recursive);
        old = fs::current_path();
        fs::current_path(dir);
    }
    ~Copy()
    {
        fs::current_path(old);
        fs::remove_all(dir);
    }
};

} // namespace bench_run_dir
