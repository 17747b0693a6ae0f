// The argument record of a sound request: where the sound comes from on the
// screen and the selector words the catalogue and the table sounds read.
#pragma once

#include "game/record.h"

namespace game {

// Screen position mapped to 0..127 on screen, beyond it off screen.
struct SoundPanPair {
    static constexpr uint32_t kSize = 0x4;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
};

// One block at kAddress serves the whole game: every builder overwrites the
// words it sets and leaves the others as they were. A request may also
// carry a record of its own, or none (0).
struct SoundArgs {
    static constexpr uint32_t kSize = 0x1C;
    static constexpr uint32_t kAddress = 0x800F95B0;
    static constexpr Embedded<SoundPanPair> pan_pair{0x0};
    static constexpr Field<int32_t> object_class{0x04};  // 2, 4, 16, 32, 64, 128 pick a frequency scale
    static constexpr Field<int32_t> variant{0x08};       // 1..12 for sounds 1, 2 and 3
    static constexpr Field<int32_t> sub_variant{0x0C};   // 0..2 for sounds 7 and 8
    static constexpr Field<int32_t> level{0x10};
    static constexpr Field<int32_t> param{0x14};  // a selector or a level, by sound
    static constexpr Field<int32_t> index{0x18};
};

// Globals of the sound request wrappers.
struct SoundRequests {
    static constexpr Global<int32_t> counter{0x800A6E94};  // cycles 1..4
};

}  // namespace game
