// game/include/game/records/object_link.h
// The pair record of the contact and carrier passes, on the pass's stack:
// B is the object whose turn it is (a contact seeker, a carrier), A the
// other one (a target, a rider).
#pragma once

#include "game/record.h"

namespace game {

struct ObjLink {
    static constexpr uint32_t kSize = 0x94;
    static constexpr int32_t kBudget = 20;  // contacts or riders per turn
    static constexpr Field<uint32_t> b{0x04};
    static constexpr Field<uint32_t> b_probes{0x08};
    static constexpr Field<uint32_t> attach_routine{0x0C};
    static constexpr Field<uint32_t> keep_routine{0x10};
    static constexpr ArrayField<float, 2> base_speed{0x14};  // of B's top-level ancestor
    static constexpr Field<float> sin{0x1C}, cos{0x20};      // of B's angle
    static constexpr ArrayField<float, 3> b_centre{0x24};
    static constexpr ArrayField<float, 3> b_half{0x30};  // [0] is the squared radius of a sphere test
    static constexpr Field<uint32_t> a{0x3C};
    static constexpr Field<uint32_t> a_probes{0x40};
    static constexpr ArrayField<float, 3> a_centre{0x44};
    static constexpr ArrayField<float, 3> a_half{0x50};
    static constexpr ArrayField<float, 2> relative_speed{0x5C};
    static constexpr ArrayField<float, 3> margins{0x64};
    static constexpr Field<int32_t> budget{0x70};
    static constexpr Field<uint32_t> cursor{0x74};
    static constexpr Field<int16_t> unvisited{0x78};
    static constexpr ArrayField<float, 3> difference{0x7C};  // B centre minus A centre
    static constexpr ArrayField<float, 3> half_sums{0x88};
};

// Game data of the riding links and the carrier pass, by the class field
// (bits 10-13 of the id's low half).
struct CarrierTables {
    static constexpr uint32_t kClassMask = 0xF;
    static constexpr uint16_t kPlayerOnlyBit = 0x4000;  // of the id's low half: attach only the player
    static constexpr GlobalArray<uint32_t, 16> release_handlers{0x800A64D0};  // (ObjLink) of a rider's parent
    static constexpr GlobalArray<float, 2> facing_factors{0x800A6500};        // by mirror flag
    static constexpr GlobalArray<uint32_t, 16> attach_routines{0x800A6508};
    static constexpr GlobalArray<uint32_t, 16> keep_routines{0x800A6538};
    static constexpr Global<float> speed_low{0x800B0D60}, speed_high{0x800B0D64};
    static constexpr float kSinkLimit = 16.0f;    // a rider sunk this deep into the surface is not on it
    static constexpr float kKeepWidening = 4.0f;  // of the surface's half width for riders already on it
    static constexpr float kKeepSphereWidening = 16.0f;
};

}  // namespace game
