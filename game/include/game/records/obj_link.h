// The pair record of the contact and carrier passes, and the game data the
// interaction passes, rider placement and the small view helpers read.
#pragma once

#include "game/record.h"

namespace game {

// 148 bytes on the stack of a pass routine. B is the object whose turn it
// is (a list-0 object, or the carrier), A the other one.
struct ObjLink {
    static constexpr uint32_t kSize = 0x94;
    static constexpr int32_t kBudget = 20;  // contacts of one list-0 object, riders of one carrier

    static constexpr Field<uint32_t> b{0x04};
    static constexpr Field<uint32_t> b_probe_set{0x08};
    static constexpr Field<uint32_t> attach_routine{0x0C}, keep_routine{0x10};
    static constexpr ArrayField<float, 2> ancestor_speed{0x14};  // of B's top-level ancestor
    static constexpr Field<float> sine{0x1C}, cosine{0x20};      // of B's angle
    static constexpr ArrayField<float, 3> b_centre{0x24};
    static constexpr ArrayField<float, 3> b_half{0x30};  // the sphere tests keep a squared radius in [0]
    static constexpr Field<uint32_t> a{0x3C};
    static constexpr Field<uint32_t> a_probe_set{0x40};
    static constexpr ArrayField<float, 3> a_centre{0x44};
    static constexpr ArrayField<float, 3> a_half{0x50};
    static constexpr ArrayField<float, 2> relative_speed{0x5C};  // A's speed minus the ancestor's
    static constexpr ArrayField<float, 3> margin{0x64};
    static constexpr Field<int32_t> budget{0x70};
    static constexpr Field<uint32_t> cursor{0x74};           // next slot of the scanned list
    static constexpr Field<int16_t> left{0x78};              // occupied slots not yet visited
    static constexpr ArrayField<float, 3> difference{0x7C};  // B's centre minus A's
    static constexpr ArrayField<float, 3> half_sums{0x88};
};

// Game data of the interaction passes.
struct InteractionData {
    // The class tables are indexed by 4 class bits; the game's tables lie
    // closer together than 16 words, so a high class reads on into the next
    // table, as it does on the console.
    // Release handlers by the class of a rider's parent.
    static constexpr GlobalArray<uint32_t, 16> release_handlers{0x800A64D0};
    // Rider x factors by the rider's mirror flag.
    static constexpr GlobalArray<float, 2> facing_factors{0x800A6500};
    // Attach and keep routines of a carrier, by its class.
    static constexpr GlobalArray<uint32_t, 16> attach_routines{0x800A6508};
    static constexpr GlobalArray<uint32_t, 16> keep_routines{0x800A6538};
    // Speed window of a rider held by the local point test.
    static constexpr Global<float> held_speed_low{0x800B0D60}, held_speed_high{0x800B0D64};
    // Bit 14 of an id's low half: the carrier takes only the player.
    static constexpr uint16_t kPlayerOnly = 0x4000;
    // A rider may sink this far into a surface and still land on it.
    static constexpr float kLandingDepth = 16.0f;
};

// Game data of the small view and dispatch helpers.
struct ViewHelperData {
    static constexpr GlobalArray<uint32_t, 5> dispatch_routines{0x800A6570};
    static constexpr uint16_t kScreenFixedKind = 0x400D;
    static constexpr uint32_t kScreenFixedClass = 0x2000;  // of the id's low half
};

}  // namespace game
