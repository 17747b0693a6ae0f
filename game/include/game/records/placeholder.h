// The placeholder kind: an object that at once puts an object of another
// kind in its place. Its overlay's size, the game table it chooses from and
// the request record it hands the replacement service.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PlaceholderOverlay {
    static constexpr uint32_t kCodeSize = 0xC0;  // the image is 0x100 bytes
    static constexpr uint32_t kReplacementSlot = 21;
    // u16 kind codes of the replacements, by the play record's drop_kind.
    static constexpr uint32_t kReplacementKinds = 0x800A6300;
};

// What the replacement service is given (32 bytes).
struct ReplacementRequest {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> object{0x00};
    static constexpr Field<uint16_t> kind{0x04};
    static constexpr ArrayField<float, 3> position{0x08};
    static constexpr ArrayField<float, 2> speeds{0x14};
    static constexpr Field<uint32_t> spare{0x1C};
};

}  // namespace game
