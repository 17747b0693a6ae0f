/*
 * Turns display-list commands into the draw data of the current workload. Commands that set
 * matrices, viewports, lights, fog or modes mostly store a value and raise a changed flag. A
 * vertex load then appends one record for each changed item it needs, keeps that record's index
 * and stamps it on the vertices it adds, so state has to be set before the vertices that use it.
 * Triangles come last: they translate vertex slots into draw-data indices and extend the current
 * draw call and the framebuffer pair's rectangles. Commands naming bad slots or unmapped addresses
 * are dropped, and stack tops are read at size minus one, so sizes stay at least one.
 */
#include "orva_rsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orva_interpreter.h"
#include "orva_math.h"
#include "orva_state.h"

namespace Orva {

namespace {

// Geometry-mode bits whose values every microcode shares.
constexpr uint32_t kGeometryFog = 0x00010000;
constexpr uint32_t kGeometryLighting = 0x00020000;
constexpr uint32_t kGeometryTextureGen = 0x00040000;
constexpr uint32_t kGeometryTextureGenLinear = 0x00080000;
constexpr uint32_t kGeometryPointLighting = 0x00400000;
// Bit of the low other-mode word. drawIndexedTri tests it to decide whether a triangle also grows
// the pair's depth rectangle.
constexpr uint32_t kOtherModeDepthUpdate = 0x20;

template <typename T, size_t N>
void fill(T (&array)[N], const T& value) {
    std::fill(std::begin(array), std::end(array), value);
}

// Duplicates the top entry one level up without touching the size. It checks nothing itself: size
// must be at least 1 and below N. Where several stacks share one size, the companions are copied
// with this first and pushTop comes last, because pushTop moves the size.
template <typename T, size_t N>
void copyUp(T (&stack)[N], int32_t size) {
    stack[size] = stack[size - 1];
}

// The stacks never fail: a push at capacity and a pop of the last level are
// ignored. Each returns whether it happened.
template <typename T, size_t N>
bool pushTop(T (&stack)[N], int32_t& size) {
    if (size >= int32_t(N)) return false;
    // The post-increment hands copyUp the old size: with size 1, entry 0 is copied to entry 1 and
    // the size becomes 2.
    copyUp(stack, size++);
    return true;
}

// Lowers the size and leaves the entries in place. Refusing to go below 1 is what lets the rest of
// the code read stack[size - 1] without a test.
bool popTop(int32_t& size) {
    if (size <= 1) return false;
    size--;
    return true;
}

// The top group of a stack goes to the workload once per change; the
// transforms appended after it refer to it by lastIndex.
void appendChangedTransformGroup(RSP::TransformGroupStack& stack, DrawData& drawData) {
    if (!stack.changed) return;
    // Taken before the push, so it is the index the new group is about to get. While the stack
    // stays unchanged, later transforms go on using the same index.
    stack.lastIndex = int32_t(drawData.transformGroups.size());
    drawData.transformGroups.push_back(stack.groups[stack.size - 1]);
    stack.changed = false;
}

interop::float4x4 toInterop(const hlslpp::float4x4& m) {
    interop::float4x4 r;
    for (int row = 0; row < 4; row++)
        for (int c = 0; c < 4; c++) r.m[row][c] = m[row][c];
    return r;
}

interop::float3 toInterop(const hlslpp::float3& v) { return {v.x, v.y, v.z}; }
hlslpp::float3 toFloat3(const interop::float3& v) { return {v.x, v.y, v.z}; }

// A field of a record copied from RDRAM as host-order words, addressed by its
// console offset.
int16_t recordInt16(const uint8_t* bytes, uint32_t offset) {
    // RDRAM words are kept in host order, so the two halves of each 32-bit word are swapped:
    // console offset 0 is read at byte 2 and offset 2 at byte 0. The memcpy avoids an unaligned
    // read.
    int16_t value;
    std::memcpy(&value, bytes + (offset ^ 2), 2);
    return value;
}

// Within a word the bytes run backwards, so console offset 12 is found at byte 15 and offset 7 at
// byte 4.
uint8_t recordByte(const uint8_t* bytes, uint32_t offset) { return bytes[offset ^ 3]; }

// Works on word values instead of memory, so it needs no byte swap: offset 9 is word 2 shifted
// right by 16, the second byte from the top.
uint8_t lightByte(const RSP::Light& light, uint32_t offset) {
    return uint8_t(light.words[offset >> 2] >> (24 - 8 * (offset & 3)));
}

// Offset 8 gives the high half of word 2 (shift 16) and offset 10 the low half (shift 0).
int16_t lightInt16(const RSP::Light& light, uint32_t offset) {
    return int16_t(light.words[offset >> 2] >> (16 - 8 * (offset & 2)));
}

// The bytes are signed, so 0x81 is -127. The vector is returned at its stored length, not
// normalized.
hlslpp::float3 lightDirection(const RSP::Light& light) {
    return {float(int8_t(lightByte(light, 8))), float(int8_t(lightByte(light, 9))),
            float(int8_t(lightByte(light, 10)))};
}

// A key the microcode does not define yields 0, a mask that matches no bit. With pushMask at 0,
// for instance, matrixCommon takes no push from the params.
uint32_t maskOf(const GBI* gbi, F3DENUM key) {
    const auto it = gbi->constants.find(key);
    return it == gbi->constants.end() ? 0 : it->second;
}

}  // namespace

// Sets up what reset leaves alone, such as the microcode masks, noN, objRenderMode and the
// used-vertex bits, then lets reset do the rest. setGBI has to supply the masks before drawing:
// with them at zero, matrices go to the model-view stack and drawIndexedTri returns at its first
// test.
RSP::RSP(State* state_) : state(state_) {
    fill(modelViewStack, hlslpp::float4x4());
    fill(viewProjStack, hlslpp::float4x4());
    fill(viewStack, hlslpp::float4x4());
    fill(projStack, hlslpp::float4x4());
    fill(invProjStack, hlslpp::float4x4());
    modelViewProj = hlslpp::float4x4();
    usedVertices.reset();
    objRenderMode = 0;
    cullBothMask = cullFrontMask = projectionMask = loadMask = pushMask = shadingSmoothMask = 0;
    fill(modelViewTransformGroups.groups, TransformGroup());
    fill(projectionTransformGroups.groups, TransformGroup());
    noN = false;
    reset();
}

// Brings the stacks back to one level and the state to its defaults, the extended state included.
// It keeps the masks and noN that setGBI chose, and it does not notify the state or the RDP of the
// new mode values.
void RSP::reset() {
    modelViewStackSize = 1;
    projectionStackSize = 1;
    viewportStackSize = 1;
    otherModeStackSize = 1;
    geometryModeStackSize = 1;
    fill(modelViewStack, hlslpp::float4x4());
    // Resetting level 0 is enough, because a push overwrites a higher level with a copy before
    // anything reads it.
    viewProjStack[0] = viewStack[0] = projStack[0] = invProjStack[0] = hlslpp::float4x4();
    modelViewProj = hlslpp::float4x4();
    viewportStack[0] = {};
    fill(vertices, VertexRecord{});
    fill(vertexIndices, 0u);
    fill(lights, Light{});
    lookAt[0] = lookAt[1] = {};
    fog[0] = fog[1] = 0.0f;
    textureTile = textureLevels = textureOn = 0;
    textureScaleS = textureScaleT = 0;
    fill(segments, 0u);
    fill(clipRatios, int16_t(0));
    // Entries 0 and 1 are the x and y ratios of one pair of edges, 2 and 3 those of the opposite
    // pair, hence the opposite signs. setClipRatioAll keeps the same layout.
    clipRatios[0] = clipRatios[1] = 1;
    clipRatios[2] = clipRatios[3] = -1;
    // The order is low word, then high word, the same as setOtherMode stores them.
    otherModeStack[0] = {0, 0x00080CFF};
    geometryModeStack[0] = 0x00800000;
    // Negative means that no projection has been chosen, which makes the next vertex load add one
    // whatever the changed flags say.
    currentProjectionIndex = -1;
    lightCount = 0;
    vertexColorBase = 0;
    viewProjIndex = worldIndex = fogIndex = lookAtIndex = lightIndex = 0;
    lightCountIndex = 0;
    // Raised because reset does not touch lastFogIndex and lastLookAtIndex: the next load that
    // needs fog or look-at has to append a fresh record and not reuse those indices.
    fogChanged = true;
    lookAtChanged = true;
    lightsChanged = false;
    projectionChanged = false;
    invProjValid = false;
    viewportChanged = false;
    modelViewProjChanged = false;
    modelViewProjInserted = false;
    clearExtended();
}

// Address translation.

uint32_t RSP::fromSegmented(uint32_t address) const {
    // With extended RDRAM, an address with its top bit set is already direct and bypasses the
    // segment table.
    if (state->extendedRDRAM && (address & 0x80000000u)) return address;
    // Bits 24 to 27 choose the segment and the low 24 bits are the offset: 0x06001234 becomes
    // segments[6] + 0x1234. The sum is not masked here.
    return segments[(address >> 24) & 0xF] + (address & 0xFFFFFF);
}

// Shared by the masked translations below, which differ in the mask alone. The table and the
// extended flag are parameters so that the static overload can translate without an RSP instance.
uint32_t RSP::translateMasked(const uint32_t (&segments)[16], bool extendedRDRAM, uint32_t address, uint32_t mask) {
    if (extendedRDRAM) {
        // A direct address loses its top bit and nothing else. The mask would cut it to 24 bits
        // and put memory above that range out of reach.
        if (address & 0x80000000u) return address - 0x80000000u;
        const uint32_t sum = segments[(address >> 24) & 0xF] + (address & 0xFFFFFF);
        // A segment base may itself be a direct address: base 0x80400000 plus offset 0x100 gives
        // 0x00400100, again unmasked. Other sums get the ordinary mask.
        return (sum & 0x80000000u) ? sum - 0x80000000u : sum & mask;
    }
    // The mask drops the top byte and the low alignment bits. With 0xFFFFF8, a base of 0x80100000
    // plus 0x14 ends up at 0x00100010.
    return (segments[(address >> 24) & 0xF] + (address & 0xFFFFFF)) & mask;
}

uint32_t RSP::fromSegmentedMasked(const uint32_t (&segments)[16], bool extendedRDRAM, uint32_t address) {
    return translateMasked(segments, extendedRDRAM, address, 0xFFFFF8);
}

uint32_t RSP::fromSegmentedMasked(uint32_t address) const {
    return fromSegmentedMasked(segments, state->extendedRDRAM, address);
}

uint32_t RSP::fromSegmentedMaskedPD(uint32_t address) const {
    // Aligns to 4 bytes where the other loads align to 8. Twelve-byte vertex records can start at
    // 0x0C, which the wider mask would pull back to 0x08.
    return translateMasked(segments, state->extendedRDRAM, address, 0xFFFFFC);
}

void RSP::setSegment(uint32_t index, uint32_t value) {
    // Sixteen segments: a command naming another one changes nothing.
    if (index < 16) segments[index] = value;
}

const uint8_t* RSP::mapped(uint32_t physicalAddress, uint32_t size) const {
    // The pointer leads straight into RDRAM and is null when the range does not fit, so callers
    // test it before they copy.
    return state->inRDRAM(physicalAddress, size) ? state->fromRDRAM(physicalAddress) : nullptr;
}

// On failure m is left as it was. The extended matrix setters depend on this, since they read
// directly into live members.
bool RSP::readFloatMatrix(uint32_t physicalAddress, hlslpp::float4x4& m) const {
    const uint8_t* source = mapped(physicalAddress, 64);
    if (source == nullptr) return false;
    // The 64 bytes are sixteen floats, row by row. Each is one host-order word, so it is copied
    // without swapping.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) std::memcpy(&m[r][c], source + 4 * (r * 4 + c), 4);
    return true;
}

// Follows the same contract as readFloatMatrix: m is written only once the whole source is known
// to be mapped.
bool RSP::readFixedMatrix(uint32_t physicalAddress, hlslpp::float4x4& m) const {
    const uint8_t* source = mapped(physicalAddress, sizeof(FixedMatrix));
    if (source == nullptr) return false;
    FixedMatrix fixed;
    std::memcpy(&fixed, source, sizeof(fixed));
    m = fixed.toMatrix4x4();
    return true;
}

// Matrices.

void RSP::matrix(uint32_t address, uint8_t params) {
    // m holds nothing useful until the read succeeds. A failed read therefore skips the whole
    // command, including any push it asked for.
    hlslpp::float4x4 m;
    if (readFixedMatrix(fromSegmentedMasked(address), m)) matrixCommon(m, address, params);
}

void RSP::matrixFloat(uint32_t address, uint8_t params) {
    hlslpp::float4x4 m;
    if (readFloatMatrix(fromSegmentedMasked(address), m)) matrixCommon(m, address, params);
}

void RSP::matrixCommon(const hlslpp::float4x4& m, uint32_t address, uint8_t params) {
    const bool load = (params & loadMask) != 0;
    if (params & projectionMask) {
        // The projection stack only grows by its own push command.
        const int32_t t = projectionStackSize - 1;
        if (load) {
            viewProjStack[t] = m;
            // A game may load view and projection as one product. It is split here because both
            // parts are recorded separately and projStack alone decides between perspective and
            // orthographic. Any other matrix counts as pure projection with an identity view.
            if (isMatrixViewProj(m)) {
                matrixDecomposeViewProj(m, viewStack[t], projStack[t]);
            } else {
                projStack[t] = m;
                viewStack[t] = hlslpp::float4x4::identity();
            }
        } else {
            // Vertices are row vectors, so the new matrix goes on the left and acts on them before
            // what is already there.
            viewProjStack[t] = hlslpp::mul(m, viewProjStack[t]);
            // A perspective (or identity) factor belongs to the projection, an
            // affine one moves the camera.
            if (!isMatrixAffine(m) || isMatrixIdentity(m))
                projStack[t] = hlslpp::mul(m, projStack[t]);
            else
                viewStack[t] = hlslpp::mul(m, viewStack[t]);
        }
        // Both forms of the address travel with the level. The physical one becomes a key in
        // transformIndicesByAddress, where matrixId finds transforms by the address they were
        // loaded from.
        projectionSegmentedAddress[t] = address;
        projectionPhysicalAddress[t] = fromSegmentedMasked(address);
        projectionChanged = true;
        // The flag speaks for the inverse of the top level alone, so a change of the top makes it
        // stale.
        invProjValid = false;
    } else {
        // At full depth the push is dropped and the load or multiply acts on
        // the top.
        if ((params & pushMask) && modelViewStackSize < kModelViewStackCapacity) {
            // The two address stacks have no size of their own. They are copied while
            // modelViewStackSize still names the old top, since pushTop raises it.
            copyUp(modelViewSegmentedAddress, modelViewStackSize);
            copyUp(modelViewPhysicalAddress, modelViewStackSize);
            pushTop(modelViewStack, modelViewStackSize);
        }
        const int32_t top = modelViewStackSize - 1;
        // A load replaces the top. A multiply puts m on the left, so a child's matrix applies
        // before its parent's.
        modelViewStack[top] = load ? m : hlslpp::mul(m, modelViewStack[top]);
        modelViewSegmentedAddress[top] = address;
        modelViewPhysicalAddress[top] = fromSegmentedMasked(address);
    }
    // setVertexCommon tests this flag before modelViewProjInserted, so a matrix command after an
    // inserted product makes the next load recompute from the stacks.
    modelViewProjChanged = true;
}

void RSP::popMatrix(uint32_t count) {
    // Stops early at the last level: a count of 5 on a stack of 3 pops two. The flag is raised
    // only when a level really went.
    for (; count > 0 && popTop(modelViewStackSize); count--) modelViewProjChanged = true;
}

void RSP::pushProjectionMatrix() {
    // Six arrays share this size and copyUp checks no bounds, so capacity is tested once before
    // the first copy.
    if (projectionStackSize >= kProjectionStackCapacity) return;
    copyUp(viewStack, projectionStackSize);
    copyUp(projStack, projectionStackSize);
    copyUp(invProjStack, projectionStackSize);
    copyUp(projectionSegmentedAddress, projectionStackSize);
    copyUp(projectionPhysicalAddress, projectionStackSize);
    // Last, because it raises the size that the copies above rely on. No flag is needed: the new
    // top equals the old one, and its inverse was copied along with it.
    pushTop(viewProjStack, projectionStackSize);
}

void RSP::popProjectionMatrix() {
    if (!popTop(projectionStackSize)) return;
    modelViewProjChanged = true;
    projectionChanged = true;
    // The inverse at the uncovered level may never have been computed, or may predate a change
    // there, so it is worked out again when needed.
    invProjValid = false;
}

void RSP::insertMatrix(uint32_t offset, uint32_t value) {
    // The 16-bit wrap moves the three targets next to each other: 0xFF80 becomes 0 (model-view),
    // 0xFFC0 becomes 64 (view-projection) and 0 becomes 128 (the finished product). Results past
    // 191 fall outside all three.
    const uint32_t o = uint16_t(offset + 128);
    if (o > 191) return;
    hlslpp::float4x4* target;
    if (o >= 128) {
        target = &modelViewProj;
        modelViewProjInserted = true;
    } else if (o >= 64) {
        target = &viewProjStack[projectionStackSize - 1];
        projectionChanged = true;
        invProjValid = false;
    } else {
        target = &modelViewStack[modelViewStackSize - 1];
    }
    const uint32_t d = o & 63;
    // A fixed-point matrix stores its sixteen integer halves in the first 32 bytes and the
    // fractions in the next 32. Offset 36 is thus a fraction with e = 4, which is row 0, column 2,
    // and the word covers columns 2 and 3.
    const bool integerHalves = d < 32;
    const uint32_t e = integerHalves ? d : d - 32;
    const uint32_t row = e >> 3, column = (e >> 1) & 3;
    const uint16_t halves[2] = {uint16_t(value >> 16), uint16_t(value)};
    // A word holds two neighbouring elements; an unaligned offset whose second
    // element would leave the row writes only the first.
    for (uint32_t i = 0; i < 2 && column + i < 4; i++) {
        if (integerHalves)
            FixedMatrix::modifyMatrix4x4Integer(*target, row, column + i, int16_t(halves[i]));
        else
            FixedMatrix::modifyMatrix4x4Fraction(*target, row, column + i, halves[i]);
    }
}

void RSP::forceMatrix(uint32_t address) {
    hlslpp::float4x4 m;
    if (!readFixedMatrix(fromSegmentedMasked(address), m)) return;
    modelViewProj = m;
    // Cleared so that the next vertex load keeps this product instead of recomputing it from the
    // stacks. The inserted flag then makes that load record a world transform derived from it.
    modelViewProjChanged = false;
    modelViewProjInserted = true;
}

void RSP::computeModelViewProj() {
    modelViewProj = hlslpp::mul(modelViewStack[modelViewStackSize - 1], viewProjStack[projectionStackSize - 1]);
    // Both flags are down afterwards, so setVertexCommon decides whether to record a world
    // transform before it calls this.
    modelViewProjChanged = false;
    modelViewProjInserted = false;
}

void RSP::specialComputeModelViewProj() { computeModelViewProj(); }

void RSP::setModelViewProjChanged(bool changed) { modelViewProjChanged = changed; }

void RSP::updateExtendedViewProj() {
    // Recorded world transforms are multiplied by this matrix and recorded view-projections start
    // with its inverse, so the two cancel and a vertex still lands where the game's own matrices
    // put it.
    extendedViewProj = hlslpp::mul(extendedView, extendedProj);
    // Directions have no position, so lights and look-at vectors use just the upper 3x3 part.
    extendedViewProj3x3 = extract3x3(extendedViewProj);
    invExtendedViewProj = hlslpp::inverse(extendedViewProj);
    // All of these records have an extended matrix or its inverse folded in, so each one has to be
    // appended again.
    projectionChanged = true;
    modelViewProjChanged = true;
    lightsChanged = true;
    lookAtChanged = true;
}

void RSP::setProjectionMatrixFloat(uint32_t address) {
    // An unreadable address leaves the old matrix and its inverse in use.
    if (!readFloatMatrix(fromSegmentedMasked(address), extendedProj)) return;
    invExtendedProj = hlslpp::inverse(extendedProj);
    updateExtendedViewProj();
}

void RSP::setViewMatrixFloat(uint32_t address) {
    if (!readFloatMatrix(fromSegmentedMasked(address), extendedView)) return;
    invExtendedView = hlslpp::inverse(extendedView);
    updateExtendedViewProj();
}

// Viewports and clipping.

void RSP::setViewport(uint32_t address) {
    // Uses the alignment in force when the command runs. A later setViewportAlign does not move
    // viewports already loaded.
    setViewport(address, viewportAlign.origin, viewportAlign.offsetX, viewportAlign.offsetY);
}

void RSP::setViewport(uint32_t address, uint16_t origin, int16_t offsetX, int16_t offsetY) {
    const uint8_t* source = mapped(fromSegmentedMasked(address), 16);
    if (source == nullptr) return;
    int16_t v[8];
    // The record is eight 16-bit values: scale in 0 to 2 and translation in 4 to 6. Entries 3 and
    // 7 are not used.
    for (uint32_t i = 0; i < 8; i++) v[i] = recordInt16(source, 2 * i);
    const int32_t top = viewportStackSize - 1;
    interop::RSPViewport& viewport = viewportStack[top];
    // x and y are in quarter pixels, so a stored 640 means 160. The offsets are added before the
    // division and are therefore quarter pixels too. Depth is divided by 1024, which branchZ
    // multiplies back.
    viewport.scale = {float(v[0]) / 4.0f, float(v[1]) / 4.0f, float(v[2]) / 1024.0f};
    viewport.translate = {float(state->rdp->movedFromOrigin(v[4], origin) + offsetX) / 4.0f,
                          float(int32_t(v[5]) + offsetY) / 4.0f, float(v[6]) / 1024.0f};
    // Kept per level beside the viewport, because addCurrentProjection records the pair together.
    viewportOrigins[top] = origin;
    viewportChanged = true;
}

void RSP::pushViewport() {
    // Tested ahead of copyUp, which has no bounds check. The origin is copied first because
    // pushTop moves the shared size.
    if (viewportStackSize >= kStackCapacity) return;
    copyUp(viewportOrigins, viewportStackSize);
    pushTop(viewportStack, viewportStackSize);
}

void RSP::popViewport() {
    if (popTop(viewportStackSize)) viewportChanged = true;
}

void RSP::setClipRatioEdge(uint32_t index, int16_t value) {
    // Only four clip planes exist; a bad edge index changes nothing.
    if (index >= 4) return;
    clipRatios[index] = value;
    // The ratios are recorded together with the viewport, so a new ratio needs a new projection
    // record as well.
    viewportChanged = true;
}

void RSP::setClipRatioAll(int16_t ratio) {
    // A ratio of 2 gives 2, 2, -2, -2.
    clipRatios[0] = clipRatios[1] = ratio;
    clipRatios[2] = clipRatios[3] = int16_t(-ratio);
    viewportChanged = true;
}

void RSP::setPerspNorm(uint32_t) {}

// Lights, look-at, fog, texture.

void RSP::setLight(uint32_t index, uint32_t address) {
    // The table holds eight lights: a command naming a ninth is dropped.
    if (index >= kLightCount) return;
    const uint8_t* source = mapped(fromSegmentedMasked(address), sizeof(Light));
    if (source == nullptr) return;
    // The words are copied as they are in host order. lightByte and lightInt16 then pick fields
    // out by shifting, not by memory position.
    std::memcpy(lights[index].words, source, sizeof(Light));
    lightsChanged = true;
}

void RSP::setLightColor(uint32_t index, uint32_t color) {
    if (index >= kLightCount) return;
    // The colour is stored twice in a light record, and both copies are kept equal. Whole words
    // are written, so bytes 3 and 7, which a point light reads as kc and kl, are replaced too.
    lights[index].words[0] = color;
    lights[index].words[1] = color;
    lightsChanged = true;
}

void RSP::setLightCount(uint8_t count) {
    // Records 0 to lightCount are read, the last one being the ambient light:
    // seven directional lights at most keep them inside the table.
    lightCount = std::min<int32_t>(count, kLightCount - 1);
    lightsChanged = true;
}

void RSP::setLookAt(uint32_t index, uint32_t address) {
    const uint8_t* source = mapped(fromSegmentedMasked(address), 16);
    if (source == nullptr) return;
    const hlslpp::float3 direction(float(int8_t(recordByte(source, 8))), float(int8_t(recordByte(source, 9))),
                                   float(int8_t(recordByte(source, 10))));
    // A zero vector is stored as it is, since normalizing it would divide by a zero length.
    const bool zero = direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f;
    // Index 1 goes to the second vector, and any other index to the first.
    lookAt[index == 1 ? 1 : 0] = toInterop(zero ? direction : hlslpp::normalize(direction));
    lookAtChanged = true;
}

void RSP::setLookAtVectors(interop::float3 x, interop::float3 y) {
    // Stored as given: unlike setLookAt, this path does not normalize, so unit length is up to the
    // caller.
    lookAt[0] = x;
    lookAt[1] = y;
    lookAtChanged = true;
}

void RSP::setFog(int16_t multiplier, int16_t offset) {
    fog[0] = float(multiplier);
    fog[1] = float(offset);
    fogChanged = true;
}

void RSP::setTexture(uint8_t tile, uint8_t level, uint8_t on, uint16_t scaleS, uint16_t scaleT) {
    textureTile = tile;
    // The command gives the highest level and the field holds a count, so level 0 becomes 1. No
    // flag is raised here: drawIndexedTri compares tile, levels and on with the draw call, and the
    // scales are read at the next vertex load.
    textureLevels = uint8_t(level + 1);
    textureOn = on;
    textureScaleS = scaleS;
    textureScaleT = scaleT;
}

// Modes and images.

void RSP::setGeometryMode(uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] |= bits;
    state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

void RSP::clearGeometryMode(uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] &= ~bits;
    state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

void RSP::modifyGeometryMode(uint32_t keepMask, uint32_t setBits) {
    uint32_t& top = geometryModeStack[geometryModeStackSize - 1];
    // Bits are kept first and set second, so a bit in setBits wins: 0x30000 with keepMask 0x10000
    // and setBits 0x4 becomes 0x10004.
    top = (top & keepMask) | setBits;
    state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

// The new top equals the old one, so there is no change to announce. Only the pop can alter the
// mode.
void RSP::pushGeometryMode() { pushTop(geometryModeStack, geometryModeStackSize); }

void RSP::popGeometryMode() {
    if (popTop(geometryModeStackSize)) state->updateDrawStatusAttribute(DrawAttribute::GeometryMode);
}

void RSP::setOtherMode(uint32_t high, uint32_t low) {
    otherModeStack[otherModeStackSize - 1] = {low, high};
    // The RDP holds its own copy of the mode, so each change of the stack top is passed on.
    state->rdp->setOtherMode(high, low);
}

namespace {

// Clears a field of length bits at shift and ORs data in. The data must already be shifted into
// place and is not masked here: length 2 at shift 4 clears 0x30, and the caller passes a value
// such as 0x10.
void replaceBits(uint32_t& word, uint32_t length, uint32_t shift, uint32_t data) {
    // In 64 bits so that a length of 32 masks the whole word.
    const uint64_t mask = (((uint64_t(1) << length) - 1) << shift) & 0xFFFFFFFFu;
    word = (word & ~uint32_t(mask)) | data;
}

}  // namespace

void RSP::setOtherModeL(uint32_t length, uint32_t shift, uint32_t data) {
    // The clamps keep the 64-bit shifts defined. At shift 32 the mask lies wholly above the low
    // word, so no bit is cleared.
    replaceBits(otherModeStack[otherModeStackSize - 1].low, std::min(length, 32u), std::min(shift, 32u), data);
    state->rdp->setOtherMode(otherMode().high, otherMode().low);
}

void RSP::setOtherModeH(uint32_t length, uint32_t shift, uint32_t data) {
    replaceBits(otherModeStack[otherModeStackSize - 1].high, std::min(length, 32u), std::min(shift, 32u), data);
    state->rdp->setOtherMode(otherMode().high, otherMode().low);
}

void RSP::pushOtherMode() { pushTop(otherModeStack, otherModeStackSize); }

void RSP::popOtherMode() {
    if (popTop(otherModeStackSize)) state->rdp->setOtherMode(otherMode().high, otherMode().low);
}

void RSP::setObjRenderMode(uint32_t mode) {
    objRenderMode = mode;
    state->updateDrawStatusAttribute(DrawAttribute::ObjRenderMode);
}

void RSP::setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    // Image addresses go to the RDP as the plain segment sum, without the alignment masking that
    // matrix and vertex loads apply.
    state->rdp->setColorImage(fmt, siz, width, fromSegmented(address));
}

void RSP::setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    state->rdp->setTextureImage(fmt, siz, width, fromSegmented(address));
}

