// The screen particle backdrop (ovl_B98D20), kind 0x4099. Image offsets are
// from the start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenBackdropOverlay {
    static constexpr uint32_t kCodeSize = 0x18C0;
    static constexpr uint16_t kKind = 0x4099;
    static constexpr uint32_t kMotions = 0x1960;  // per sub-state: its motion descriptors
    static constexpr uint32_t kDisplayItem = 0x196C;
    static constexpr uint32_t kEntries = 0x19A4;                     // per sub-state: its ObjStateEntry table
    static constexpr uint32_t kRoutines = 0x1A20, kRoutineRow = 12;  // three sub-states a mode
    static constexpr uint32_t kBackList = 0x18C0;                    // linked before the particles
    // Per group: the primitive colour word (r, g, b, a bytes); one
    // environment colour word for all groups.
    static constexpr uint32_t kGroupColours = 0x19B0, kEnvColour = 0x19D0;
    // f32: how much of the camera's motion the particles follow is near / far.
    static constexpr uint32_t kNear = 0x19D4, kFar = 0x19D8;
    // Five drift sets of three f32: the push of a frame and the limits of
    // the speed in x and y.
    static constexpr uint32_t kDriftSets = 0x19DC, kDriftSetSize = 12, kDriftSetCount = 5;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kFieldMoving = 0, kFieldDrifting = 2;  // sub-states
};

// One particle of the field (ScreenBackdropWork::particles): a position
// about the camera's centre, its drift speed, its group (colour and texture
// row) and a rotation that picks how its texture is mirrored.
struct ScreenParticle {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> x{0x00}, y{0x04}, speed_x{0x08}, speed_y{0x0C};
    static constexpr Field<uint8_t> group{0x10};
    static constexpr Field<uint16_t> rotation{0x12};  // 65536 a turn
};

// Heap work of the backdrop (GameObject::work).
struct ScreenBackdropWork {
    static constexpr uint32_t kSize = 0xD58;
    static constexpr int32_t kCounterPeriod = 50;
    static constexpr Field<int32_t> counter{0xAAC};  // 0..49
    // Two particle lists, back to back from the start: one is shown while
    // the other is built. Each holds a full frame: eight groups of colour
    // (4 commands) and texture (8), a rectangle (3) per particle, the end.
    static constexpr uint32_t kListBuffers = 0x000, kListBufferSize = 1208;
    static constexpr Field<int32_t> shown_list{0x970};  // 0 or 1
    // Two runs of 18 f32, cleared when the field is laid out.
    static constexpr uint32_t kRunLength = 18;
    static constexpr ArrayField<float, 2 * kRunLength> runs{0x974};
    // Layer levels that fade in: each rises by its step a frame up to its ceiling.
    static constexpr uint32_t kLayers = 3;
    static constexpr ArrayField<float, kLayers, 8> layer_level{0xA08};
    static constexpr float kLayerCeiling[kLayers] = {0.5f, 0.25f, 0.125f};
    static constexpr float kLayerStep[kLayers] = {0.25f, 0.125f, 0.0625f};
    static constexpr uint32_t kGroups = 8, kParticles = 18;
    static constexpr ArrayField<uint8_t, kParticles * ScreenParticle::kSize> particles{0xAB0};
    static constexpr Field<int32_t> phase{0xD10};  // 2 once laid out
    // Per entry: a key (-1: none) and whether it is in use.
    static constexpr uint32_t kEntries = 18, kEntriesInUse = 15;
    static constexpr ArrayField<int16_t, kEntries> entry_key{0xD14};
    static constexpr ArrayField<uint8_t, kEntries> entry_in_use{0xD38};

    static constexpr uint32_t particle(uint32_t work, uint32_t i) {
        return particles.at(work) + ScreenParticle::kSize * i;
    }
    static constexpr uint32_t list_buffer(uint32_t work, uint32_t i) {
        return work + kListBuffers + kListBufferSize * i;
    }
};

}  // namespace game
