// One display-list command and a microcode family's decoder record.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

namespace Orva {

struct State;

// One 64-bit command as it lies in the host copy of RDRAM: two 32-bit words,
// each already in host order; the command byte is w0 bits 24-31.
struct DisplayList {
    uint32_t w0 = 0;
    uint32_t w1 = 0;

    uint32_t p0(uint8_t pos, uint8_t bits) const { return (w0 >> pos) & ((1u << bits) - 1u); }
    uint32_t p1(uint8_t pos, uint8_t bits) const { return (w1 >> pos) & ((1u << bits) - 1u); }
};
static_assert(sizeof(DisplayList) == 8);

// A handler reads the command under *dl and may move the pointer: onto the
// command before a new target, further ahead over operand commands, or to
// null to end the list.
using GBIFunction = void (*)(State* state, DisplayList** dl);
using GBIResetFunction = void (*)(State* state);

namespace GBIFamily {
enum : uint32_t {
    Unknown = 0,
    RDP = 1,
    F3D = 2,
    F3DTARN = 3,
    F3DQV = 4,
    F3DMIRE = 5,
    F3DEX = 6,
    F3DEX2 = 7,
    F3DZEX2 = 8,
    S2DEX = 9,
    S2DEX2 = 10,
    L3DEX2 = 11,
    FamilyCount = 12,
};
}  // namespace GBIFamily

// Command constants whose values differ between families.
enum class F3DENUM : uint32_t {
    G_MTX_MODELVIEW = 0,
    G_MTX_PROJECTION = 1,
    G_MTX_MUL = 2,
    G_MTX_LOAD = 3,
    G_MTX_NOPUSH = 4,
    G_MTX_PUSH = 5,
    G_TEXTURE_ENABLE = 6,
    G_SHADING_SMOOTH = 7,
    G_CULL_FRONT = 8,
    G_CULL_BACK = 9,
    G_CULL_BOTH = 10,
};

struct GBIFlags {
    uint8_t lxVariant = 0;
    uint8_t noNearClip = 0;
    uint8_t rejVariant = 0;
    uint8_t hVariant = 0;
};

struct GBI {
    uint32_t family = GBIFamily::Unknown;
    GBIResetFunction resetFromTask = nullptr;
    GBIResetFunction resetFromLoad = nullptr;
    std::array<GBIFunction, 256> table{};
    std::unordered_map<F3DENUM, uint32_t> constants;
    GBIFlags flags;
    uint8_t pointLighting = 0;
};

}  // namespace Orva