void RSP::setDepthImage(uint32_t address) { state->rdp->setDepthImage(fromSegmented(address)); }

void RSP::setNoN(bool value) {
    if (value == noN) return;
    // Flushed before the assignment, so that work gathered under the old setting does not pick up
    // the new one. The test above avoids a flush when nothing changes.
    state->flush();
    noN = value;
}

void RSP::setGBI(const GBI* gbi) {
    if (gbi == nullptr) return;
    noN = gbi->flags.noNearClip != 0;
    // These bits have different values in different microcodes. Looking them up once here spares a
    // map search for each matrix and triangle.
    cullBothMask = maskOf(gbi, F3DENUM::G_CULL_BOTH);
    cullFrontMask = maskOf(gbi, F3DENUM::G_CULL_FRONT);
    projectionMask = maskOf(gbi, F3DENUM::G_MTX_PROJECTION);
    loadMask = maskOf(gbi, F3DENUM::G_MTX_LOAD);
    pushMask = maskOf(gbi, F3DENUM::G_MTX_PUSH);
    shadingSmoothMask = maskOf(gbi, F3DENUM::G_SHADING_SMOOTH);
}

// Branches.

void RSP::branchTo(uint32_t address, DisplayList** dl) {
    const uint32_t target = fromSegmentedMasked(address);
    // At least one whole command must fit at the target. Otherwise dl is untouched and the list
    // goes on with the next command.
    if (!state->inRDRAM(target, sizeof(DisplayList))) return;
    // The interpreter advances past the current command before the next one.
    *dl = reinterpret_cast<DisplayList*>(state->fromRDRAM(target)) - 1;
}

