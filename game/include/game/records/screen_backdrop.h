// The screen particle backdrop (ovl_B98D20), kind 0x4099. Image offsets are
// from the start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenBackdropOverlay {
    static constexpr uint32_t kCodeSize = 0x18C0;
    static constexpr uint32_t kMotions = 0x1960;  // per sub-state: its motion descriptors
    static constexpr uint32_t kEntries = 0x19A4;  // per sub-state: its ObjStateEntry table
    static constexpr uint32_t kRoutines = 0x1A20, kRoutineRow = 12;  // three sub-states a mode
    static constexpr uint32_t kBackList = 0x18C0;  // linked before the particles
};

// Heap work of the backdrop (GameObject::work).
struct ScreenBackdropWork {
    static constexpr uint32_t kSize = 0xD58;
    static constexpr int32_t kCounterPeriod = 50;
    static constexpr Field<int32_t> counter{0xAAC};  // 0..49
    // Two particle lists: one is shown while the other is built.
    static constexpr uint32_t kListBuffers = 0x4B8, kListBufferSize = 1208;
    static constexpr Field<int32_t> shown_list{0x970};  // 0 or 1
    // Layer levels that fade in: each rises by its step a frame up to its ceiling.
    static constexpr uint32_t kLayers = 3;
    static constexpr ArrayField<float, kLayers, 8> layer_level{0xA08};
    static constexpr float kLayerCeiling[kLayers] = {0.5f, 0.25f, 0.125f};
    static constexpr float kLayerStep[kLayers] = {0.25f, 0.125f, 0.0625f};
};

}  // namespace game
