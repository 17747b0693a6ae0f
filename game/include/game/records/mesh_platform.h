// game/include/game/records/mesh_platform.h
// The mesh platform: its work record and the data of its overlay image.
#pragma once

#include "game/record.h"

namespace game {

struct MeshPlatformWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> mesh{0x0};  // grid-mesh record, 0 = not drawn
};

// Offsets into the mesh platform overlay's image (contents from the ROM).
struct MeshPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x2E0;
    static constexpr uint32_t kDisplayTable = 0x2E0;
    static constexpr uint32_t kStateTable = 0x2E8;   // routine words by mode + sub-state
    static constexpr uint32_t kMotionLists = 0x348;  // per sub-state: address of its motion descriptors
    static constexpr uint32_t kStepEntries = 0x350;  // ObjStateEntry by state-entry index
};

}  // namespace game