// Finds the clip-space or screen position computed when the slot was loaded. The pointer leads
// into a vector of the workload, so it is good only until the next vertex is appended.
const hlslpp::float4* RSP::loadedVertexValue(uint32_t slot, bool screen) {
    if (slot >= kVertexCount) return nullptr;
    const DrawData& drawData = state->currentWorkload().drawData;
    const std::vector<hlslpp::float4>& values = screen ? drawData.screenPositions : drawData.transformedPositions;
    const uint32_t index = vertexIndices[slot];
    // A slot filled during an earlier workload can name an index beyond the present arrays, and
    // gives null.
    return index < values.size() ? &values[index] : nullptr;
}

void RSP::branchZ(uint32_t address, uint32_t vertexIndex, uint32_t zValue, DisplayList** dl) {
    // A forced branch is taken without looking at the vertex, so it works even for a slot that
    // holds none.
    if (!state->enhancementConfig().forceBranch && !forceBranch) {
        const hlslpp::float4* screen = loadedVertexValue(vertexIndex, true);
        if (screen == nullptr) return;
        // The console compares the fixed-point screen depth, signed.
        const float z = screen->z * 1024.0f;
        // zValue is signed 16.16 fixed point: 0x03FF0000 is 1023.0, compared with a screen depth
        // scaled back up by 1024.
        const float threshold = float(int32_t(zValue)) / 65536.0f;
        // Negated instead of written as <= so that a NaN depth, which fails any comparison, means
        // no branch. Equal depths do not branch either.
        if (!(threshold > z)) return;
    }
    branchTo(address, dl);
}

