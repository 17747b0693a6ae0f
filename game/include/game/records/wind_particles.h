// game/include/game/records/wind_particles.h
// The gusting wind and its drifting particles: the data of their overlay
// (offsets in its image) and the wind source's work record.
#pragma once

#include <cstdint>

#include "game/record.h"
#include "game/records/meshes.h"

namespace game {

struct WindOverlay {
    static constexpr uint32_t kCodeSize = 0x1C28;
    static constexpr uint32_t kWindInit = 0xD00, kDriftInit = 0x1928;  // the two kinds' init routines
    static constexpr uint32_t kRiseFactor = 0x1E10;  // f32: share of the gap to the target closed a frame
    static constexpr uint32_t kFallFactor = 0x1E14;  // f32: share of the speed lost a frame
    static constexpr uint16_t kWindKind = 0x4096, kDriftKind = 0x4097;
    static constexpr uint32_t kWindSound = 7;
    static constexpr int16_t kNoSound = 10;
    static constexpr uint32_t kDriftClass = 0x2000;                           // the class bits of the drift object's id
    static constexpr int32_t kRiseEnd = 270, kFallEnd = 540, kCalmEnd = 810;  // gust timer, frames
    static constexpr uint32_t kRenderList = 0x1C28;  // the render state both layers' lists start from
    static constexpr uint8_t kMode = 1, kSubSpawning = 0, kSubSteady = 2;
    static constexpr uint32_t kRoutineRow = 12;        // three sub-states a mode
    static constexpr float kChildDepth = 100.0f;       // the drift layer sits this far behind the source
    static constexpr uint32_t kCornerScales = 0x1E00;  // 4 f32: how far each quad corner reaches, by corner
    static constexpr int32_t kSpawnPeriod = 5;         // the spawn counter's last value before a new particle
    static constexpr float kSpawnBand = 5.0f;          // new particles start within this many frames' fall
};

// One particle layer's work record and overlay data. Each particle has a
// quad of four vertices in each of two vertex frames, one for each list
// buffer, so the list being drawn keeps its vertices while the other is
// built; the frames lie between the positions and the particle count.
struct WindLayerLayout {
    uint32_t count;  // particles at most
    uint32_t work_size;
    uint32_t buffer_size;                  // each of the two display-list buffers at work +0
    uint32_t buffer_index;                 // s32: the buffer drawn
    uint32_t positions;                    // f32 x, y per particle
    uint32_t vertices;                     // 2 frames x count x 4 console vertices
    uint32_t spawned;                      // s32: particles that exist
    uint32_t spawn_counter;                // s32: frames toward the next particle
    uint32_t motions, steps, states, gfx;  // image offsets
    // The box the particles wrap in, about the layer's position: x in
    // [-half_width, half_width], y in [-half_height, half_height]. New
    // particles take x across the whole width and y from the low edge up.
    uint32_t width;
    float half_width, half_height;
};

inline constexpr WindLayerLayout kWindLayer{24,     7976,   0x928,  0x1250, 0x1254, 0x1318, 0x1F18, 0x1F1C,
                                            0x1D2C, 0x1D58, 0x1D64, 0x1D38, 300,    150.0f, 120.0f};
inline constexpr WindLayerLayout kDriftLayer{32,     0x2860, 0xBA8,  0x1750, 0x1754, 0x1858, 0x2858, 0x285C,
                                             0x1DA8, 0x1DD4, 0x1DE0, 0x1DB4, 500,    250.0f, 150.0f};

// A particle's quad, of four console vertices (Vtx). Every quad shows the
// whole particle picture, untinted: corners in the order (-,-), (+,-),
// (+,+), (-,+) take the picture's corners.
struct WindQuad {
    static constexpr uint32_t kCorners = 4;
    static constexpr int16_t kPictureTexels = 32;
    static constexpr uint32_t kColour = 0xFFFFFFFF;  // RGBA
    static constexpr float kHalfSize = 10.0f;
    static constexpr uint32_t kSize = kCorners * Vtx::kSize;
};

struct WindWork {
    static constexpr uint32_t kSize = 7976;
    static constexpr Field<int32_t> gust_timer{0x1F20};
};

}  // namespace game
