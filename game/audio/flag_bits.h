// Setting and clearing bits of a flag byte in a driver record, which the
// driver does on nearly every record it keeps.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game::audio {

inline void set_bits(uint8_t* rdram, uint32_t record, Field<uint8_t> field, uint8_t bits) {
    field.set(rdram, record, static_cast<uint8_t>(field.get(rdram, record) | bits));
}

inline void clear_bits(uint8_t* rdram, uint32_t record, Field<uint8_t> field, uint8_t bits) {
    field.set(rdram, record, static_cast<uint8_t>(field.get(rdram, record) & ~bits));
}

}  // namespace game::audio
