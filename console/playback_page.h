// The playback selection page: the altitude range of the recording the
// simulator left (PLBK1.DAT, PLBK2.DAT, ...), a 165-pixel scale on which the
// replay's starting altitude is chosen, the replay speed and the viewpoint,
// kept in PLBK.INI for the playback program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Altitude (ft) of an Earth-centred position (ft) over the spherical Earth.
double recording_altitude(int32_t x, int32_t y, int32_t z);

// The top (first sample of file 1) and the bottom (the last sample before the
// first empty one of the last file, at most sample 119; 0.01 ft when that
// file's first sample is empty) of a recording.
struct RecordingRange {
    double top = 0.0, bottom = 0.0;
};
// The recording in data_path. No range when there is no PLBK1.DAT or its
// first sample is empty, nor when a file it needs is damaged: damaged then
// says which ("PLBK3.DAT is damaged."), "" otherwise.
std::optional<RecordingRange> find_recording_range(const std::string& data_path, std::string& damaged);

// The altitude scale: y_t = 219 at the top altitude, y_b = 384 at the bottom.
constexpr int PLBK_SCALE_TOP = 219;
constexpr int PLBK_SCALE_BOTTOM = 384;
struct AltitudeScale {
    double top, bottom;
    // Pixels per foot, -165 / (top - bottom); 0 for a range of one altitude,
    // whose marker then stays at the top of the scale.
    double k() const;
    int marker_y(double altitude) const;
    int32_t altitude(int marker_y) const;
};

// One step of the arrow keys on a field, with the wrap at either end.
int plbk_marker_step(int marker_y, int dir);    // dir -1 up, +1 down
int plbk_speed_step(int choice, int dir);       // 1 to 5
int plbk_view_step(int view, int dir);          // 0 or 1

// The label under the title: digits + " feet", padded with blanks to 12.
std::string plbk_altitude_label(int32_t altitude);
