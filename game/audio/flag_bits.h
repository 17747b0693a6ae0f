// Setting and clearing bits of a flag byte in a driver record, which the
// driver does on nearly every record it keeps.
#pragma once

#include <cstdint>

#include "game/function.h"

namespace game::audio {

inline void set_bits(const Frame& f, uint32_t record, Field<uint8_t> field, uint8_t bits) {
    f.set(record, field, static_cast<uint8_t>(f.get(record, field) | bits));
}

inline void clear_bits(const Frame& f, uint32_t record, Field<uint8_t> field, uint8_t bits) {
    f.set(record, field, static_cast<uint8_t>(f.get(record, field) & ~bits));
}

}  // namespace game::audio
