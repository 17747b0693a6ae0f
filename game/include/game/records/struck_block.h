// game/include/game/records/struck_block.h
// The blocks struck from below (ovl_B782C0): the offsets of their overlay's
// data in the loaded image (contents from the cartridge), their work record
// and the records they hand the stage's services.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct StruckBlockOverlay {
    static constexpr uint32_t kCodeSize = 0x1DF4;
    static constexpr uint32_t kDisplayData = 0x1DF4;    // ObjGfx +0
    static constexpr uint32_t kJumpScale = 0x1DF8;      // 3 f32: factors of the jump's target scale
    static constexpr uint32_t kJumpScaleStep = 0x1E04;  // 3 f32
    static constexpr uint32_t kStrikes = 0x1E10;        // routine by kind parameter
    static constexpr uint32_t kRequestEffect = 0x1E38;  // parameter block of the request's effect
    static constexpr uint32_t kContents = 0x1E44;       // routine by kind parameter
    static constexpr uint32_t kRockings = 0x1E60;       // routine by rocking direction
    static constexpr uint32_t kBreakEffect = 0x1E68;    // parameter block of the break's effect
    static constexpr uint32_t kSelectorSteps = 0x1E74;  // word by GameGlobals::current_slot
    static constexpr uint32_t kStateTable = 0x1E94;     // routine word at 44 x state + 4 x sub-state
    static constexpr uint32_t kStateRow = 44;
    static constexpr uint32_t kVanishDepth = 0x1EF0;  // f32
    static constexpr uint32_t kTiltSplit = 0x1EF4;    // f32: contacts left of it tilt the other way
    static constexpr uint32_t kReleasedDepth = 0x1F04, kReleasedScale = 0x1F08;  // f32, the released 0x4002
    static constexpr uint32_t kRequestDepth = 0x1F0C, kContentDepth = 0x1F10;    // f32
    static constexpr uint32_t kRockUp = 0x1F14, kRockDown = 0x1F18;              // f32 speed steps
    static constexpr uint32_t kBreakDepth = 0x1F1C;                              // f32
    static constexpr uint32_t kBurstDepth = 0x1F20;                              // f32

    static constexpr uint32_t kVanishSlot = 4, kEffectSlot = 6, kRequestSlot = 8, kContentSlot = 18;
    static constexpr uint32_t kEffectCode = 0x400E;
    static constexpr uint32_t kBurstId = 0x40742200;  // its instance is filled in
    static constexpr uint16_t kBurstKind = 0x4074;
    static constexpr int16_t kListLimit = 150;
    static constexpr uint16_t kItemKind = 0x4034;
    static constexpr uint32_t kMeshColumns = 3, kMeshRows = 3, kMeshCell = 32, kMeshTexture = 31, kMeshLayers = 1;
    static constexpr uint32_t kBurstSound = 503, kFlagSound = 593, kFlagSoundLevel = 11, kRockSound = 159;
    static constexpr uint32_t kReleasedSound = 119, kNoReleaseSound = 533, kBreakSound = 164;
    static constexpr int32_t kTimer = 150;
};

// Kind parameters (work +0x28), by kind 0x4085, 0x4086, 0x4087, 0x4524,
// 0x4684, 0x4699, 0x469A.
struct StruckBlockWork {
    static constexpr uint32_t kSize = 64;
    static constexpr uint32_t kTallied = 3, kSwitch = 6;
    static constexpr Field<uint32_t> mesh{0x00};  // 576-byte mesh record, 0 none
    static constexpr ArrayField<float, 3> rest{0x04};
    static constexpr ArrayField<float, 3> target_scale{0x10};
    static constexpr ArrayField<float, 3> scale_step{0x1C};
    static constexpr Field<uint32_t> parameter{0x28};
    static constexpr Field<uint32_t> count{0x2C};  // contents left
    static constexpr Field<int32_t> tally{0x30};
    static constexpr Field<uint32_t> rock_direction{0x34};
    static constexpr Field<float> rock_speed{0x38}, rock_target{0x3C};
};

// What the content request hands the stage: where, and which block asks.
struct StruckBlockRequest {
    static constexpr uint32_t kSize = 16;
    static constexpr ArrayField<float, 3> pos{0x0};
    static constexpr Field<uint32_t> instance{0xC};
};

// The vanish effect's request: a type, a position, a scale, four zeros.
struct StruckBlockVanish {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<uint32_t> type{0x00};
    static constexpr ArrayField<float, 3> pos{0x04};
    static constexpr ArrayField<float, 2> scale{0x10};
    static constexpr ArrayField<float, 4> rest{0x18};
};

}  // namespace game
