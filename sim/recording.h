// Flight recording: one sample of the vehicle state per simulated second into
// a buffer of 120 samples, written as the numbered recording files PLBK1.DAT,
// PLBK2.DAT, ... (memory images of the whole buffer) while recording is on,
// and PlbkArea.dat, which names the scene and the runway end of the recording.
#pragma once

#include <cstdint>
#include <string>

#include "core/recording_file.h"
#include "platform/checked.h"

extern PlbkBuffer PLBK_BUFFER;
extern int16_t SAMPLE_COUNT; // samples in the buffer, 0 to 120
extern int16_t PLBK_BLOCK;   // number of the last recording file written in this run


// The frame's sample, once per second of mission time, recording or not:
// the next column of PLBK_BUFFER gets the present state; a full buffer is
// saved (SAVE_PLBK_BLOCK) and counting starts again.
void take_plbk_sample();
// When recording is on, writes the buffer as the next recording file; then
// marks every sample empty. Run when the buffer is full and at the end of run.
void SAVE_PLBK_BLOCK();
// Marks every sample empty; the other ten fields keep their values.
void CLEAR_PLBK_BUFFER();
// The run reset's part when recording is on: block and sample counts back to
// 0, every old recording file (PLBK<n>.DAT, whatever n) deleted, and
// PlbkArea.dat written with the scene reference file, the scene file and the
// runway end's name, one a line.
void start_recording();