void RSP::branchW(uint32_t address, uint32_t vertexIndex, uint32_t wValue, DisplayList** dl) {
    if (!state->enhancementConfig().forceBranch && !forceBranch) {
        const hlslpp::float4* transformed = loadedVertexValue(vertexIndex, false);
        if (transformed == nullptr) return;
        // Here the threshold is a plain signed integer, not 16.16, and is compared with the
        // clip-space w before any division.
        const float threshold = float(int32_t(wValue));
        if (!(threshold > transformed->w)) return;
    }
    branchTo(address, dl);
}

// Vertices.

const uint8_t* RSP::vertexRecords(uint32_t physicalAddress, uint32_t count, uint32_t destination,
                                  uint32_t stride) const {
    // A load that would leave the 256 slots is dropped whole.
    if (destination > 255 || count > kVertexCount - destination) return nullptr;
    // The test above limits count to the slots left, so the product cannot overflow.
    return mapped(physicalAddress, count * stride);
}

void RSP::setVertex(uint32_t address, uint32_t count, uint32_t destination) {
    const uint32_t physical = fromSegmentedMasked(address);
    const uint8_t* source = vertexRecords(physical, count, destination, 16);
    if (source == nullptr) return;
    // The raw records are kept in the slots, and setVertexCommon reads them from there for every
    // load format.
    std::memcpy(vertices[destination].bytes, source, count * 16);
    setVertexCommon<true, 16u>(physical, destination, destination + count);
}

