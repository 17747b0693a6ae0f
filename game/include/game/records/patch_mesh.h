// The patch mesh renderer (ovl_BBA6F0): up to 50 patches of 3 x 3 vertices,
// written by other code through its work record and drawn where their flag
// says. Image offsets are from the start of the overlay, wherever the game
// loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PatchMeshOverlay {
    static constexpr uint32_t kCodeSize = 0x4F0;
    static constexpr uint32_t kRoutines = 0x4F0;  // word (mode + sub-state)
    static constexpr uint32_t kGfxRecord = 0x4F8;
    // The word that names the record whose +8 is the object the mesh follows.
    static constexpr Global<uint32_t> followed_record{0x800F8F58};
    static constexpr uint32_t kFollowedObject = 0x08;
    // Where the followed object's work keeps its position.
    static constexpr uint32_t kFollowedX = 0x328, kFollowedY = 0x32C;
};

// Inline work of the renderer (GameObject::work).
struct PatchMeshWork {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kPatches = 50, kPatchVertices = 9, kVertexSize = 16;
    static constexpr uint32_t kPatchSize = kPatchVertices * kVertexSize;
    static constexpr uint32_t kVerticesSize = kPatches * kPatchSize;  // 7200
    static constexpr uint32_t kFlagsSize = 2 * kPatches;
    static constexpr uint16_t kFlagDraw = 0x1;
    static constexpr Field<uint32_t> vertices{0x00};  // heap block of kVerticesSize
    static constexpr Field<uint32_t> flags{0x04};     // heap block: u16 per patch
    static constexpr Field<uint32_t> spare_a{0x08}, spare_b{0x0C};
};

}  // namespace game
