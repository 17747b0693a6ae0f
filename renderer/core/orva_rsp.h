// The emulated geometry processor of one State: segments, matrix stacks,
// viewports, lights, fog, modes, the vertex buffer and the triangles drawn
// from it.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_display_list.h"
#include "orva_interop.h"
#include "orva_projection.h"
#include "orva_records.h"

namespace Orva {

struct State;
struct FramebufferPair;

// Every stack here is a plain array beside a size counter, with the live entry at size - 1. The
// sizes start at 1, so there is a current entry before any push, and the readers of the top depend
// on a size from 1 to the array's length.
struct RSP {
    static constexpr int32_t kModelViewStackCapacity = 32;
    static constexpr int32_t kProjectionStackCapacity = 16;
    static constexpr int32_t kStackCapacity = 16;
    static constexpr int32_t kTransformGroupCapacity = 256;
    // Vertex slots run from 0 to 255. The records, the indices and the used bits below are all
    // sized by this, so a slot valid for one is valid for the others.
    static constexpr uint32_t kVertexCount = 256;
    static constexpr uint32_t kLightCount = 8;

    struct OtherMode {
        uint32_t low = 0;
        uint32_t high = 0;
    };

    // The light stays as its four raw 32-bit words, 16 bytes, and is not decoded here.
    struct Light {
        uint32_t words[4] = {0, 0, 0, 0};
    };

    struct ViewportAlign {
        uint16_t origin = 0x800;
        int16_t offsetX = 0;
        int16_t offsetY = 0;
    };

    // Starts with one group already on the stack, like the matrix stacks, so the top exists before
    // the first push.
    struct TransformGroupStack {
        TransformGroup groups[kTransformGroupCapacity];
        int32_t size = 1;
        bool changed = false;
        int32_t lastIndex = 0;
    };

    struct VertexSegment {
        uint32_t address = 0;
        uint32_t referenceAddress = 0;
        bool enabled = false;
    };

    // Raw bytes of one slot. With 16 bytes in each of 256 slots, the whole buffer takes 4096 bytes
    // inside this object.
    struct VertexRecord {
        uint8_t bytes[16];
    };

    State* state = nullptr;

    hlslpp::float4x4 modelViewStack[kModelViewStackCapacity];
    // The two address arrays are as long as modelViewStack, so one stack index fits the matrix and
    // both of its addresses.
    uint32_t modelViewSegmentedAddress[kModelViewStackCapacity] = {};
    uint32_t modelViewPhysicalAddress[kModelViewStackCapacity] = {};
    int32_t modelViewStackSize = 1;

    // These four arrays and the two address arrays below share one size counter,
    // projectionStackSize. A push or pop moves them together, so an entry written in one needs its
    // partners brought up to date as well.
    hlslpp::float4x4 viewProjStack[kProjectionStackCapacity];
    hlslpp::float4x4 viewStack[kProjectionStackCapacity];
    hlslpp::float4x4 projStack[kProjectionStackCapacity];
    hlslpp::float4x4 invProjStack[kProjectionStackCapacity];
    uint32_t projectionSegmentedAddress[kProjectionStackCapacity] = {};
    uint32_t projectionPhysicalAddress[kProjectionStackCapacity] = {};
    int32_t projectionStackSize = 1;

    // These are 16 bits wide and can name at most 65536 records of a kind. They count within one
    // workload's arrays, which is why recordsWorkloadId has to be compared before they are used
    // again.
    uint16_t viewProjIndex = 0;
    uint16_t worldIndex = 0;
    uint16_t fogIndex = 0;
    uint16_t lookAtIndex = 0;
    uint16_t lightIndex = 0;
    uint8_t lightCountIndex = 0;
    bool projectionChanged = false;
    bool invProjValid = false;
    bool viewportChanged = false;

    hlslpp::float4x4 modelViewProj;
    bool modelViewProjChanged = false;
    bool modelViewProjInserted = false;
    // Starts at -1, which cannot be mistaken for index 0, the first projection.
    int32_t currentProjectionIndex = -1;

