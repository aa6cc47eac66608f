#include "sim/recording.h"

#include <array>
#include <cctype>
#include <vector>

#include "display/scene.h"
#include "platform/basic.h"
#include "platform/files.h"
#include "sim/frame.h"
#include "core/frames.h"
#include "sim/function_keys.h"
#include "sim/runway.h"
#include "sim/vexo.h"

PlbkBuffer PLBK_BUFFER;
int16_t SAMPLE_COUNT = 0;
int16_t PLBK_BLOCK = 0;

void take_plbk_sample()
{
    SAMPLE_COUNT = int16_t(SAMPLE_COUNT + 1);
    const long n = SAMPLE_COUNT;
    for (int i = 1; i <= 3; ++i) PLBK_BUFFER(PS_POS + i - 1, n) = basic::CLNG(R_ECI(i));
    // Row 1 and row 2 of the attitude: the body x and y axes.
    for (int i = 1; i <= 3; ++i) {
        PLBK_BUFFER(PS_XAXIS + i - 1, n) = basic::CLNG(ATT_MATRIX(i, 1) * 10000.0f);
        PLBK_BUFFER(PS_YAXIS + i - 1, n) = basic::CLNG(ATT_MATRIX(i, 2) * 10000.0f);
    }
    PLBK_BUFFER(PS_PITCH, n) = basic::CLNG(PITCH_ANGLE * 1000.0f);
    PLBK_BUFFER(PS_ROLL, n) = basic::CLNG(ROLL_ANGLE * 1000.0f);
    PLBK_BUFFER(PS_TIME, n) = basic::CLNG(SIM_TIME * 1000.0f);
    // Formed in 16 bits and widened with its sign.
    const int16_t flags = int16_t(basic::wrap16(GEAR_LOWERED * 4) | CHUTE_STATE);
    PLBK_BUFFER(PS_FLAGS, n) = flags;

    if (SAMPLE_COUNT >= PLBK_SAMPLES) {
        SAVE_PLBK_BLOCK();
        SAMPLE_COUNT = 0;
    }
}

void SAVE_PLBK_BLOCK()
{
    if (STORE_PLAYBACK != 0) {
        PLBK_BLOCK = int16_t(PLBK_BLOCK + 1);
        write_plbk_file(DATA_PATH, PLBK_BLOCK, PLBK_BUFFER);
    }
    CLEAR_PLBK_BUFFER();
}

void CLEAR_PLBK_BUFFER()
{
    for (long n = 1; n <= PLBK_SAMPLES; ++n)
        for (int i = 0; i < 3; ++i) PLBK_BUFFER(PS_POS + i, n) = 0;
}

void start_recording()
{
    PLBK_BLOCK = 0;
    SAMPLE_COUNT = 0;

    // Every old recording file goes, not only those up to the first gap in
    // the numbering: a file left behind a gap would be replayed as part of
    // the new recording once the new one reaches the gap.
    for (const std::string& name : dos::list_files(DATA_PATH + "PLBK*.DAT"))
        if (is_recording_file(name)) dos::kill(DATA_PATH + name);

    write_plbk_area(DATA_PATH, PlbkArea{SCENE_REF_FILE, SCENE_OPTIONS.SCENE_FILE, RUNWAY_NAME});
}