void RSP::setVertexPD(uint32_t address, uint32_t count, uint32_t destination) {
    const uint32_t physical = fromSegmentedMaskedPD(address);
    const uint8_t* source = vertexRecords(physical, count, destination, 12);
    if (source == nullptr) return;
    // Every colour the records name must be in the table before any is read.
    for (uint32_t i = 0; i < count; i++) {
        // Byte 7 of a 12-byte record is an offset into the colour table set by setVertexColorPD.
        const uint8_t colorIndex = recordByte(source + 12 * i, 7);
        // Checked for the whole load before a slot is written, so a bad colour leaves the old
        // vertices intact. The sum is 64-bit so that it cannot wrap back into range.
        if (!state->inRDRAM(uint64_t(vertexColorBase) + colorIndex, 4)) return;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* record = source + 12 * i;
        uint8_t* raw = vertices[destination + i].bytes;
        std::memset(raw, 0, sizeof(VertexRecord));
        // x, y, z and the flag word, then s and t: the same host words as a
        // standard vertex.
        std::memcpy(raw, record, 12);
        const uint32_t colorAddress = vertexColorBase + recordByte(record, 7);
        // Both sides use the swapped byte order: the first colour byte goes to raw[15], which is
        // where recordByte looks for console offset 12.
        for (uint32_t k = 0; k < 4; k++) raw[(12 + k) ^ 3] = *state->fromRDRAM((colorAddress + k) ^ 3);
    }
    setVertexCommon<true, 12u>(physical, destination, destination + count);
}

void RSP::setVertexEXV1(uint32_t address, uint32_t count, uint32_t destination) {
    const uint32_t physical = fromSegmentedMasked(address);
    const uint8_t* source = vertexRecords(physical, count, destination, 24);
    if (source == nullptr) return;
    DrawData& drawData = state->currentWorkload().drawData;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* record = source + 24 * i;
        // The record holds the current position at offset 0 and a second one at 16; their
        // difference is the velocity. An x of 100 against 90 gives 10.
        for (uint32_t axis = 0; axis < 3; axis++)
            drawData.velocities.push_back(float(recordInt16(record, 2 * axis)) -
                                          float(recordInt16(record, 16 + 2 * axis)));
        // Velocities are appended here, ahead of the positions, so setVertexCommon is instantiated
        // with defaultVelocities false. Appending them there as well would shift later vertices
        // out of step.
        drawData.texcoordVelocities.insert(drawData.texcoordVelocities.end(), 2, 0.0f);
        std::memcpy(vertices[destination + i].bytes, record, 16);
    }
    setVertexCommon<false, 24u>(physical, destination, destination + count);
}

void RSP::setVertexColorPD(uint32_t address) { vertexColorBase = fromSegmentedMasked(address); }

void RSP::setVertexSegmentV1(bool enabled, uint8_t index, uint32_t address, uint32_t referenceAddress) {
    if (index >= 2) return;
    // The addresses stay segmented and are resolved at each vertex load, so a segment changed in
    // between takes effect.
    vertexSegments[index] = {address, referenceAddress, enabled};
}

// Appends slots begin to end - 1 to the draw data, creating the shared records they refer to
// first. The order of steps matters: groups before the transforms that name them, indices before
// the vertices stamped with them, and final positions before projection. Every per-vertex array
// must grow by the same number of vertices, since one index addresses them all. The address and
// stride serve just to locate the load within the extended vertex segments.
template <bool defaultVelocities, uint32_t stride>
void RSP::setVertexCommon(uint32_t address, uint32_t begin, uint32_t end) {
    if (end > begin) state->verticesInTask += end - begin;
    Workload& workload = state->currentWorkload();
    DrawData& drawData = workload.drawData;
    const uint32_t gm = geometryMode();

    // Indices kept from an earlier frame would point into arrays that the
    // new workload has emptied.
    if (workload.id != recordsWorkloadId) {
        recordsWorkloadId = workload.id;
        // An inserted product must survive the change of workload. Its own flag already causes a
        // world transform to be recorded, so no recomputation from the stacks is asked for.
        if (!modelViewProjInserted) modelViewProjChanged = true;
        projectionChanged = true;
        lightsChanged = fogChanged = lookAtChanged = true;
    }

    // 1. The model-view transform group.
    appendChangedTransformGroup(modelViewTransformGroups, drawData);

    // 2. The world transform, once per matrix change.
    if (modelViewProjChanged || modelViewProjInserted) {
        const int32_t top = modelViewStackSize - 1;
        hlslpp::float4x4 world;
        if (modelViewProjChanged) {
            computeModelViewProj();
            world = hlslpp::mul(modelViewStack[top], extendedViewProj);
        } else {
            // The game wrote the product itself: take the projection back out.
            modelViewProjInserted = false;
            const int32_t t = projectionStackSize - 1;
            // The inverse is computed only when an inserted product needs it, then reused until
            // the projection changes.
            if (!invProjValid) {
                invProjStack[t] = hlslpp::inverse(viewProjStack[t]);
                invProjValid = true;
            }
            // The product is world times view-projection, so multiplying by the inverse on the
            // right leaves the world part. The extended matrix is then applied as in the normal
            // case.
            world = hlslpp::mul(hlslpp::mul(modelViewProj, invProjStack[t]), extendedViewProj);
        }
        // The index is read before the push, so it names the new record. Later loads reuse it
        // until a matrix changes.
        worldIndex = uint16_t(drawData.worldTransforms.size());
        drawData.worldTransforms.push_back(toInterop(world));
        // Depends on step 1 having run, as lastIndex must name the group in force now.
        drawData.worldTransformGroups.push_back(uint32_t(modelViewTransformGroups.lastIndex));
        drawData.worldTransformSegmentedAddresses.push_back(modelViewSegmentedAddress[top]);
        drawData.worldTransformPhysicalAddresses.push_back(modelViewPhysicalAddress[top]);
        // No vertex of this load has been appended yet, so the count is the index of the first
        // vertex to use this transform.
        drawData.worldTransformVertexIndices.push_back(drawData.vertexCount());
        // Several transforms may come from one address in a frame. They are all kept, and matrixId
        // walks the whole range.
        drawData.transformIndicesByAddress.emplace(modelViewPhysicalAddress[top], worldIndex);
    }

    // 3. The projection.
    if (currentProjectionIndex < 0 || projectionChanged || viewportChanged) {
        // Triangles gathered so far belong to the old projection, so they are flushed before a new
        // one is selected.
        state->flush();
        addCurrentProjection(getCurrentProjectionType());
    }

    // 4. Lights.
    if (gm & kGeometryLighting) {
        // Tested only while lighting is on. Light changes made with it off stay pending until a
        // lit load.
        if (lightsChanged) {
            const Interpreter* interpreter = state->ext.interpreter;
            const bool pointLighting = interpreter != nullptr && interpreter->currentGBI != nullptr &&
                                       interpreter->currentGBI->pointLighting != 0 && (gm & kGeometryPointLighting);
            lightsBaseIndex = int32_t(drawData.rspLights.size());
            // The ambient light is one more record after the directional ones: a lightCount of 2
            // yields three records, 0 to 2.
            lightsRecordCount = lightCount + 1;
            for (int32_t i = 0; i <= lightCount; i++) {
                const Light& light = lights[i];
                // Zeroed, so a directional light leaves kc, kl and kq at 0.
                interop::RSPLight record{};
                record.col = {lightByte(light, 0) / 255.0f, lightByte(light, 1) / 255.0f, lightByte(light, 2) / 255.0f};
                record.colc = {lightByte(light, 4) / 255.0f, lightByte(light, 5) / 255.0f,
                               lightByte(light, 6) / 255.0f};
                // Even with point lighting on, each light decides for itself: a zero in byte 3
                // makes it directional, and bytes 8 to 10 are then a direction instead of part of
                // a position.
                if (pointLighting && lightByte(light, 3) != 0) {
                    record.posDir = {float(lightInt16(light, 8)), float(lightInt16(light, 10)),
                                     float(lightInt16(light, 12))};
                    record.kc = lightByte(light, 3);
                    record.kl = lightByte(light, 7);
                    record.kq = lightByte(light, 14);
                } else {
                    record.posDir = toInterop(hlslpp::mul(lightDirection(light), extendedViewProj3x3));
                }
                drawData.rspLights.push_back(record);
            }
            state->updateDrawStatusAttribute(DrawAttribute::Lights);
            lightsChanged = false;
        }
        // Set on each lit load, not just when records were appended, because an unlit load in
        // between resets both values to 0.
        lightIndex = uint16_t(lightsBaseIndex);
        lightCountIndex = uint8_t(lightsRecordCount);
    } else {
        lightIndex = 0;
        lightCountIndex = 0;
    }

    // 5. Fog: index 0 means none.
    if (gm & kGeometryFog) {
        if (fogChanged) {
            lastFogIndex = int32_t(drawData.rspFogs.size());
            drawData.rspFogs.push_back({fog[0], fog[1]});
            fogChanged = false;
        }
        // Shifted by one to keep 0 free: the first fog record is index 1.
        fogIndex = uint16_t(lastFogIndex + 1);
    } else {
        fogIndex = 0;
    }

    // 6. Look-at, for lit texture generation.
    const bool textureGen =
        (gm & (kGeometryLighting | kGeometryTextureGen)) == (kGeometryLighting | kGeometryTextureGen);
    if (textureGen) {
        if (lookAtChanged) {
            lastLookAtIndex = int32_t(drawData.rspLookAts.size());
            drawData.rspLookAts.push_back({toInterop(hlslpp::mul(toFloat3(lookAt[0]), extendedViewProj3x3)),
                                           toInterop(hlslpp::mul(toFloat3(lookAt[1]), extendedViewProj3x3))});
            lookAtChanged = false;
        }
        // Bit 0 marks generation as on, bit 1 selects the linear form and the record index starts
        // at bit 2. Record 3 with linear generation is 12 + 1 + 2 = 15.
        lookAtIndex = uint16_t((lastLookAtIndex << 2) | 1 | ((gm & kGeometryTextureGenLinear) ? 2 : 0));
    } else {
        lookAtIndex = 0;
    }

    // 7. The vertices and their references.
    const uint32_t first = drawData.vertexCount();
    for (uint32_t slot = begin; slot < end; slot++) {
        const uint8_t* raw = vertices[slot].bytes;
        for (uint32_t axis = 0; axis < 3; axis++) drawData.positions.push_back(float(recordInt16(raw, 2 * axis)));
        // These four bytes are a colour or a normal depending on the lighting mode, so they are
        // stored undecoded.
        for (uint32_t k = 12; k < 16; k++) drawData.normColors.push_back(recordByte(raw, k));
        drawData.viewProjIndices.push_back(viewProjIndex);
        drawData.worldIndices.push_back(worldIndex);
        drawData.fogIndices.push_back(fogIndex);
        drawData.lightIndices.push_back(lightIndex);
        drawData.lightCounts.push_back(lightCountIndex);
        drawData.lookAtIndices.push_back(lookAtIndex);
        // Maps the slot to its place in the draw data: with first 100 and begin 4, slot 6 becomes
        // index 102.
        vertexIndices[slot] = first + (slot - begin);
        // No triangle refers to the new vertex yet, so modifyVertex may change it in place.
        usedVertices.reset(slot);
        if constexpr (defaultVelocities) {
            drawData.velocities.insert(drawData.velocities.end(), 3, 0.0f);
            drawData.texcoordVelocities.insert(drawData.texcoordVelocities.end(), 2, 0.0f);
        }
    }

    // 8. Float positions and velocities from the extended vertex segments.
    readExtendedVertexSegment<3u, stride>(address, begin, end, first, 0, drawData.positions);
    // Both reads overwrite entries that already exist, so they come after the vertices are
    // appended. They also precede step 9, which has to project the replaced positions.
    readExtendedVertexSegment<3u, stride>(address, begin, end, first, 1, drawData.velocities);

    // 9. Clip and screen positions, for branches and culling.
    const interop::RSPViewport& viewport = viewportStack[viewportStackSize - 1];
    for (uint32_t i = 0; i < end - begin; i++) {
        const float* p = &drawData.positions[3 * (first + i)];
        const hlslpp::float4 t = hlslpp::mul(hlslpp::float4(p[0], p[1], p[2], 1.0f), modelViewProj);
        drawData.transformedPositions.push_back(t);
        // Screen y grows downwards, hence the minus sign. w is not tested: a vertex at w = 0 gives
        // infinity or NaN, which the comparisons in branchZ and the clamp in drawIndexedTri allow
        // for.
        drawData.screenPositions.push_back({t.x / t.w * viewport.scale.x + viewport.translate.x,
                                            -t.y / t.w * viewport.scale.y + viewport.translate.y,
                                            t.z / t.w * viewport.scale.z + viewport.translate.z, 0.0f});
    }

    // 10. Texture coordinates: generated ones carry the raw scales for the
    // GPU pass, the others are s/32 times the 0.16 scale.
    for (uint32_t slot = begin; slot < end; slot++) {
        if (textureGen) {
            drawData.texcoords.push_back(float(textureScaleS));
            drawData.texcoords.push_back(float(textureScaleT));
        } else {
            const uint8_t* raw = vertices[slot].bytes;
            const int32_t s = recordInt16(raw, 8), t = recordInt16(raw, 10);
            // 2097152 is 32 times 65536. An s of 64 at scale 0x8000 gives 64 * 32768 / 2097152 =
            // 1.0. The integer product fits, since 32768 * 65535 is just under 2^31.
            drawData.texcoords.push_back(float(double(s * int32_t(textureScaleS)) * (1.0 / 2097152.0)));
            drawData.texcoords.push_back(float(double(t * int32_t(textureScaleT)) * (1.0 / 2097152.0)));
        }
    }
}