    interop::RSPViewport viewportStack[kStackCapacity] = {};
    int32_t viewportStackSize = 1;
    // Two positive and two negative ratios. They are part of the key that viewportEdges()
    // compares, so a new ratio makes the cached edges stale.
    int16_t clipRatios[4] = {1, 1, -1, -1};

    VertexRecord vertices[kVertexCount] = {};
    uint32_t vertexIndices[kVertexCount] = {};
    std::bitset<kVertexCount> usedVertices;

    Light lights[kLightCount] = {};
    // Counts the lights without the ambient one, which State::flush reads from the slot right
    // after them. With a count of 3, slots 0 to 2 are ordinary lights and slot 3 is ambient. With
    // eight slots at most 7 can be ordinary, and flush clamps the count to that.
    int32_t lightCount = 0;
    int32_t lastFogIndex = 0;
    int32_t lightsBaseIndex = 0;
    int32_t lightsRecordCount = 0;
    int32_t lastLookAtIndex = 0;
    uint32_t vertexColorBase = 0;

    // Fog and look-at start as changed, unlike the lights, so their initial values count as new
    // even if no command sets them.
    bool fogChanged = true;
    bool lightsChanged = false;
    bool lookAtChanged = true;
    interop::float3 lookAt[2] = {};

    // State::loadDrawState takes a draw call's other mode from the RDP and not from this stack, so
    // a change made here has to be passed on to the RDP before a call can see it.
    OtherMode otherModeStack[kStackCapacity] = {};
    int32_t otherModeStackSize = 1;
    // The top is copied into the draw call only when the GeometryMode attribute is marked changed.
    // Writing the stack without marking it leaves later calls with the old mode.
    uint32_t geometryModeStack[kStackCapacity] = {};
    int32_t geometryModeStackSize = 1;

    uint8_t textureTile = 0;
    uint8_t textureLevels = 0;
    uint8_t textureOn = 0;
    uint16_t textureScaleS = 0;
    uint16_t textureScaleT = 0;

    // Reaches the draw call through State::loadDrawState when the ObjRenderMode attribute is
    // marked.
    uint32_t objRenderMode = 0;
    float fog[2] = {0.0f, 0.0f};
    // State::flush reads this when a call is closed, so the value at that moment holds for all of
    // the call's triangles.
    bool noN = false;

    // Like noN, cullBothMask and shadingSmoothMask are read by State::flush at the close of a
    // call. A change of GBI has to close the open call first, or its triangles are read with the
    // new masks.
    uint32_t cullBothMask = 0;
    uint32_t cullFrontMask = 0;
    uint32_t projectionMask = 0;
    uint32_t loadMask = 0;
    uint32_t pushMask = 0;
    uint32_t shadingSmoothMask = 0;

    uint32_t segments[16] = {};

    // Extended state.
    ViewportAlign viewportAlign;
    uint16_t viewportOrigins[kStackCapacity] = {};
    // State::flush takes 1 as the begin of a vertex test and 2 as its end. In any other mode a
    // call that falls between the two is counted for the test pass.
    uint8_t vertexTestZMode = 0;
    uint32_t vertexTestZIndex = 0;
    TransformGroupStack modelViewTransformGroups;
    TransformGroupStack projectionTransformGroups;
    // The matrices and their inverses all start as identity, which is its own inverse, so the
    // pairs agree before anything is set. A change to the view or projection has to refresh the
    // products and inverses too.
    hlslpp::float4x4 extendedView = hlslpp::float4x4::identity();
    hlslpp::float4x4 extendedProj = hlslpp::float4x4::identity();
    hlslpp::float4x4 extendedViewProj = hlslpp::float4x4::identity();
    hlslpp::float3x3 extendedViewProj3x3 = hlslpp::float3x3::identity();
    hlslpp::float4x4 invExtendedView = hlslpp::float4x4::identity();
    hlslpp::float4x4 invExtendedProj = hlslpp::float4x4::identity();
    hlslpp::float4x4 invExtendedViewProj = hlslpp::float4x4::identity();
    VertexSegment vertexSegments[2];
    bool forceBranch = false;
    // The workload the per-draw record indices point into: a new one starts
    // with empty arrays, so its first vertex load records everything again.
    uint64_t recordsWorkloadId = 0;

