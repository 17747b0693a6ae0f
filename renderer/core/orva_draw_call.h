// The draw call being built and the record of which parts of the draw state
// changed since it was last captured.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "orva_interop.h"
#include "orva_math.h"

namespace Orva {

enum class DrawAttribute : uint32_t {
    Zero = 0,
    UID = 1,
    Tris = 2,
    Scissor = 5,
    Combine = 7,
    Texture = 8,
    OtherMode = 9,
    GeometryMode = 11,
    PrimColor = 12,
    EnvColor = 13,
    FogColor = 14,
    FillColor = 15,
    BlendColor = 16,
    Lights = 18,
    FramebufferPair = 21,
    PrimDepth = 22,
    Convert = 23,
    Key = 24,
    ObjRenderMode = 25,
    Extended = 26,
    ExtendedRDP = 27,
    Count = 28,
};

struct DrawStatus {
    uint32_t changed = 0;

    DrawStatus() = default;
    explicit DrawStatus(uint32_t mask) : changed(mask) {}
    void reset() { changed = 0; }
    void clearChanges() { changed = 0; }
    void setChanged(DrawAttribute attribute) { changed |= bit(attribute); }
    void clearChange(DrawAttribute attribute) { changed &= ~bit(attribute); }
    bool isChanged(DrawAttribute attribute) const { return (changed & bit(attribute)) != 0; }
    static uint32_t bit(DrawAttribute attribute) { return 1u << (uint32_t(attribute) % 32); }
    bool isChanged() const { return changed != 0; }
};

struct DrawCall {
    uint32_t firstWord = 0;
    uint32_t callIndex = 0;
    uint32_t indexBound = 0xFFFF;
    uint32_t triangleCount = 0;
    FixedRect rect;
    int16_t rectDsdx = 0;
    int16_t rectDtdy = 0;
    uint16_t rectLeftOrigin = 0x800;
    uint16_t rectRightOrigin = 0x800;
    FixedRect scissor;
    uint16_t scissorLeftOrigin = 0x800;
    uint16_t scissorRightOrigin = 0x800;
    uint64_t combine = 0;
    uint64_t otherMode = 0;
    interop::RDPParams rdpParams = {};
    uint32_t fillColor = 0;
    uint32_t tileIndex = 0;
    uint32_t tileCount = 0;
    uint32_t loadOperationStart = 0;
    uint32_t loadOperationCount = 0;
    uint8_t rectTile = 0;
    uint8_t scissorMode = 0;
    uint8_t textureOn = 0;
    uint8_t textureTile = 0;
    uint8_t textureLevels = 0;
    uint8_t rectAspect = 0;
    // The RSP's no-near-clipping switch, copied at flush.
    uint8_t rspByte = 0;
    uint32_t geometryMode = 0;
    uint32_t objRenderMode = 0;
    // The RSP's cull-both and smooth-shading masks, copied at flush: the
    // shader description tests the call's geometry mode against them.
    uint32_t rspWords[2] = {0, 0};
    uint8_t vertexTestZMode = 0;
    uint32_t vertexTestZIndex = 0;
    uint32_t extendedRDPFlags = 0;
    // Set by the full sync: the call's first vertex index among the calls
    // of its projection kind (viewport or not), and whether the frame
    // interpolation may move it.
    uint32_t firstIndex = 0;
    bool interpolationEnabled = true;
    // The world transforms the call's vertices use.
    uint32_t minWorldIndex = 0xFFFFFFFF;
    uint32_t maxWorldIndex = 0;

    static std::string attributeName(uint32_t attribute);
    bool identityRectScale() const;
    // The other-mode words as the call holds them (low half L, high half H).
    uint32_t otherModeL() const { return uint32_t(otherMode); }
    uint32_t otherModeH() const { return uint32_t(otherMode >> 32); }
};

// A 32-bit colour the developer tools write while the render thread may be
// reading it: relaxed, since a late or torn colour only changes how one
// frame marks its call.
struct RelaxedColor {
    std::atomic<uint32_t> value{0};

    RelaxedColor() = default;
    RelaxedColor(const RelaxedColor& other) : value(other.load()) {}
    RelaxedColor& operator=(const RelaxedColor& other) {
        store(other.load());
        return *this;
    }
    uint32_t load() const { return value.load(std::memory_order_relaxed); }
    void store(uint32_t color) { value.store(color, std::memory_order_relaxed); }
};

// The stored call: the draw call and the changes it was captured with, and
// the debugger's highlight over it (0: none).
struct GameCall {
    DrawCall callDesc;
    DrawStatus drawStatus;
    RelaxedColor highlightColor{};
};

}  // namespace Orva
