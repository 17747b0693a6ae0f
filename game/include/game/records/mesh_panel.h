// The mesh panels: objects that draw a small textured mesh of their own.
// Each frame the mesh's vertices are written into the next of three
// buffers, so the buffer the frame's list draws is never the one being
// filled. The two overlays differ in their mesh sizes and tables; image
// offsets are from the start of the overlay, wherever the game loaded it,
// and the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// The 36-byte heap block that holds a panel's mesh.
struct MeshPanelBlock {
    static constexpr uint32_t kSize = 36;
    static constexpr uint32_t kBuffers = 3;
    static constexpr Field<uint32_t> positions{0x00};  // s16 x, y, z per position
    static constexpr Field<int32_t> position_count{0x04};
    static constexpr Field<uint32_t> sources{0x08};  // MeshVertexSource per vertex
    static constexpr Field<int32_t> vertex_count{0x0C};
    static constexpr ArrayField<uint32_t, kBuffers> buffers{0x10};
    static constexpr Field<uint16_t> next_buffer{0x1C};  // 0, 1, 2
    static constexpr Field<uint32_t> last_filled{0x20};
};

// One vertex of the mesh: which position it takes and its texture point.
struct MeshVertexSource {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> position{0x0};
    static constexpr Field<int16_t> s{0x4}, t{0x6};
};

// A console vertex as the panels write it.
struct MeshPanelVertex {
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kPositionSize = 6;  // three s16
    static constexpr ArrayField<int16_t, 3> pos{0x0};
    static constexpr Field<int16_t> flag{0x6};
    static constexpr Field<int16_t> s{0x8}, t{0xA};
    static constexpr ArrayField<uint8_t, 4> colour{0xC};
    static constexpr uint8_t kAlpha = 120;  // colour byte 2; the others are 0
};

// Where a panel's mesh comes from in its overlay's image.
struct MeshPanelLayout {
    uint32_t positions;  // the position table copied into the block
    int32_t count;       // positions and vertices alike
    uint32_t sources;
};

// ovl_B8A050: the animated texture panel, turned by the pad's buttons.
struct AnimatedPanelOverlay {
    static constexpr uint32_t kCodeSize = 0x840;
    static constexpr MeshPanelLayout kMesh{0x840, 14, 0x894};
    static constexpr uint32_t kMeshList = 0x908;  // drawn with the buffer filled last
    static constexpr uint32_t kMotions = 0x9C8;   // per sub-state
    static constexpr uint32_t kGfxRecord = 0x9D0;
    static constexpr uint32_t kEntries = 0x9F0;  // per sub-state
    static constexpr uint32_t kRoutines = 0x9F8, kRoutineRow = 16;
    // The pad's button bits that turn it one degree a frame.
    static constexpr uint16_t kTurnUp = 0x100, kTurnDown = 0x200, kTiltDown = 0x400, kTiltUp = 0x800;
};

struct AnimatedPanelWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> block{0x0};  // MeshPanelBlock
};

// ovl_B86890: the fading panel; its positions blend between two key shapes
// by the fade level.
struct FadingPanelOverlay {
    static constexpr uint32_t kCodeSize = 0xEF8;
    static constexpr MeshPanelLayout kMesh{0xEF8, 22, 0x1000};
    static constexpr uint32_t kShapeFrom = 0xEF8, kShapeTo = 0xF7C;  // s16 arrays
    static constexpr uint32_t kHeadList = 0x10B0;                    // drawn with vertices 0-9
    static constexpr uint32_t kTailList = 0x10F8;                    // drawn with vertices 8-21
    static constexpr uint32_t kMotions = 0x11B8;                     // per sub-state
    static constexpr uint32_t kGfxRecord = 0x11C8;
    static constexpr uint32_t kEntries = 0x11E8;  // per sub-state
    static constexpr uint32_t kRoutines = 0x11F8, kRoutineRow = 16;
    static constexpr uint32_t kFadeInStep = 0x1220, kFadeOutStep = 0x1224;  // f32
};

struct FadingPanelWork {
    static constexpr uint32_t kSize = 48;
    static constexpr uint32_t kScales = 10;
    static constexpr Field<uint32_t> block{0x00};  // MeshPanelBlock
    static constexpr Field<float> fade{0x04};      // 0.0 to 1.0
    static constexpr ArrayField<float, kScales> scales{0x08};
};

}  // namespace game