// Overwrites part of array with floats from an extended vertex segment. The load's distance from
// the segment's reference address tells which vertex it starts at, so stride must be the record
// size of that load. If any check fails, the values already in the array stay.
template <uint32_t components, uint32_t stride>
void RSP::readExtendedVertexSegment(uint32_t vertexAddress, uint32_t begin, uint32_t end, uint32_t drawIndex,
                                    uint32_t segment, std::vector<float>& array) {
    const VertexSegment& source = vertexSegments[segment];
    if (!source.enabled) return;
    const uint32_t sourceAddress = fromSegmentedMasked(source.address);
    // Widened to signed 64 bits so that an address before the reference comes out negative instead
    // of wrapping.
    const int64_t distance = int64_t(vertexAddress) - int64_t(fromSegmentedMasked(source.referenceAddress));
    // Vertices before the reference have no floats in the segment.
    if (distance < 0) return;
    // A load 160 bytes past the reference with 16-byte records starts at vertex 10, whose three
    // floats begin at byte 120 of the segment.
    const uint64_t k0 = uint64_t(distance) / stride;
    const uint64_t count = end - begin;
    const uint64_t offset = 4 * components * k0;
    if (!state->inRDRAM(uint64_t(sourceAddress) + offset, 4 * components * count)) return;
    // The entries to be replaced must already be there: this function does not grow the array.
    if (array.size() < components * (drawIndex + count)) return;
    const uint8_t* floats = state->fromRDRAM(uint32_t(sourceAddress + offset));
    std::memcpy(&array[components * drawIndex], floats, 4 * components * count);
}

// One instantiation for each loader: 16-byte standard records, 24-byte records that bring their
// own velocities, and 12-byte records. A loader with another stride needs its own pair here if
// other source files are to link against it.
template void RSP::setVertexCommon<true, 16u>(uint32_t, uint32_t, uint32_t);
template void RSP::setVertexCommon<false, 24u>(uint32_t, uint32_t, uint32_t);
template void RSP::setVertexCommon<true, 12u>(uint32_t, uint32_t, uint32_t);
template void RSP::readExtendedVertexSegment<3u, 16u>(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                                      std::vector<float>&);
template void RSP::readExtendedVertexSegment<3u, 24u>(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                                      std::vector<float>&);
template void RSP::readExtendedVertexSegment<3u, 12u>(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                                      std::vector<float>&);

