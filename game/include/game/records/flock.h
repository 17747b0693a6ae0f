// The flock: an undrawn controller that owns twenty members from its
// overlay's pool, lays them out in formation and crosses the screen with
// them in two alternating passes; the data of its overlay (offsets in its
// image, whose contents come with it, and the pool in the storage past it)
// and the work records of the controller and of a member.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct FlockOverlay {
    static constexpr uint32_t kCodeSize = 0x25A0;
    static constexpr uint32_t kPoolReady = 0x25A0;   // word: 1 once the members' pool exists
    static constexpr uint32_t kMotions = 0x26AC;     // per sub-state: 11-word descriptors by index
    static constexpr uint32_t kEntries = 0x26F8;     // per sub-state: 20-byte step entries
    static constexpr uint32_t kExtraCodes = 0x2714;  // five u16
    static constexpr uint32_t kMemberDisplay = 0x2720;
    static constexpr uint32_t kFormationX = 0x2728, kFormationY = 0x2750;  // 20 s16 each
    static constexpr uint32_t kStateTable = 0x2778, kStateRow = 28;
    static constexpr uint32_t kExtraRequestValue = 0x2804;
    static constexpr uint32_t kPassADepth[2] = {0x285C, 0x2864};   // plus side, minus side
    static constexpr uint32_t kPassAOffset[2] = {0x2860, 0x2868};  // times the spacing factor
    static constexpr uint32_t kStepOut = 0x28C0, kStepBack = 0x28C4;
    static constexpr uint32_t kSpeedUnitSmall = 0x28C8, kSpeedUnitLarge = 0x28CC;  // kinds 0x4194 / 0x4195
    static constexpr uint32_t kPool = 0x2D80, kPoolStorage = 0x2D90, kPoolElements = 20;

    static constexpr uint16_t kSmallMember = 0x4194, kLargeMember = 0x4195;
    static constexpr uint16_t kSmallMemberClass = 0x2800;
    static constexpr uint16_t kPlainExtra = 0x4034;
    static constexpr uint16_t kRisingKind = 0x4048;
    static constexpr uint32_t kExtraSlot = 21;
    static constexpr uint32_t kMembers = 20;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint8_t kThrownMode = 104;  // a hit record of a thrown object
    static constexpr uint32_t kLetGo = 100;      // message: let the extra go
    static constexpr uint8_t kPassA = 2, kPassB = 3, kWanderOut = 4, kWanderBack = 5, kParked = 6;

    // One controller kind: its pattern (0 = the five-code one, else that many
    // plain extras), member kind, factors (the vertical one read from the
    // image at `spacing_y`, 1.0 where 0), one pass or endless, whether it
    // clears its holder word, the side of pass A and the pass-A tint.
    struct Kind {
        uint16_t code;
        uint8_t plain_extras;
        uint16_t member;
        float speed_factor, spacing_x;
        uint32_t spacing_y;
        bool one_pass, clears_holder, plus_side;
        uint8_t tint;  // grey level, or 0 for the yellow (192, 192, 0)
    };
    static constexpr Kind kKinds[12] = {
        {0x4047, 0, 0x4195, 0.5f, 2.0f, 0x2924, false, false, false, 0},
        {0x4048, 7, 0x4195, 0.5f, 2.0f, 0x2928, false, true, false, 0},
        {0x4079, 7, 0x4195, 0.5f, 2.0f, 0x2928, false, true, true, 0},
        {0x407C, 2, 0x4195, 0.5f, 2.0f, 0x292C, true, true, false, 0},
        {0x4092, 2, 0x4195, 0.5f, 2.0f, 0x292C, true, true, true, 0},
        {0x4532, 0, 0x4195, 0.5f, 2.0f, 0x2924, false, false, true, 0},
        {0x4533, 0, 0x4194, 1.0f, 1.0f, 0, false, false, false, 96},
        {0x4534, 0, 0x4194, 1.0f, 1.0f, 0, false, false, true, 96},
        {0x4535, 10, 0x4194, 1.0f, 1.0f, 0, false, true, false, 96},
        {0x453D, 10, 0x4194, 1.0f, 1.0f, 0, false, true, true, 96},
        {0x4545, 2, 0x4194, 1.0f, 1.0f, 0, true, true, true, 96},
        {0x4546, 2, 0x4194, 1.0f, 1.0f, 0, true, true, false, 96},
    };
    // The members' sound rows: in pass A, in pass B, and with no shared columns.
    static constexpr uint32_t kSmallRows[3] = {70, 26, 89}, kLargeRows[3] = {84, 83, 638};
};

// The controller's 120 bytes.
struct FlockWork {
    static constexpr uint32_t kSize = 120;
    static constexpr ArrayField<uint32_t, 20> members{0x00};  // 0 = slot empty
    static constexpr Field<uint32_t> formation_x{0x50}, formation_y{0x54};
    static constexpr Field<int16_t> passes_left{0x58};  // -1 endless
    static constexpr Field<float> speed_factor{0x5C}, spacing_x{0x60}, spacing_y{0x64};
    static constexpr Field<float> start_y{0x6C};
    static constexpr Field<int32_t> shared_columns{0x70};
    static constexpr Field<uint16_t> flags{0x74};
    static constexpr uint16_t kShown = 1, kPlayerLeft = 2;
};

// A member's 32 bytes: its home in the formation, how far it wanders and
// how fast, and the extra it carries.
struct FlockMemberWork {
    static constexpr uint32_t kSize = 32;
    static constexpr ArrayField<int16_t, 2> home{0x00}, range{0x04};
    static constexpr Field<uint32_t> extra{0x08};
    static constexpr ArrayField<float, 2> speed{0x10};
};

// The request for an extra object through the service slot, on the
// caller's stack.
struct FlockExtraRequest {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> owner{0x00};
    static constexpr Field<uint16_t> kind{0x04};
    static constexpr ArrayField<float, 5> values{0x08};
    static constexpr Field<int32_t> mode{0x1C};
};

}  // namespace game
