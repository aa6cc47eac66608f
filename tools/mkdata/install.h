// Installing the written data into a run directory without losing what the
// user wrote there.
//
// The files the programs write (the hand-off and options file, reset points,
// wind tables, the stick calibration, the replay settings, the launcher's
// paths, recordings) are the user's once installed: a file of the set is
// installed where it is missing and updated only where it is still what the
// last install put there; one the user has changed is kept. Every other file
// is the programs' read-only data and is replaced whenever it differs.
// RUN_DIR/.installed records what the last install wrote: a line a file of
// its hash, its size and its path under the run directory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mkdata {

constexpr const char* INSTALL_RECORD = ".installed";

struct InstallResult {
    std::vector<std::string> installed; // missing before
    std::vector<std::string> updated;   // replaced by a new version
    std::vector<std::string> kept;      // the user's, changed since the last install
};

// A file the programs write (by its name under the run directory, any case).
bool is_user_file(const std::string& relative_path);

// 64-bit FNV-1a of the bytes.
uint64_t content_hash(std::span<const uint8_t> bytes);

// Installs every file under from_dir into run_dir as above. reset: every file
// is installed as written, the user's changes included. Throws Failure.
InstallResult install(const std::string& from_dir, const std::string& run_dir, bool reset);

// The one line that names the kept files and how to bring them back, empty
// when none was kept.
std::string kept_line(const InstallResult& r);

} // namespace mkdata