    // S2DEX state.
    uint8_t objMatrix[24] = {};
    uint8_t objSprite[24] = {};
    uint32_t objStatus[4] = {};
    uint8_t objTxtrLoaded = 0x80;

    // State's constructor makes this object before the RDP, so state->rdp is still null here. Work
    // that needs both processors belongs in reset(), which State calls once both exist.
    explicit RSP(State* state);
    void reset();

    // Address translation.
    uint32_t fromSegmented(uint32_t address) const;
    uint32_t fromSegmentedMasked(uint32_t address) const;
    uint32_t fromSegmentedMaskedPD(uint32_t address) const;
    // fromSegmentedMasked over a segment table and extended-RDRAM rule of
    // the caller's: the display-list dump reads the addresses of commands
    // as the commands themselves do.
    static uint32_t fromSegmentedMasked(const uint32_t (&segments)[16], bool extendedRDRAM, uint32_t address);
    void setSegment(uint32_t index, uint32_t value);

    // Matrices.
    void matrix(uint32_t address, uint8_t params);
    void matrixFloat(uint32_t address, uint8_t params);
    void matrixCommon(const hlslpp::float4x4& m, uint32_t address, uint8_t params);
    void popMatrix(uint32_t count);
    void pushProjectionMatrix();
    void popProjectionMatrix();
    void insertMatrix(uint32_t offset, uint32_t value);
    void forceMatrix(uint32_t address);
    void computeModelViewProj();
    void specialComputeModelViewProj();
    void setModelViewProjChanged(bool changed);
    void setProjectionMatrixFloat(uint32_t address);
    void setViewMatrixFloat(uint32_t address);

    // Viewports and clipping.
    void setViewport(uint32_t address);
    void setViewport(uint32_t address, uint16_t origin, int16_t offsetX, int16_t offsetY);
    void pushViewport();
    void popViewport();
    void setClipRatioEdge(uint32_t index, int16_t value);
    void setClipRatioAll(int16_t ratio);
    void setPerspNorm(uint32_t value);

    // Lights, look-at, fog, texture.
    void setLight(uint32_t index, uint32_t address);
    void setLightColor(uint32_t index, uint32_t color);
    void setLightCount(uint8_t count);
    void setLookAt(uint32_t index, uint32_t address);
    void setLookAtVectors(interop::float3 x, interop::float3 y);
    void setFog(int16_t multiplier, int16_t offset);
    void setTexture(uint8_t tile, uint8_t level, uint8_t on, uint16_t scaleS, uint16_t scaleT);

    // Modes and images.
    void setGeometryMode(uint32_t bits);
    void clearGeometryMode(uint32_t bits);
    void modifyGeometryMode(uint32_t keepMask, uint32_t setBits);
    void pushGeometryMode();
    void popGeometryMode();
    void setOtherMode(uint32_t high, uint32_t low);
    void setOtherModeL(uint32_t length, uint32_t shift, uint32_t data);
    void setOtherModeH(uint32_t length, uint32_t shift, uint32_t data);
    void pushOtherMode();
    void popOtherMode();
    void setObjRenderMode(uint32_t mode);
    void setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setDepthImage(uint32_t address);
    void setNoN(bool value);
    void setGBI(const GBI* gbi);
    // Reads the top without a bounds check: size 1 gives entry 0, but size 0 would read before the
    // array, so a pop must leave one entry.
    uint32_t geometryMode() const { return geometryModeStack[geometryModeStackSize - 1]; }
    // Returns a reference to a stack slot, not a copy. After a push or pop it still names the old
    // slot, so call this again to get the new top.
    const OtherMode& otherMode() const { return otherModeStack[otherModeStackSize - 1]; }