void RSP::modifyVertex(uint32_t slot, uint32_t where, uint32_t value) {
    if (slot >= kVertexCount) return;
    DrawData& d = state->currentWorkload().drawData;
    // The slot may have been filled in an earlier workload, in which case its index can lie
    // outside the current arrays.
    if (vertexIndices[slot] >= d.vertexCount()) return;
    if (usedVertices.test(slot)) {
        // Earlier triangles keep the old vertex; the change goes to a copy.
        const uint32_t from = vertexIndices[slot];
        // Appends a copy of vertex `from` to an array holding width values per vertex: for vertex
        // 5 and width 3, elements 15 to 17.
        const auto repeat = [from](auto& array, uint32_t width) {
            for (uint32_t k = 0; k < width; k++) {
                const auto value = array[width * from + k];
                array.push_back(value);
            }
        };
        // The list has to cover every per-vertex array that setVertexCommon fills. One left out
        // would be an entry short, and later vertices would read their neighbour's values.
        repeat(d.positions, 3);
        repeat(d.velocities, 3);
        repeat(d.normColors, 4);
        repeat(d.texcoords, 2);
        repeat(d.texcoordVelocities, 2);
        repeat(d.viewProjIndices, 1);
        repeat(d.fogIndices, 1);
        repeat(d.lightIndices, 1);
        repeat(d.lightCounts, 1);
        repeat(d.lookAtIndices, 1);
        repeat(d.transformedPositions, 1);
        repeat(d.screenPositions, 1);
        repeat(d.worldIndices, 1);
        // The copy is the last vertex, so later triangles through this slot use it while the
        // earlier ones keep their index.
        vertexIndices[slot] = d.vertexCount() - 1;
        usedVertices.reset(slot);
    }
    const uint32_t index = vertexIndices[slot];
    const int16_t high = int16_t(value >> 16), low = int16_t(value);
    switch (where) {
        case 0x10:
            // The highest byte comes first: 0xFF800040 is stored as 255, 128, 0, 64.
            for (uint32_t k = 0; k < 4; k++) d.normColors[4 * index + k] = uint8_t(value >> (24 - 8 * k));
            // The written colour is final, so the vertex is detached from fog and lights, which
            // would otherwise still apply to it.
            d.fogIndices[index] = 0;
            d.lightIndices[index] = 0;
            d.lightCounts[index] = 0;
            break;
        case 0x14:
            // Coordinates have five fraction bits, so 0x0040 is 2.0. The texture scale is not
            // applied to values written this way.
            d.texcoords[2 * index] = float(high) / 32.0f;
            d.texcoords[2 * index + 1] = float(low) / 32.0f;
            // Zero turns texture generation off for this vertex, so the written coordinates are
            // the ones used.
            d.lookAtIndices[index] = 0;
            break;
        case 0x18:
            // Edits are queued as pairs of key and raw value. The key's low bit tells them apart:
            // 2 * index for x and y, 2 * index + 1 for z.
            d.modifyPosUints.push_back(2 * index);
            d.modifyPosUints.push_back(value);
            // The CPU copy follows the edit, because culling, drawn bounds and branchZ read it.
            // Units are quarter pixels: 640 is 160.
            d.screenPositions[index].x = float(high) / 4.0f;
            d.screenPositions[index].y = float(low) / 4.0f;
            break;
        case 0x1C:
            d.modifyPosUints.push_back(2 * index + 1);
            d.modifyPosUints.push_back(value);
            d.screenPositions[index].z = float(int32_t(value)) / 65536.0f;
            break;
        default:
            break;
    }
}

// Triangles and projections.

Projection::Type RSP::getCurrentProjectionType() const {
    const hlslpp::float4x4& p = projStack[projectionStackSize - 1];
    // A perspective matrix takes w from z alone, which leaves p[3][3] at 0. The second test keeps
    // a matrix of zeros, which would pass the first, from counting as perspective.
    return (p[3][3] == 0.0f && std::fabs(p[1][1]) > 1e-6f) ? Projection::Perspective : Projection::Orthographic;
}

FramebufferPair* RSP::currentFramebufferPair() {
    Workload& workload = state->currentWorkload();
    // The index can point past the last pair while none is open, so callers must be ready for
    // null.
    return workload.currentFramebufferPairIndex() < workload.fbPairs.size() ? &workload.currentFramebufferPair()
                                                                            : nullptr;
}

void RSP::addCurrentProjection(Projection::Type type) {
    DrawData& drawData = state->currentWorkload().drawData;
    // Comes first because the record below stores lastIndex.
    appendChangedTransformGroup(projectionTransformGroups, drawData);
    if (projectionChanged || viewportChanged) {
        const int32_t t = projectionStackSize - 1;
        const int32_t v = viewportStackSize - 1;
        viewProjIndex = uint16_t(drawData.viewTransforms.size());
        drawData.transformIndicesByAddress.emplace(projectionPhysicalAddress[t], viewProjIndex);
        // Each of these products starts with an inverse that undoes the extended factor carried by
        // the recorded world transforms.
        drawData.viewTransforms.push_back(toInterop(hlslpp::mul(invExtendedView, viewStack[t])));
        drawData.projTransforms.push_back(toInterop(hlslpp::mul(invExtendedProj, projStack[t])));
        drawData.viewProjTransforms.push_back(toInterop(hlslpp::mul(invExtendedViewProj, viewProjStack[t])));
        drawData.viewProjTransformGroups.push_back(uint32_t(projectionTransformGroups.lastIndex));
        drawData.rspViewports.push_back(viewportStack[v]);
        drawData.rspViewportOrigins.push_back(viewportOrigins[v]);
        drawData.rspClipRatios.insert(drawData.rspClipRatios.end(), std::begin(clipRatios), std::end(clipRatios));
        // Lowered together, as one record holds both the matrices and the viewport.
        projectionChanged = false;
        viewportChanged = false;
    }
    // Runs even when no record was appended: a new framebuffer pair still has to be told which
    // existing projection applies.
    if (FramebufferPair* pair = currentFramebufferPair())
        currentProjectionIndex = int32_t(pair->changeProjection(viewProjIndex, type));
}

void RSP::drawIndexedTri(uint32_t a, uint32_t b, uint32_t c, bool rawIndices) {
    const uint32_t gm = geometryMode();
    // With both faces culled nothing can show, so the triangle leaves no trace, not even in the
    // call's count.
    if ((gm & cullBothMask) == cullBothMask) return;

    // A triangle must name vertices of this frame's draw data: a slot never
    // loaded since the last frame would point past it.
    DrawData& drawData = state->currentWorkload().drawData;
    const uint32_t slots[3] = {a, b, c};
    for (uint32_t slot : slots) {
        // A slot out of range becomes UINT32_MAX, which the next test rejects. Raw indices bypass
        // the slot table and are checked directly.
        const uint32_t index = rawIndices ? slot : (slot < kVertexCount ? vertexIndices[slot] : UINT32_MAX);
        if (index >= drawData.vertexCount()) return;
    }

    state->rdp->checkFramebufferPair();
    // Fetched after checkFramebufferPair, which may change the current pair.
    FramebufferPair* pair = currentFramebufferPair();
    const Projection::Type type = getCurrentProjectionType();
    if (pair == nullptr || !pair->inProjection(viewProjIndex, type)) {
        // The old call is flushed before the projection changes, then the pair is fetched again
        // for the rectangles below.
        state->flush();
        addCurrentProjection(type);
        pair = currentFramebufferPair();
    }

    DrawCall& call = state->drawCall;
    if (call.textureOn != textureOn || call.textureTile != textureTile || call.textureLevels != textureLevels) {
        call.textureOn = textureOn;
        call.textureTile = textureTile;
        call.textureLevels = textureLevels;
        state->updateDrawStatusAttribute(DrawAttribute::Texture);
    }
    // Has to come before any index is appended, so that the triangle is counted in a call with the
    // right state.
    if (state->checkDrawState()) state->loadDrawState();

    // Front-face culling is back-face culling of the reversed triangle.
    if ((gm & cullBothMask) == cullFrontMask) std::swap(a, c);

    uint32_t indices[3] = {a, b, c};
    if (!rawIndices) {
        for (uint32_t& index : indices) {
            // Remembers that a triangle depends on this vertex, so modifyVertex will copy it
            // instead of changing it. Here index is still the slot; the next line replaces it.
            usedVertices.set(index);
            index = vertexIndices[index];
        }
    }

    for (uint32_t index : indices) {
        state->rdp->updateCallTexcoords(drawData.texcoords[2 * index], drawData.texcoords[2 * index + 1]);
        drawData.triangleIndices.push_back(index);
        const uint32_t world = drawData.worldIndices[index];
        // The call keeps the span of world transforms its vertices use.
        call.minWorldIndex = std::min(call.minWorldIndex, world);
        call.maxWorldIndex = std::max(call.maxWorldIndex, world);
    }

    bool visible = true;
    const hlslpp::float4& p0 = drawData.screenPositions[indices[0]];
    const hlslpp::float4& p1 = drawData.screenPositions[indices[1]];
    const hlslpp::float4& p2 = drawData.screenPositions[indices[2]];
    // Because front culling has swapped two corners already, one sign test serves both modes.
    // Corners (0,0), (0,10), (10,0) give 100 and are visible. A zero area counts as visible too.
    // The result affects just the rectangles, as the indices are already appended.
    if (gm & cullBothMask) visible = (p2.x - p0.x) * (p1.y - p0.y) - (p2.y - p0.y) * (p1.x - p0.x) >= 0.0f;

    const FixedRect& scissor = state->rdp->scissorRect();
    if (visible && pair != nullptr && !scissor.isNull()) {
        pair->scissorRect.merge(scissor);
        // A vertex near the eye plane projects arbitrarily far (or to NaN):
        // its quarter-pixel coordinate is held inside what a rectangle holds.
        const auto quarters = [](float v) { return v == v ? int32_t(std::clamp(v * 4.0f, -2.0e9f, 2.0e9f)) : 0; };
        FixedRect bounds;
        for (const hlslpp::float4* p : {&p0, &p1, &p2}) {
            bounds.ulx = std::min(bounds.ulx, quarters(p->x));
            bounds.uly = std::min(bounds.uly, quarters(p->y));
            // The far edges are rounded up to a whole pixel while the near ones are truncated to
            // quarters: a span from 10.25 to 20.25 becomes 41 to 84.
            bounds.lrx = std::max(bounds.lrx, quarters(std::ceil(p->x)));
            bounds.lry = std::max(bounds.lry, quarters(std::ceil(p->y)));
        }
        // Limits the bounds to what can really be touched, so a vertex projected far away does not
        // inflate the pair's rectangles.
        const FixedRect drawn = bounds.intersection(scissor).intersection(viewportEdges());
        if (!drawn.isNull()) {
            pair->drawColorRect.merge(drawn);
            if (otherMode().low & kOtherModeDepthUpdate) pair->drawDepthRect.merge(drawn);
        }
    }

    call.triangleCount++;
}

