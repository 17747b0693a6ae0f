// game/include/game/records/object_work.h
// The work record that GameObject::work points to: the fields the object
// core, the built-in kinds and the collision code share. The rest of the
// record belongs to each kind's own code (the player's is 0x1550 bytes).
#pragma once

#include "game/record.h"

namespace game {

struct ObjWork {
    // A carrier (kind 0x4040) keeps the object riding on it here; dropping
    // the rider clears it.
    static constexpr Field<uint32_t> carried{0x1C};
    // Contacts of this step's probe phases; either bit of kVerticalProbes
    // cancels the first push-out branch.
    static constexpr Field<uint32_t> contact_probe{0x2C};
    static constexpr uint32_t kVerticalProbes = 0x3000;
    static constexpr Field<uint8_t> ground_probe{0x5C};  // probe that decides the surface class
    // The shared-state slot: handler, its five argument words, priority.
    static constexpr Field<uint32_t> shared_state{0xC0};
    static constexpr ArrayField<uint32_t, 5> shared_state_args{0xC4};
    static constexpr Field<int32_t> shared_state_priority{0xD8};  // 0 = none
    // The splash object's (ScreenDrawState::splash_object) splash routine
    // and the argument it is called with ahead of position and size.
    static constexpr Field<uint32_t> splash_argument{0x115C};
    static constexpr Field<uint32_t> splash_routine{0x1160};
};

}  // namespace game