    // Branches: may move *dl onto the command before the target.
    void branchZ(uint32_t address, uint32_t vertexIndex, uint32_t zValue, DisplayList** dl);
    void branchW(uint32_t address, uint32_t vertexIndex, uint32_t wValue, DisplayList** dl);

    // Vertices.
    void setVertex(uint32_t address, uint32_t count, uint32_t destination);
    void setVertexPD(uint32_t address, uint32_t count, uint32_t destination);
    void setVertexEXV1(uint32_t address, uint32_t count, uint32_t destination);
    template <bool defaultVelocities, uint32_t stride>
    void setVertexCommon(uint32_t address, uint32_t begin, uint32_t end);
    template <uint32_t components, uint32_t stride>
    void readExtendedVertexSegment(uint32_t vertexAddress, uint32_t begin, uint32_t end, uint32_t drawIndex,
                                   uint32_t segment, std::vector<float>& array);
    void setVertexColorPD(uint32_t address);
    void setVertexSegmentV1(bool enabled, uint8_t index, uint32_t address, uint32_t referenceAddress);
    void modifyVertex(uint32_t slot, uint32_t where, uint32_t value);

    // Triangles and projections.
    Projection::Type getCurrentProjectionType() const;
    void addCurrentProjection(Projection::Type type);
    void drawIndexedTri(uint32_t a, uint32_t b, uint32_t c, bool rawIndices = false);
    // The current viewport's edges at the clip ratios, in quarter pixels;
    // worked out again only when the viewport or the ratios change.
    const FixedRect& viewportEdges();
    // The number of times the edges were worked out. Two equal readings around some work show that
    // the cached rectangle served throughout.
    uint64_t viewportEdgesComputed() const { return edges.computed; }
    void vertexTestZ(uint32_t slot);
    void endVertexTestZ();

    // Extended state.
    void setViewportAlign(uint16_t origin, int16_t offsetX, int16_t offsetY);
    void matrixId(uint32_t id, bool push, bool projection, bool flag, uint8_t position, uint8_t rotation, uint8_t scale,
                  uint8_t skew, uint8_t perspective, uint8_t vertices, uint8_t texcoords, uint8_t tile, uint8_t lookAt,
                  uint8_t ordering, uint8_t aspect, uint8_t editable, bool edit, bool byAddress);
    void popMatrixId(uint8_t count, bool projection);
    void setForceBranch(bool value);
    void clearExtended();

private:
    // A one-entry cache for viewportEdges(): the inputs, the rectangle made from them and a flag
    // saying whether the two hold anything yet.
    struct ViewportEdges {
        // What the edges are made from; compared whole, so built from zeros.
        struct Key {
            float translate[2];
            float scale[2];
            int16_t ratios[4];
        } key;
        FixedRect rect;
        // The key has no initial value, so this must be tested before the key is compared.
        // Otherwise leftover bytes could match and the empty rectangle would be handed out.
        bool valid = false;
        uint64_t computed = 0;
    } edges;

    static uint32_t translateMasked(const uint32_t (&segments)[16], bool extendedRDRAM, uint32_t address,
                                    uint32_t mask);
    // The host bytes of a physical range, or null when any of it is unmapped.
    const uint8_t* mapped(uint32_t physicalAddress, uint32_t size) const;
    const uint8_t* vertexRecords(uint32_t physicalAddress, uint32_t count, uint32_t destination, uint32_t stride) const;
    bool readFloatMatrix(uint32_t physicalAddress, hlslpp::float4x4& m) const;
    bool readFixedMatrix(uint32_t physicalAddress, hlslpp::float4x4& m) const;
    void updateExtendedViewProj();
    void branchTo(uint32_t address, DisplayList** dl);
    const hlslpp::float4* loadedVertexValue(uint32_t slot, bool screen);
    FramebufferPair* currentFramebufferPair();
};

}  // namespace Orva