// The viewport's edges at the clip ratios, in quarter pixels: they change
// with the viewport, not with the triangles drawn in it.
const FixedRect& RSP::viewportEdges() {
    const interop::RSPViewport& viewport = viewportStack[viewportStackSize - 1];
    ViewportEdges::Key key;
    // The keys are compared as raw memory, so any padding bytes must be equal too.
    std::memset(&key, 0, sizeof(key));
    key.translate[0] = viewport.translate.x;
    key.translate[1] = viewport.translate.y;
    key.scale[0] = viewport.scale.x;
    key.scale[1] = viewport.scale.y;
    std::copy(std::begin(clipRatios), std::end(clipRatios), key.ratios);
    if (edges.valid && std::memcmp(&key, &edges.key, sizeof(key)) == 0) return edges.rect;
    const auto edge = [](float translate, int16_t ratio, float scale) {
        // With translate 160, scale 160 and ratios 1 and -1, the edges fall at 0 and 320 pixels,
        // or 0 and 1280 in quarters.
        return int32_t(std::lround((translate - float(ratio) * scale) * 4.0f));
    };
    const int32_t x1 = edge(key.translate[0], key.ratios[0], key.scale[0]);
    const int32_t y1 = edge(key.translate[1], key.ratios[1], key.scale[1]);
    const int32_t x2 = edge(key.translate[0], key.ratios[2], key.scale[0]);
    const int32_t y2 = edge(key.translate[1], key.ratios[3], key.scale[1]);
    edges.key = key;
    // A negative scale or ratio swaps the edges, so they are sorted before the rectangle is built.
    edges.rect = FixedRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    edges.valid = true;
    edges.computed++;
    return edges.rect;
}

void RSP::vertexTestZ(uint32_t slot) {
    if (slot >= kVertexCount) return;
    vertexTestZMode = 1;
    // The draw-data index is kept, not the slot, because the slot may be reloaded before
    // endVertexTestZ runs.
    vertexTestZIndex = vertexIndices[slot];
    // Announced before and after the triangle, so the test mode applies to this one triangle and
    // not to its neighbours.
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
    // Naming one vertex three times makes a triangle without area, which carries the vertex
    // through the normal draw path.
    drawIndexedTri(slot, slot, slot);
    vertexTestZMode = 0;
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
}

void RSP::endVertexTestZ() {
    vertexTestZMode = 2;
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
    // Passes the remembered index as a raw one. If the workload has changed and the index is now
    // out of range, drawIndexedTri drops the triangle.
    drawIndexedTri(vertexTestZIndex, vertexTestZIndex, vertexTestZIndex, true);
    vertexTestZMode = 0;
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
}

// Extended state.

void RSP::setViewportAlign(uint16_t origin, int16_t offsetX, int16_t offsetY) {
    viewportAlign = {origin, offsetX, offsetY};
}

void RSP::matrixId(uint32_t id, bool push, bool projection, bool flag, uint8_t position, uint8_t rotation,
                   uint8_t scale, uint8_t skew, uint8_t perspective, uint8_t vertices_, uint8_t texcoords, uint8_t tile,
                   uint8_t lookAt_, uint8_t ordering, uint8_t aspect, uint8_t editable, bool edit, bool byAddress) {
    // Writes all the settings but not groupId, so editing a group keeps its identity.
    const auto settle = [&](TransformGroup& group) {
        group.flag = flag;
        group.position = position;
        group.rotation = rotation;
        group.scale = scale;
        group.skew = skew;
        group.perspective = perspective;
        group.vertices = vertices_;
        group.texcoords = texcoords;
        group.tile = tile;
        group.lookAt = lookAt_;
        group.ordering = ordering;
        group.aspect = aspect;
        group.editable = editable;
    };
    // Only edit and byAddress together change recorded groups. Any other combination declares the
    // group at the top of the stack.
    if (!(edit && byAddress)) {
        TransformGroupStack& stack = projection ? projectionTransformGroups : modelViewTransformGroups;
        // At capacity the push is ignored and the present top is overwritten.
        if (push && stack.size < kTransformGroupCapacity) stack.size++;
        TransformGroup& group = stack.groups[stack.size - 1];
        group = TransformGroup();
        group.groupId = id;
        settle(group);
        // The group is not recorded here: the next vertex load or projection change appends it, so
        // a group replaced before then leaves no record.
        stack.changed = true;
        return;
    }
    // Edit the groups already recorded this frame for transforms loaded from
    // this address; the group's id stays.
    DrawData& drawData = state->currentWorkload().drawData;
    const std::vector<uint32_t>& groupIndices =
        projection ? drawData.viewProjTransformGroups : drawData.worldTransformGroups;
    // In this mode id is a segmented address, translated the same way as when the matrix was
    // loaded so that the keys match.
    const auto [first, last] = drawData.transformIndicesByAddress.equal_range(fromSegmentedMasked(id));
    for (auto it = first; it != last; ++it) {
        // The map holds world and view-projection indices alike, so each one is checked against
        // the list chosen above.
        if (it->second >= groupIndices.size()) continue;
        const uint32_t groupIndex = groupIndices[it->second];
        if (groupIndex >= drawData.transformGroups.size()) continue;
        TransformGroup& group = drawData.transformGroups[groupIndex];
        // Only groups declared editable accept the change. settle also stores the new editable
        // value, so an edit can close its group to further edits.
        if (group.editable == 1) settle(group);
    }
}

void RSP::popMatrixId(uint8_t count, bool projection) {
    TransformGroupStack& stack = projection ? projectionTransformGroups : modelViewTransformGroups;
    // The uncovered group is marked as changed, so it is recorded again on its next use.
    for (; count > 0 && popTop(stack.size); count--) stack.changed = true;
}

void RSP::setForceBranch(bool value) { forceBranch = value; }

void RSP::clearExtended() {
    viewportAlign = ViewportAlign();
    fill(viewportOrigins, uint16_t(0x0800));
    vertexTestZMode = 0;
    vertexTestZIndex = 0;
    // The records go back to the default too, so a frame without matrix
    // groups never inherits one.
    for (TransformGroupStack* stack : {&modelViewTransformGroups, &projectionTransformGroups}) {
        fill(stack->groups, TransformGroup());
        stack->size = 1;
        stack->changed = false;
        stack->lastIndex = 0;
    }
    // As identities, the extended matrices leave the recorded transforms equal to the game's own.
    extendedView = extendedProj = extendedViewProj = hlslpp::float4x4::identity();
    extendedViewProj3x3 = hlslpp::float3x3::identity();
    invExtendedView = invExtendedProj = invExtendedViewProj = hlslpp::float4x4::identity();
    vertexSegments[0] = vertexSegments[1] = VertexSegment();
    forceBranch = false;
}

}  // namespace Orva
