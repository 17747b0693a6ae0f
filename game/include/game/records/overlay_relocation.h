// The relocation block at the end of an overlay image, and its words.
#pragma once

#include "game/record.h"

namespace game {

struct OverlayRelocs {
    static constexpr Field<uint32_t> text_size{0x00}, data_size{0x04}, rodata_size{0x08}, bss_size{0x0C};
    static constexpr Field<uint32_t> count{0x10};
    static constexpr uint32_t kWords = 0x14;  // `count` relocation words
    // A relocation word: section in bits 30-31, type in 24-29, offset in 0-23.
    static constexpr uint32_t kSectionShift = 30;
    static constexpr uint32_t kTypeMask = 0x3F000000, kOffsetMask = 0x00FFFFFF;
    static constexpr uint32_t kMips32 = 0x02000000, kMips26 = 0x04000000, kMipsHi16 = 0x05000000,
                              kMipsLo16 = 0x06000000;
    // A value with any of these bits set lies outside the overlay's window.
    static constexpr uint32_t kOutsideWindow = 0x0F000000;
};

}  // namespace game
