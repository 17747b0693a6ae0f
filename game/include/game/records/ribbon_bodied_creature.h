// The ribbon-bodied creature: an enemy whose body is a textured mesh of
// vertical strips that waves, bends and leans, drawn from double-buffered
// vertices and display lists. Offsets into the overlay's image are from its
// start, wherever the game loaded it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// The 84-byte heap record of the strip mesh.
struct RibbonMesh {
    static constexpr uint32_t kSize = 84;
    static constexpr uint32_t kMaxBuffers = 3;
    static constexpr Field<uint32_t> rest{0x04};  // RibbonShape
    static constexpr ArrayField<uint32_t, kMaxBuffers> lists{0x08};
    static constexpr ArrayField<uint32_t, kMaxBuffers> vertices{0x20};
    static constexpr Field<int32_t> next{0x2C};   // the buffer written this frame
    static constexpr Field<int32_t> drawn{0x30};  // the buffer drawn this frame
    static constexpr Field<int32_t> buffers{0x34};
    static constexpr Field<int32_t> width{0x38};  // texels
    static constexpr Field<int32_t> strips{0x3C};
    static constexpr Field<uint32_t> strip_rows{0x40};  // s32 per strip: its texture rows less one
    static constexpr Field<uint32_t> row_counts{0x44};  // s32 per strip: its rows
    static constexpr Field<uint32_t> row_quads{0x48};   // s32 per row of all strips
    static constexpr Field<int32_t> vertex_count{0x4C};
    static constexpr Field<float> scale{0x50};
};

// A 12-byte record of three arrays of one s32 a vertex: x, y, z.
struct RibbonShape {
    static constexpr uint32_t kSize = 12;
    static constexpr ArrayField<uint32_t, 3> coords{0x0};
};

// The creature's 40-byte work record.
struct RibbonBodiedWork {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<uint32_t> mesh{0x00};
    static constexpr Field<uint32_t> rest_copy{0x04};  // RibbonShape
    static constexpr Field<int32_t> wave_phase{0x08};
    static constexpr Field<int32_t> facing{0x0C};
    static constexpr Field<float> aim_x{0x10}, aim_y{0x14};
    static constexpr Field<float> home_x{0x18}, home_y{0x1C};
    static constexpr Field<float> wobble{0x20};
    static constexpr Field<uint32_t> child{0x24};  // 0 when it could not be made
};

// ovl_B8AB10.
struct RibbonBodiedOverlay {
    static constexpr uint32_t kCodeSize = 0x2DA0;
    static constexpr uint32_t kInit = 0x2A9C;
    static constexpr uint16_t kChildKind = 0x44D0;
    static constexpr uint32_t kStripRows = 0x2DA0, kRowCounts = 0x2DA8, kRowQuads = 0x2DB0, kTriangles = 0x2DBC;
    static constexpr uint32_t kStateRoutines = 0x2E64;  // by state
    static constexpr uint32_t kMotions = 0x2EE0;        // by state
    static constexpr uint32_t kGfxRecord = 0x2F04;
    static constexpr uint32_t kEntries = 0x2FD4;  // by state
    static constexpr uint32_t kWaveSpeed = 0x301C, kWaveSpeedDecay = 0x3020;
    // Steering: speeds far and near, the brake factor, the vertical gain
    // and its limit.
    static constexpr uint32_t kSteerFar = 0x3024, kSteerNear = 0x3028, kSteerBrake = 0x302C;
    static constexpr uint32_t kSteerRise = 0x3030, kSteerRiseLimit = 0x3034;
    static constexpr uint32_t kEffectDepth = 0x303C, kEffectScale = 0x3040;
    static constexpr uint32_t kHurtDamping = 0x3044, kWobbleDecay = 0x3048;
    static constexpr uint32_t kShrinkStep = 0x304C, kShrinkLimit = 0x3050;
    static constexpr uint32_t kApproachDamping = 0x3060;
    // The turn: the x and y speed factors a frame, and the x speed below
    // which it has turned.
    static constexpr uint32_t kTurnBrakeX = 0x3054, kTurnBrakeY = 0x3058, kTurnStop = 0x305C;
    static constexpr uint32_t kEffectSlot = 13;  // (position, pair, 1) -> object or 0
};

}  // namespace game
