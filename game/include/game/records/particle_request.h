// game/include/game/records/particle_request.h
// What a caller hands a pooled particle service about the particle's
// motion: where it starts, its size and how its speed eases.
#pragma once

#include "game/record.h"

namespace game {

struct ParticleRequest {
    static constexpr uint32_t kSize = 0x24;
    static constexpr ArrayField<float, 3> position{0x00};
    static constexpr ArrayField<float, 2> scale{0x0C};  // x, y
    static constexpr ArrayField<float, 2> speed{0x14};  // x, y; z starts at 0
    static constexpr ArrayField<float, 2> steps{0x1C};  // speed steps x, y; z is 0
};

// The 40-byte request of the pooled coloured effects (service slots 4 and
// 10): the entry of the stage's colour table, then the motion.
struct ColourParticleRequest {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<int32_t> colour_index{0x00};
    static constexpr Embedded<ParticleRequest> motion{0x04};
};

}  // namespace game
