// game/include/game/records/carried_kinds.h
// The small object kinds the player carries, and the aim marker's kind:
// their fixed pools in the main segment's zero-initialised data, the
// 20-byte work record each pooled object gets, and the game data their
// states index. Table contents come from the ROM.
#pragma once

#include "game/record.h"

namespace game {

// One fixed pool: the word creation passes to the pool spawner, the pool
// header the word is pointed at, the storage of 640-byte elements.
struct CarriedPool {
    uint16_t kind;
    uint32_t word, header, storage;
    int32_t elements;
};

struct CarriedKinds {
    static constexpr uint16_t kFree = 0x4002;    // lying, bouncing or flying
    static constexpr uint16_t kMarker = 0x4003;  // the aim marker
    static constexpr uint16_t kRing = 0x4004;    // held in the carry ring
    static constexpr uint16_t kHeld = 0x4005;    // held in the hold slot
    static constexpr uint16_t kFlagA = 0x401C;   // raises a bit of the kind flags in two states
    static constexpr uint16_t kFlagB = 0x401D;
    static constexpr uint16_t kPuff = 0x401E;       // a fading trail puff
    static constexpr uint16_t kPoolTouch = 0x400C;  // an object that is taken out of the lists on touch

    static constexpr uint32_t kElementSize = 640;
    static constexpr uint32_t kWorkSize = 20;
    static constexpr uint32_t kObjectOffset = 4;      // the object behind the element's pool word
    static constexpr uint32_t kIdClassBits = 0x2000;  // class 8: the player's carry set
    static constexpr int32_t kCarryCap = 6;
    static constexpr int32_t kFreeListCap = 8;  // listed free objects before none is made in hand

    static constexpr CarriedPool kMarkerPool{kMarker, 0x800C3D50, 0x800C3D58, 0x800C3D68, 2};
    static constexpr uint32_t kFreePoolWord = 0x800C4268, kRingPoolWord = 0x800C426C, kHeldPoolWord = 0x800C4270,
                              kFlagAPoolWord = 0x800C4274, kFlagBPoolWord = 0x800C4278, kPuffPoolWord = 0x800C427C;
    static constexpr CarriedPool kPools[] = {
        {kFree, kFreePoolWord, 0x800C4280, 0x800C4290, 8},   {kRing, kRingPoolWord, 0x800C5690, 0x800C56A0, 8},
        {kHeld, kHeldPoolWord, 0x800C6AA0, 0x800C6AB0, 2},   {kFlagA, kFlagAPoolWord, 0x800C6FB0, 0x800C6FC0, 1},
        {kFlagB, kFlagBPoolWord, 0x800C7240, 0x800C7250, 1}, {kPuff, kPuffPoolWord, 0x800C74D0, 0x800C74E0, 8},
    };

    // The display table every pooled kind draws from unless its initialiser
    // sets another; a variant selects its block of 512 in it.
    static constexpr uint32_t kDisplayTable = 0x8009EC00;
    static constexpr uint32_t kVariantShift = 9;

    // Bits of GameGlobals::kind_flags raised while kind 0x401C / 0x401D is
    // in state 4 or 5.
    static constexpr uint8_t kFlagABit = 0x08, kFlagBBit = 0x04;
    static constexpr uint8_t kModeActive = 1, kModeFlight = 104, kModeHeld = 105;
    static constexpr int32_t kFull = 255;
};

// The pooled objects' 20-byte work record (GameObject +0x1F4).
struct CarriedWork {
    static constexpr Field<uint8_t> countdown{0x00};  // 20 at a flight start; counted down per bounce check
    // The same byte read as the contact state: 4 after a knock-back, and
    // the player's touch is ignored until it is 0 again.
    static constexpr Field<uint8_t> contact_state{0x00};
    static constexpr uint8_t kKnockedBack = 4;
    static constexpr Field<uint8_t> touch_value{0x02};
    static constexpr Field<uint8_t> knock_back{0x03};              // cleared when touched
    static constexpr Field<int32_t> rest_frame{0x04};              // frame counter when the state 104 began
    static constexpr Field<float> target_x{0x08}, target_y{0x0C};  // flight target (world)
    static constexpr Field<int32_t> result{0x10};                  // 0, 1 or 2, handed to the arrival hook
};

// Game data of the pooled kinds' states.
struct CarriedData {
    static constexpr uint32_t kStateRoutines = 0x8009EC88;               // per-frame routine by state (mode 1)
    static constexpr uint32_t kStateEntries = 0x8009ECA0;                // entry routine by state (mode 1)
    static constexpr uint32_t kHeldRoutines = 0x8009ECB8;                // per-frame routine by state (mode 105)
    static constexpr uint32_t kProbeShapes = 0x8009EC80;                 // per shape: s16 x, y, z triples
    static constexpr GlobalArray<int32_t, 2> pulse_step{0x8009EC30};     // by direction
    static constexpr GlobalArray<int32_t, 2> pulse_restart{0x8009EC38};  // by direction
    static constexpr uint32_t kPulseScales = 0x8009EC08;                 // per frame f32 x, y factors
    static constexpr Global<float> active_fall_step{0x800B01E0}, loose_fall_step{0x800B01E4};
    // The aim marker's initialiser, returned by its kind entry.
    static constexpr uint32_t kMarkerInit = 0x80039970;
    // The routine a flight's arrival calls is GameGlobals::arrival_hook.
    static constexpr float kTerminalSpeed = 7.0f;
};

}  // namespace game
