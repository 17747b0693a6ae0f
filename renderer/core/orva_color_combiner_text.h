// A draw call's colour-combiner mode and the readable lines of its
// equations, (A - B) * C + D per cycle, each input named with the field
// value it came from, so that a mode reads without the RDP's tables at hand.
#pragma once

#include <cstdint>
#include <string>

namespace interop {

struct ColorCombiner {
    // The mux fields of the set-combine command's first word (L) and of its
    // second word (H).
    uint32_t L = 0;
    uint32_t H = 0;

    enum class ColorInput : uint32_t {
        Combined = 0,
        Texel0 = 1,
        Texel1 = 2,
        Primitive = 3,
        Shade = 4,
        Environment = 5,
        KeyCenter = 6,
        KeyScale = 7,
        CombinedAlpha = 8,
        Texel0Alpha = 9,
        Texel1Alpha = 10,
        PrimitiveAlpha = 11,
        ShadeAlpha = 12,
        EnvAlpha = 13,
        LodFraction = 14,
        PrimLodFrac = 15,
        Noise = 16,
        K4 = 17,
        K5 = 18,
        One = 19,
        Zero = 20,
    };

    enum class AlphaInput : uint32_t {
        Combined = 0,
        Texel0 = 1,
        Texel1 = 2,
        Primitive = 3,
        Shade = 4,
        Environment = 5,
        LodFraction = 6,
        PrimLodFrac = 7,
        One = 8,
        Zero = 9,
    };

    // "C_UNKNOWN" / "A_UNKNOWN" for a value outside the enumeration.
    std::string colorInputText(ColorInput input) const;
    std::string alphaInputText(AlphaInput input) const;

    // Cycle 0 reads the first cycle's fields; any other number the second's.
    std::string cycleColorText(uint8_t cycle) const;
    std::string cycleAlphaText(uint8_t cycle) const;
};
static_assert(sizeof(ColorCombiner) == 8);

}  // namespace interop
