// The guidance values the CRT pages and the head-up display read: written
// by the simulator's guidance, read by the display library. Runway frame:
// x along the runway from the threshold (negative on approach), y to the right.
#pragma once

#include <cstdint>

// The record the CRT pages and the head-up display read.
struct GuidanceDisplay {
    float REL_SPEED = 0.0f;      // ft/s, Earth-relative speed
    float HAC_RADIUS = 0.0f;     // ft, current spiral radius
    float HAC_X = 0.0f;          // ft, runway-frame x of the cone's centre
    float AL_RANGE_REF_X = 0.0f; // ft, runway-frame x of the approach range reference
    float RANGE_TO_GO = 0.0f;    // ft
    float HAC_TURN_ANGLE = 0.0f; // rad, turn left on the cone
    int16_t HAC_OVERHEAD = 0;    // 1 overhead approach, 0 straight-in
    float HAC_SELECT_Y = 0.0f;   // ft, lateral position when the cone's side was chosen
    int16_t AL_PHASE = 0;        // 0 before, 2 outer glide slope, 3 flare, 4 final flare
    int16_t TAEM_PHASE = 0;      // 1 acquisition, 2 heading alignment, 3 pre-final, 4 approach and landing
    float TRACK_ANGLE = 0.0f;    // rad, ground track in the runway frame, [0, 2 pi)
    int16_t HAC_SIDE = 0;        // +1 centre right of the centre line, -1 left
    float HAC_BASE_RADIUS = 0.0f; // ft, 14000
    int16_t AIM_POINT_MODE = 0;  // 0 nominal aim point, otherwise close-in
    int16_t HSD_PAGE_DRAWN = 0;  // owned by the horizontal situation page
};
inline GuidanceDisplay GUIDANCE_DISPLAY;

inline float& REL_SPEED = GUIDANCE_DISPLAY.REL_SPEED;
inline float& HAC_RADIUS = GUIDANCE_DISPLAY.HAC_RADIUS;
inline float& HAC_X = GUIDANCE_DISPLAY.HAC_X;
inline float& AL_RANGE_REF_X = GUIDANCE_DISPLAY.AL_RANGE_REF_X;
inline float& RANGE_TO_GO = GUIDANCE_DISPLAY.RANGE_TO_GO;
inline float& HAC_TURN_ANGLE = GUIDANCE_DISPLAY.HAC_TURN_ANGLE;
inline int16_t& HAC_OVERHEAD = GUIDANCE_DISPLAY.HAC_OVERHEAD;
inline float& HAC_SELECT_Y = GUIDANCE_DISPLAY.HAC_SELECT_Y;
inline int16_t& AL_PHASE = GUIDANCE_DISPLAY.AL_PHASE;
inline int16_t& TAEM_PHASE = GUIDANCE_DISPLAY.TAEM_PHASE;
inline float& TRACK_ANGLE = GUIDANCE_DISPLAY.TRACK_ANGLE;
inline int16_t& HAC_SIDE = GUIDANCE_DISPLAY.HAC_SIDE;
inline float& HAC_BASE_RADIUS = GUIDANCE_DISPLAY.HAC_BASE_RADIUS;
inline int16_t& AIM_POINT_MODE = GUIDANCE_DISPLAY.AIM_POINT_MODE;
inline int16_t& HSD_PAGE_DRAWN = GUIDANCE_DISPLAY.HSD_PAGE_DRAWN;
