/*
 * Holds the state of the console's display processor, turns its commands into draw calls and
 * copies its texture loads into TMEM. Setters store a value and mark a draw attribute; a drawing
 * method then settles the framebuffer pair and the projection, checks the draw state and appends
 * vertices to the workload. Loads share one set of operation methods for two passes: with
 * bookkeeping on they inform the framebuffer tracking, with it off they write the bytes. Within a
 * draw the order matters, because a changed image must open its new pair before areas and vertices
 * are added.
 */
#include "orva_rdp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xxhash.h>

#include "orva_gbi_rdp.h"
#include "orva_interpreter.h"
#include "orva_state.h"

namespace Orva {

namespace {

constexpr uint32_t kCycleTypeShift = 20;
// The cycle type is the two-bit field at bits 20 and 21. Copy is 2 and fill is 3, so the upper bit
// alone picks out both.
constexpr uint32_t kCopyOrFillBit = 1u << 21;
constexpr uint32_t kCopyCycleType = 2;
// Tested in the low mode word: when it is set, a drawn area counts for the depth image as well as
// the colour image.
constexpr uint32_t kDepthUpdateBit = 1u << 5;

// Red is in the top byte and alpha in the lowest: 0xFF8000FF becomes about (1, 0.502, 0, 1).
hlslpp::float4 colorFromRGBA8888(uint32_t color) {
    return hlslpp::float4(float((color >> 24) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
                          float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f);
}

// Large values are already whole: ceil would only lose precision on them.
float ceilBounded(float v) { return std::fabs(v) < 8388608.0f ? std::ceil(v) : v; }

// Truncation that saturates instead of overflowing on wild vertices.
int32_t truncSaturated(float v) {
    // NaN is the one value unequal to itself, and casting it to an integer would be undefined.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31. Comparing with INT32_MAX would round that up to
    // 2^31, so the limit is written as a value a float can hold.
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Every stack that takes part in a push/pop pair moves all of its arrays
// together: scissor rectangle, mode and both origins are one entry.
template <typename... Arrays>
void pushEntries(int32_t& size, Arrays&... arrays) {
    // A full stack ignores the push. Otherwise the new entry is a copy of the top, so a push
    // changes no current value, which is why the push methods mark no draw attribute.
    if (size > RDP::kStackCapacity - 1) return;
    ((arrays[size] = arrays[size - 1]), ...);
    size++;
}

// Returns whether an entry was removed, so that callers mark the attribute only when the top has
// changed. The bottom entry stays, which keeps size - 1 a valid index for the setters.
bool popEntries(int32_t& size) {
    if (size <= 1) return false;
    size--;
    return true;
}

bool isRGBA32(const LoadTile& tile) { return tile.fmt == 0 && tile.siz == 3; }

// The shift from texels to 64-bit words: 4-bit texels (siz 0) give 4, sixteen to a word, and
// 32-bit texels (siz 3) give 1, two to a word.
uint32_t texelShift(uint8_t siz) { return 4u - (siz & 3u); }

// The texel rectangle a load names in 10.2 coordinates, and where its first
// texel lies in the texture image.
struct LoadRectangle {
    // Whole texels with the two fraction bits dropped, and both ends inclusive: an lrs of 127
    // gives s1 = 31.
    uint32_t s0, u0, s1, u1;
    uint64_t rowBytes, start;

    // The column offset is shifted up by the size and then halved, so that 4-bit texels work too:
    // column 5 lies 2 bytes in for siz 0 and 10 bytes in for siz 2. The sums are 64-bit, so a
    // rectangle far down the image cannot wrap round to a low address.
    LoadRectangle(uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt, const LoadTexture& image)
        : s0(uls / 4u),
          u0(ult / 4u),
          s1(lrs / 4u),
          u1(lrt / 4u),
          rowBytes(imageRowBytes(image.width, image.siz)),
          start(uint64_t(image.address) + u0 * rowBytes + ((uint64_t(s0) << image.siz) >> 1)) {}
    bool empty() const { return s1 < s0 || u1 < u0; }
    // Enough for callers that have already refused lrs < uls, since the whole columns cannot then
    // be negative.
    bool noRows() const { return u1 < u0; }
    // Rows between the first and the last, plus the words of the last row.
    uint64_t tileBytes(uint8_t tileSiz) const {
        // Needs a rectangle that is not empty, as the differences are unsigned. With 64-byte rows,
        // 32 by 32 texels of 16 bits give 31 * 64 + 7 * 8 + 8 = 2048 bytes.
        return (u1 - u0) * rowBytes + (uint64_t((s1 - s0) >> texelShift(tileSiz)) * 8) + 8;
    }
};

}  // namespace

RDP::RDP(State* state_) : state(state_) {
    // Each command starts with a length of one, and the exceptions are filled in below. Ids 0x08
    // to 0x0F take theirs from the GBI helper.
    std::fill(std::begin(commandWordLengths), std::end(commandWordLengths), uint8_t(1));
    for (uint32_t id = 0x08; id <= 0x0F; id++) commandWordLengths[id] = uint8_t(GBI_RDP::triangleWordLength(id));
    commandWordLengths[0x24] = 2;
    commandWordLengths[0x25] = 2;
}

// Only entry 0 of each stack is cleared. With the sizes back at 1, a higher entry is overwritten
// by the push that brings it back into use.
void RDP::reset() {
    envColorStack[0] = hlslpp::float4();
    primColorStack[0] = hlslpp::float4();
    primLODStack[0] = hlslpp::float4();
    primDepthStack[0] = hlslpp::float4();
    blendColorStack[0] = hlslpp::float4();
    fogColorStack[0] = hlslpp::float4();
    fillColorStack[0] = 0;
    keyCenter = hlslpp::float4();
    keyScale = hlslpp::float4();
    std::fill(std::begin(convertK), std::end(convertK), 0);
    otherMode = OtherMode();
    combineStack[0] = 0;
    std::fill(std::begin(stackSize), std::end(stackSize), 1);
    // Rectangles are in quarter pixels, so this opens the scissor to 2048 by 2048 pixels.
    scissorRectStack[0] = FixedRect(0, 0, 8192, 8192);
    scissorModeStack[0] = 0;
    // 0x800 lies just above the largest real origin, 0x7FF, so movedFromOrigin leaves coordinates
    // alone.
    scissorLeftOrigins[0] = 0x800;
    scissorRightOrigins[0] = 0x800;
    extendedFlags = 0;
    rectAlign = ExtendedAlignment();
    scissorAlign = ExtendedAlignment();
    rectAspect = 0;
    pendingCommandBytes = 0;
    pendingCommandMissingBytes = 0;
}

void RDP::setGBI() {
    // Without an interpreter attached, rdpGBI keeps its former value.
    if (state->ext.interpreter != nullptr) rdpGBI = state->ext.interpreter->gbiManager.getGBIForRDP();
}

void RDP::crash(CrashReason reason) {
    crashed = true;
    crashReason = reason;
}

// Addresses.

uint32_t RDP::maskAddress(uint32_t address) const {
    // With extended RDRAM, an address with the top bit set loses just that bit, so 0x81000000
    // becomes 0x01000000. Otherwise the low 24 bits are kept and the same address becomes 0.
    if (state->extendedRDRAM && (address & 0x80000000u)) return address - 0x80000000u;
    return address & 0xFFFFFFu;
}

int32_t RDP::movedFromOrigin(int32_t coordinate, uint16_t origin) const {
    // An origin counts 1024ths of the colour image's width, and the result is in quarter pixels.
    // For a width of 320, origin 0x200 adds 512 * 320 / 256 = 640, which is 160 pixels or the
    // middle; 0x400 adds the whole width.
    if (origin > 0x7FF) return coordinate;
    return coordinate + ((int32_t(origin) * int32_t(colorImage.width)) >> 8);
}

// Images.

// Formats and sizes are 3-bit and 2-bit fields wherever they come from: the
// sizes are shift counts further on (row bytes, texel shifts, TMEM hashes).
void RDP::setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    address = maskAddress(address);
    fmt &= 7;
    siz &= 3;
    // Compared after masking, so two spellings of one address are the same image. Setting the
    // current image again must not raise the flag, or the next draw would split the framebuffer
    // pair for nothing.
    if (colorImage.address == address && colorImage.fmt == fmt && colorImage.siz == siz && colorImage.width == width) {
        return;
    }
    colorImage.address = address;
    colorImage.fmt = fmt;
    colorImage.siz = siz;
    colorImage.width = width;
    // The new pair is opened by the next draw, not here, so an image that is set and replaced
    // before a draw costs nothing.
    colorImage.changed = true;
}

void RDP::setDepthImage(uint32_t address) {
    address = maskAddress(address);
    if (depthImage.address == address) return;
    depthImage.address = address;
    depthImage.changed = true;
}

void RDP::setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    // There is no comparison here: the values wait for the next load command, which copies them
    // into its recorded operation.
    texture.address = maskAddress(address);
    texture.fmt = fmt & 7;
    texture.siz = siz & 3;
    texture.width = width;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
}

void RDP::checkFramebufferPair() {
    if (!colorImage.changed && !depthImage.changed) return;
    // The pending call belongs to the old pair, so it is flushed before that pair is submitted and
    // a new one is added.
    state->flush();
    // If both images have changed, the colour image is named as the reason.
    state->submitFramebufferPair(colorImage.changed ? FramebufferPair::FlushReason::ColorImageChanged
                                                    : FramebufferPair::FlushReason::DepthImageChanged);
    state->currentWorkload().addFramebufferPair(colorImage.address, colorImage.fmt, colorImage.siz, colorImage.width,
                                                depthImage.address);
    // Cleared once the new pair has taken both images; otherwise the following draw would open yet
    // another pair.
    colorImage.changed = false;
    depthImage.changed = false;
    state->updateDrawStatusAttribute(DrawAttribute::FramebufferPair);
}

// Takes the source range [start, end) of a load. If the current pair has drawn into that memory,
// the pair is submitted, so that its drawing comes ahead of the load. The raised changed flag
// makes the next draw open a fresh pair even though the image is the same.
void RDP::checkImageOverlap(uint32_t start, uint32_t end) {
    FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
    // The drawing methods add to the depth area only what they also add to the colour area, so an
    // empty colour area rules out both overlaps.
    if (pair.drawColorRect.isEmpty()) return;

    // The rows of an image that the pair drew: [address + top row, address + bottom row).
    const auto overlapsRows = [start, end](uint32_t address, const FixedRect& area, uint64_t rowBytes) {
        // With an image at 0x100000, 640-byte rows and rows 10 to 19 drawn, the range is 0x101900
        // up to but not including 0x103200. A load that ends exactly at 0x101900 does not overlap.
        const uint64_t top = area.top(false), bottom = area.bottom(true);
        const uint64_t rangeStart = address + top * rowBytes;
        const uint64_t rangeEnd = rangeStart + (bottom - top) * rowBytes;
        return start < rangeEnd && rangeStart < end;
    };

    const uint64_t colorRowBytes = imageRowBytes(pair.colorImage.width, pair.colorImage.siz);
    if (overlapsRows(pair.colorImage.address, pair.drawColorRect, colorRowBytes)) {
        colorImage.changed = true;
        state->flush();
        state->submitFramebufferPair(FramebufferPair::FlushReason::SamplingFromColorImage);
        return;
    }

    // Depth counts only if the pair writes it. Its rows are as wide as the colour image's, at two
    // bytes a pixel.
    if (pair.depthWrite && !pair.drawDepthRect.isEmpty() &&
        overlapsRows(pair.depthImage.address, pair.drawDepthRect, 2ull * pair.colorImage.width)) {
        depthImage.changed = true;
        state->flush();
        // The colour flag can already be up from an image set since the last draw, and its reason
        // then takes precedence.
        state->submitFramebufferPair(colorImage.changed ? FramebufferPair::FlushReason::SamplingFromColorImage
                                                        : FramebufferPair::FlushReason::SamplingFromDepthImage);
    }
}

// Tiles.

void RDP::setTile(uint8_t tile, uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmem, uint8_t palette, uint8_t cmt,
                  uint8_t cms, uint8_t maskt, uint8_t masks, uint8_t shiftt, uint8_t shifts) {
    // The index is cut to three bits, so a larger tile number falls back on one of the eight
    // descriptors.
    LoadTile& t = tiles[tile & 7];
    t.fmt = fmt & 7;
    t.siz = siz & 3;
    t.line = line;
    t.tmem = tmem;
    t.palette = palette;
    t.cmt = cmt;
    t.cms = cms;
    t.maskt = maskt;
    t.masks = masks;
    t.shiftt = shiftt;
    t.shifts = shifts;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
}

// The load commands call this as well: their operations read the rectangle from the descriptor,
// not from the command's arguments.
void RDP::setTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    LoadTile& t = tiles[tile & 7];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
}

void RDP::setTileReplacementHash(uint8_t tile, uint64_t hash) {
    tileReplacementHashes[tile & 7] = hash;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
}

// Zero is the value that stands for no replacement.
void RDP::clearTileReplacementHash(uint8_t tile) { setTileReplacementHash(tile, 0); }

// Colours and modes.

void RDP::setCombine(uint64_t combine) {
    uint64_t& top = combineStack[stackSize[CombineStack] - 1];
    // An unchanged combiner leaves the attribute unmarked, so repeating the command does not
    // disturb the current draw state.
    if (top == combine) return;
    top = combine;
    state->updateDrawStatusAttribute(DrawAttribute::Combine);
}

void RDP::setEnvColor(uint32_t color) {
    envColorStack[stackSize[EnvColorStack] - 1] = colorFromRGBA8888(color);
    state->updateDrawStatusAttribute(DrawAttribute::EnvColor);
}

void RDP::setPrimColor(uint8_t lodFrac, uint8_t lodMin, uint32_t color) {
    const int32_t top = stackSize[PrimColorStack] - 1;
    primColorStack[top] = colorFromRGBA8888(color);
    // The fraction is in 256ths and the minimum in 32nds: 128 and 16 both give 0.5. They share the
    // colour's stack index, so a push or pop moves colour and LOD together.
    primLODStack[top].x = float(lodFrac) / 256.0f;
    primLODStack[top].y = float(lodMin) / 32.0f;
    state->updateDrawStatusAttribute(DrawAttribute::PrimColor);
}

void RDP::setBlendColor(uint32_t color) {
    blendColorStack[stackSize[BlendColorStack] - 1] = colorFromRGBA8888(color);
    state->updateDrawStatusAttribute(DrawAttribute::BlendColor);
}

void RDP::setFogColor(uint32_t color) {
    fogColorStack[stackSize[FogColorStack] - 1] = colorFromRGBA8888(color);
    state->updateDrawStatusAttribute(DrawAttribute::FogColor);
}

void RDP::setFillColor(uint32_t color) {
    fillColorStack[stackSize[FillColorStack] - 1] = color;
    state->updateDrawStatusAttribute(DrawAttribute::FillColor);
}

void RDP::setOtherMode(uint32_t high, uint32_t low) {
    if (otherMode.H == high && otherMode.L == low) return;
    otherMode.H = high;
    otherMode.L = low;
    state->updateDrawStatusAttribute(DrawAttribute::OtherMode);
}

void RDP::setPrimDepth(uint16_t z, uint16_t dz) {
    hlslpp::float4& top = primDepthStack[stackSize[PrimDepthStack] - 1];
    // The top bit of z is dropped: 0x7FFF gives 1.0 and 0x8000 gives 0. The delta uses all 16
    // bits.
    top.x = float(z & 0x7FFF) / 32767.0f;
    top.y = float(dz) / 65535.0f;
    state->updateDrawStatusAttribute(DrawAttribute::PrimDepth);
}

void RDP::setConvert(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4, int32_t k5) {
    convertK[0] = k0;
    convertK[1] = k1;
    convertK[2] = k2;
    convertK[3] = k3;
    convertK[4] = k4;
    convertK[5] = k5;
    state->updateDrawStatusAttribute(DrawAttribute::Convert);
}

// Red has its own command, and green and blue share the next one. Centre and scale become
// fractions of 255; the widths are accepted but not stored.
void RDP::setKeyR(uint32_t center, uint32_t scale, uint32_t /*width*/) {
    keyCenter.x = float(center) / 255.0f;
    keyScale.x = float(scale) / 255.0f;
    state->updateDrawStatusAttribute(DrawAttribute::Key);
}

void RDP::setKeyGB(uint32_t centerG, uint32_t scaleG, uint32_t /*widthG*/, uint32_t centerB, uint32_t scaleB,
                   uint32_t /*widthB*/) {
    keyCenter.y = float(centerG) / 255.0f;
    keyScale.y = float(scaleG) / 255.0f;
    keyCenter.z = float(centerB) / 255.0f;
    keyScale.z = float(scaleB) / 255.0f;
    state->updateDrawStatusAttribute(DrawAttribute::Key);
}

void RDP::setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    setScissor(mode, ulx, uly, lrx, lry, scissorAlign);
}

void RDP::setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                     const ExtendedAlignment& alignment) {
    const ExtendedAlignment& a = alignment;
    // The offset comes first, then the move to the origin and last the clamp, so that the limits
    // hold for the final position. Vertical edges have no origin and are just offset and clamped.
    const int32_t x0 = clampTo(movedFromOrigin(ulx + a.ulxOffset, a.leftOrigin), a.minX, a.maxX);
    const int32_t y0 = clampTo(uly + a.ulyOffset, a.minY, a.maxY);
    const int32_t x1 = clampTo(movedFromOrigin(lrx + a.lrxOffset, a.rightOrigin), a.minX, a.maxX);
    const int32_t y1 = clampTo(lry + a.lryOffset, a.minY, a.maxY);
    const int32_t top = stackSize[ScissorStack] - 1;
    scissorRectStack[top] = FixedRect(x0, y0, x1, y1);
    scissorModeStack[top] = mode;
    // The origins are kept beside the rectangle so that a pop brings back the pair that belongs to
    // it.
    scissorLeftOrigins[top] = a.leftOrigin;
    scissorRightOrigins[top] = a.rightOrigin;
    state->updateDrawStatusAttribute(DrawAttribute::Scissor);
}

void RDP::pushCombine() { pushEntries(stackSize[CombineStack], combineStack); }

void RDP::popCombine() {
    if (popEntries(stackSize[CombineStack])) state->updateDrawStatusAttribute(DrawAttribute::Combine);
}

void RDP::pushEnvColor() { pushEntries(stackSize[EnvColorStack], envColorStack); }

void RDP::popEnvColor() {
    if (popEntries(stackSize[EnvColorStack])) state->updateDrawStatusAttribute(DrawAttribute::EnvColor);
}

// Colour and LOD values are set by one command and indexed by one size, so both arrays must be
// copied or the new LOD entry would be stale.
void RDP::pushPrimColor() { pushEntries(stackSize[PrimColorStack], primColorStack, primLODStack); }

void RDP::popPrimColor() {
    if (popEntries(stackSize[PrimColorStack])) state->updateDrawStatusAttribute(DrawAttribute::PrimColor);
}

void RDP::pushBlendColor() { pushEntries(stackSize[BlendColorStack], blendColorStack); }

void RDP::popBlendColor() {
    if (popEntries(stackSize[BlendColorStack])) state->updateDrawStatusAttribute(DrawAttribute::BlendColor);
}

void RDP::pushFogColor() { pushEntries(stackSize[FogColorStack], fogColorStack); }

void RDP::popFogColor() {
    if (popEntries(stackSize[FogColorStack])) state->updateDrawStatusAttribute(DrawAttribute::FogColor);
}

void RDP::pushFillColor() { pushEntries(stackSize[FillColorStack], fillColorStack); }

void RDP::popFillColor() {
    if (popEntries(stackSize[FillColorStack])) state->updateDrawStatusAttribute(DrawAttribute::FillColor);
}

void RDP::pushScissor() {
    pushEntries(stackSize[ScissorStack], scissorRectStack, scissorModeStack, scissorLeftOrigins, scissorRightOrigins);
}

void RDP::popScissor() {
    if (popEntries(stackSize[ScissorStack])) state->updateDrawStatusAttribute(DrawAttribute::Scissor);
}

// Extensions.

void RDP::setRectAlign(const ExtendedAlignment& alignment) { rectAlign = alignment; }

// Used by later setScissor calls that bring no alignment of their own. The rectangle already on
// the stack is not worked out again.
void RDP::setScissorAlign(const ExtendedAlignment& alignment) { scissorAlign = alignment; }

// Copied into each rectangle call as it is captured, so it affects the rectangles that follow.
void RDP::setRectAspect(uint8_t aspect) { rectAspect = aspect; }

void RDP::forceUpscale2D(bool force) {
    // The three switches share one word: bit 0 here, bits 1 and 2 for the bilerp mode and bit 3
    // for LOD scaling. Each setter clears its own bits first and leaves the others.
    extendedFlags = (extendedFlags & ~1u) | (force ? 1u : 0u);
    state->updateDrawStatusAttribute(DrawAttribute::ExtendedRDP);
}

void RDP::forceTrueBilerp(uint8_t mode) {
    // A mode of 2 sets the value 4, and a mode of 3 sets 6.
    extendedFlags = (extendedFlags & ~6u) | (uint32_t(mode & 3) << 1);
    state->updateDrawStatusAttribute(DrawAttribute::ExtendedRDP);
}

void RDP::forceScaleLOD(bool force) {
    extendedFlags = (extendedFlags & ~8u) | (force ? 8u : 0u);
    state->updateDrawStatusAttribute(DrawAttribute::ExtendedRDP);
}

void RDP::clearExtended() {
    rectAlign = ExtendedAlignment();
    scissorAlign = ExtendedAlignment();
    scissorLeftOrigins[0] = 0x800;
    scissorRightOrigins[0] = 0x800;
    extendedFlags = 0;
    rectAspect = 0;
}

// TMEM loads: the commands record, the operations do the bookkeeping while
// interpreting and the byte-exact writes when replayed.

void RDP::addLoadWarning(const CommandWarning& warning) {
    Workload& workload = state->currentWorkload();
    CommandWarning w = warning;
    w.type = CommandWarning::LoadOperation;
    // The index is that of the operation about to be appended, so a warning has to be added before
    // appendLoadOperation runs.
    w.indices[0] = uint32_t(workload.drawData.loadOperations.size());
    workload.commandWarnings.push_back(w);
}

// Descriptor and texture image are copied by value, because later commands may change both before
// the operation is replayed. The command's own arguments are kept beside them.
void RDP::appendLoadOperation(LoadOperation::Type type, uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs,
                              uint16_t lrt) {
    LoadOperation op;
    op.type = type;
    op.tile = tiles[tile & 7];
    op.texture = texture;
    op.commandTile = tile;
    op.commandUls = uls;
    op.commandUlt = ult;
    op.commandLrs = lrs;
    op.commandLrt = lrt;
    state->currentWorkload().drawData.loadOperations.push_back(op);
    state->loadsInTask++;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
}

void RDP::warnTileCopyCap() {
    const uint32_t index = uint32_t(state->currentWorkload().drawData.loadOperations.size());
    const CommandWarning warning = CommandWarning::format(
        "Load Operation #%u: The frame has made %u tile copies, the most one frame may make. Later loads from a "
        "framebuffer in this frame read RDRAM instead.",
        index, FramebufferManager::MaxTileCopiesPerFrame);
    // Standard error hears of it once: a list that hits the cap does so in
    // every frame.
    if (!tileCopyCapPrinted) std::fprintf(stderr, "[dl] %s\n", warning.message.c_str());
    tileCopyCapPrinted = true;
    addLoadWarning(warning);
}

void RDP::warnPixelSizeMismatch(const char* command, uint8_t tile) {
    const LoadTile& t = tiles[tile & 7];
    // Checked in developer mode only. A mismatch is reported, but the load goes ahead.
    if (!state->userConfig().developerMode || t.siz == texture.siz) return;
    addLoadWarning(CommandWarning::format(
        "Load Operation #%u: RDP::%s called with texture image siz %u and tile descriptor #%u with siz %u. Pixel size "
        "mismatch might not work correctly.",
        uint32_t(state->currentWorkload().drawData.loadOperations.size()), command, uint32_t(texture.siz),
        uint32_t(tile), uint32_t(t.siz)));
}

void RDP::loadTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    // This comes before the checks, so a refused load still leaves its rectangle in the
    // descriptor.
    setTileSize(tile, uls, ult, lrs, lrt);
    if (lrs < uls) return;
    // A negative count of whole rows would read a runaway range: such a load
    // records nothing. Fractions alone never make a count negative.
    if (LoadRectangle(uls, ult, lrs, lrt, texture).noRows()) return;
    const LoadTile& t = tiles[tile & 7];
    warnPixelSizeMismatch("loadTile", tile);
    // The bookkeeping runs before the append because it may warn about this load, and that warning
    // takes the index the operation is about to get.
    loadTileOperation(t, texture, true);
    appendLoadOperation(LoadOperation::Type::Tile, tile, uls, ult, lrs, lrt);
}

void RDP::loadBlock(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t dxt) {
    // The last argument is not an edge here: dxt travels in the descriptor's lrt field, and
    // loadBlockOperation reads it from there.
    setTileSize(tile, uls, ult, lrs, dxt);
    // Block coordinates are whole texels. The upper limit keeps one load to 2048 of them at most.
    if (lrs > 0x7FF || lrs < uls) return;
    const LoadTile& t = tiles[tile & 7];
    warnPixelSizeMismatch("loadBlock", tile);
    loadBlockOperation(t, texture, true);
    appendLoadOperation(LoadOperation::Type::Block, tile, uls, ult, lrs, dxt);
}

void RDP::loadTLUT(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    setTileSize(tile, uls, ult, lrs, lrt);
    // Negative counts of whole entries or rows would read runaway ranges.
    if (LoadRectangle(uls, ult, lrs, lrt, texture).empty()) return;
    const LoadTile& t = tiles[tile & 7];
    if (state->userConfig().developerMode) {
        const uint32_t index = uint32_t(state->currentWorkload().drawData.loadOperations.size());
        // Both checks in this block only warn, and one load can raise both.
        if (texture.siz != 2) {
            addLoadWarning(CommandWarning::format(
                "Load Operation #%u: RDP::loadTLUT called with incorrect texture image siz %u. Loading TLUTs that "
                "don't use 16-bit formats might not work correctly.",
                index, uint32_t(texture.siz)));
        }
        if (t.siz != 0) {
            addLoadWarning(CommandWarning::format(
                "Load Operation #%u: RDP::loadTLUT called with incorrect tile descriptor #%u with siz %u. Loading "
                "TLUTs that don't use 4-bit formats as their tile size might not work correctly.",
                index, uint32_t(tile), uint32_t(t.siz)));
        }
    }
    loadTLUTOperation(t, texture, true);
    appendLoadOperation(LoadOperation::Type::TLUT, tile, uls, ult, lrs, lrt);
}

bool RDP::readRDRAMByte(uint64_t address, uint8_t& value) const {
    // The check is made on the full 64-bit address, before it is narrowed; a wrapped address could
    // otherwise pass as valid.
    if (!state->inRDRAM(address, 1)) return false;
    // RDRAM is held as 32-bit words with their bytes reversed, so console byte 0 is stored at 3
    // and byte 1 at 2. The flip stays within one word.
    value = *state->fromRDRAM(uint32_t(address ^ 3));
    return true;
}

// TMEM as 512 slots of eight bytes (32-bit RGBA: four bytes in each half at
// one offset), the unit a whole source word or palette entry writes. A
// replay walks its writes from the last to the first and writes each byte
// only if no later write has: the result is that of the writes in order,
// and no byte is written twice, however tall, wide or overlapping the load.
struct RDP::TMEMReplay {
    static constexpr uint32_t kSlots = 512;
    // One bit per slot, set once all eight bytes are claimed. It repeats what the written masks
    // say, in a form that lets forEachOpenSlot pass over 64 slots at a time.
    uint64_t full[kSlots / 64] = {};
    uint8_t written[kSlots] = {};
    // Counts the set bits of full, so that a replay can stop as soon as no slot is left to write.
    uint32_t fullSlots = 0;

    bool complete() const { return fullSlots == kSlots; }
    // Claims a byte of a slot for a write; false when a later write has it.
    bool claim(uint32_t slot, uint8_t bit) {
        uint8_t& bits = written[slot];
        if ((bits & bit) != 0) return false;
        bits |= bit;
        if (bits == 0xFF) {
            full[slot / 64] |= 1ull << (slot % 64);
            fullSlots++;
        }
        return true;
    }
    // A slot no byte of which is claimed yet, claimed whole.
    void fill(uint32_t slot) {
        // The slot must be untouched: filling one that is already full would count it twice and
        // end the replay early.
        written[slot] = 0xFF;
        full[slot / 64] |= 1ull << (slot % 64);
        fullSlots++;
    }
};

// One 64-bit source word (or, paletteEntry, one 16-bit entry repeated over
// a whole word) into TMEM at tmemAddress, its halves swapped by swap (0 or
// 4). A 32-bit RGBA word splits into red/green in the lower half and
// blue/alpha at the same offset in the upper half. checked: the source may
// reach past RDRAM, and only the bytes inside it are written. replay: the
// bytes later writes have (none: every byte is written).
void RDP::replayUnit(uint64_t source, uint32_t tmemAddress, uint32_t swap, bool rgba32, bool paletteEntry, bool checked,
                     TMEMReplay* replay) {
    // The common case, a word wholly inside RDRAM into a slot no later
    // write has touched: its two console words are copied whole.
    if (!checked && !paletteEntry && !rgba32 && (tmemAddress & 7) == 0 && tmemAddress < kTMEMBytes &&
        (replay == nullptr || replay->written[tmemAddress / 8] == 0)) {
        const uint8_t* from = state->rdram + source;
        // An aligned source is two stored words, and reversing each restores console byte order.
        // With a swap of 4, the first goes to offset 4 and the second to offset 0.
        if ((source & 3) == 0) {
            uint32_t words[2];
            std::memcpy(words, from, 8);
            words[0] = __builtin_bswap32(words[0]);
            words[1] = __builtin_bswap32(words[1]);
            std::memcpy(TMEM + (tmemAddress | swap), &words[0], 4);
            std::memcpy(TMEM + (tmemAddress | (swap ^ 4)), &words[1], 4);
        } else {
            // An unaligned source straddles stored words, so the flip has to be applied to each
            // byte address in turn.
            for (uint32_t i = 0; i < 8; i++) TMEM[tmemAddress + (i ^ swap)] = state->rdram[(source + i) ^ 3];
        }
        // The slot has been written whole, so writes that come earlier in command order must now
        // skip it.
        if (replay != nullptr) replay->fill(tmemAddress / 8);
        tmemUnitsReplayed++;
        return;
    }
    const uint32_t count = paletteEntry ? 2 : 8;
    uint8_t b[8];
    bool valid[8];
    for (uint32_t i = 0; i < count; i++) {
        if (checked) {
            // A byte outside RDRAM is neither written nor claimed. An earlier write of the same
            // load can therefore still supply it, just as it would if the writes ran in order.
            valid[i] = readRDRAMByte(source + i, b[i]);
        } else {
            b[i] = state->rdram[(source + i) ^ 3];
            valid[i] = true;
        }
    }
    tmemUnitsReplayed++;
    // Without a replay record each claim succeeds, and writes must then come in command order so
    // that the later one wins.
    const auto claim = [replay](uint32_t slot, uint8_t bit) { return replay == nullptr || replay->claim(slot, bit); };
    if (rgba32) {
        // Source bytes 0, 1, 4 and 5 are red and green of the word's two texels; 2, 3, 6 and 7 are
        // their blue and alpha.
        static constexpr uint32_t kLow[4] = {0, 1, 4, 5}, kHigh[4] = {2, 3, 6, 7};
        for (uint32_t i = 0; i < 4; i++) {
            // The swap flips bit 2 of the offset, and the mask wraps it within the lower 2048
            // bytes. The upper-half byte is then found by adding 0x800.
            const uint32_t d = (swap ^ (tmemAddress + i)) & 0x7FF;
            const uint32_t low = paletteEntry ? (i & 1) : kLow[i], high = paletteEntry ? (i & 1) : kHigh[i];
            if (valid[low] && claim(d >> 2, uint8_t(1u << (d & 3)))) TMEM[d] = b[low];
            // A 32-bit slot is four bytes in each half. Its lower bytes use claim bits 0 to 3 and
            // its upper bytes bits 4 to 7, so both halves share one mask.
            if (valid[high] && claim(d >> 2, uint8_t(16u << (d & 3)))) TMEM[d | 0x800] = b[high];
        }
    } else {
        for (uint32_t i = 0; i < 8; i++) {
            const uint32_t d = (swap ^ (tmemAddress + i)) & 0xFFF;
            // A palette entry's two bytes are repeated four times: 0x1234 fills the word as 12 34
            // 12 34 12 34 12 34.
            const uint32_t from = paletteEntry ? (i & 1) : i;
            if (valid[from] && claim(d >> 3, uint8_t(1u << (d & 7)))) TMEM[d] = b[from];
        }
    }
}

namespace {

// Exchanges the bits of slots 2n and 2n + 1, so 0110 becomes 1001. Bit p of the result then tells
// whether slot p ^ 1 is full.
uint64_t swapSlotPairs(uint64_t bits) {
    constexpr uint64_t kEven = 0x5555555555555555ull;
    return ((bits & kEven) << 1) | ((bits >> 1) & kEven);
}

// Calls visit(p) for every p of the cyclic range [first, first + count) of
// the 512 slots whose slot (p, or p ^ 1 when swapped) is not yet full. The
// full bits are read a word ahead of the visits, which only fill the slots
// visited.
template <typename Visit>
void forEachOpenSlot(const uint64_t full[8], uint32_t first, uint32_t count, bool swapped, Visit visit) {
    const auto range = [&](uint32_t lo, uint32_t hi) {
        // Walks the 64-bit words that the range touches: slots 60 to 69 take bits 60 to 63 of word
        // 0 and bits 0 to 5 of word 1.
        for (uint32_t w = lo / 64; w * 64 < hi; w++) {
            const uint32_t from = std::max(lo, w * 64), to = std::min(hi, w * 64 + 64);
            // A whole word is handled apart because shifting by 64 is undefined.
            const uint64_t inRange = (to - from == 64 ? ~0ull : ((1ull << (to - from)) - 1)) << (from - w * 64);
            uint64_t open = inRange & ~(swapped ? swapSlotPairs(full[w]) : full[w]);
            while (open != 0) {
                visit(w * 64 + uint32_t(__builtin_ctzll(open)));
                // Drops the lowest set bit, which is the slot just visited.
                open &= open - 1;
            }
        }
    };
    const uint32_t end = first + count;
    // The part past slot 511 starts again at 0: first 510 with a count of 4 visits 510, 511, 0 and
    // 1. The count may not exceed 512, or the second range would run past the eight words.
    range(first, std::min(end, 512u));
    if (end > 512) range(0, end - 512);
}

}  // namespace

// While interpreting, a load only tells the framebuffer tracking which TMEM
// words it replaces and where they came from.
void RDP::loadBookkeeping(const LoadTile& tile, uint64_t start, uint64_t end, uint32_t tmemBytes, uint32_t lineWidth,
                          uint32_t height, bool makeTile) {
    const bool rgba32 = isRGBA32(tile);
    // Sizes are in 64-bit TMEM words. A 32-bit RGBA load uses both halves at one offset, so its
    // positions wrap after 256 words instead of 512.
    const uint32_t size = tmemBytes >> 3, mask = rgba32 ? 255 : 511;
    // The order counts: pending drawing into the source is submitted first, then the regions being
    // overwritten are dropped, and the new ones go in last. Discarding after inserting would
    // remove the regions just made.
    checkImageOverlap(uint32_t(start), uint32_t(end));
    state->framebufferManager.discardRegionsTMEM(tile.tmem, size, mask);
    checkFramebufferOverlap(tile.tmem, size, mask, uint32_t(start), uint32_t(end), lineWidth, height, rgba32, makeTile);
}

// Rows of `units` source words (or palette entries) into TMEM from the
// tile's address, rowStep bytes apart, odd rows swapped; replayed from the
// last row and unit back, so that the work is bounded by TMEM, not by the
// load: each slot takes one write, the last one that reaches it.
void RDP::copyRowsToTMEM(const LoadTile& tile, uint64_t source, uint64_t sourceRowBytes, uint32_t rows, uint32_t units,
                         uint32_t rowStep, bool paletteEntries) {
    const bool rgba32 = isRGBA32(tile);
    // 32-bit RGBA wraps within 2048 bytes, because the other half of TMEM receives blue and alpha.
    // A unit then advances by four bytes instead of eight.
    const uint32_t space = rgba32 ? 2048 : 4096, mask = space - 1, unitStep = rgba32 ? 4 : 8;
    const uint64_t unitSourceBytes = paletteEntries ? 2 : 8;
    // Rows start at whole TMEM words (the tile's address and the row step
    // count words), so unit k of a row lands in slot first + k: for 32-bit
    // RGBA each slot is half a word, and an odd row's swap exchanges the
    // two halves of each word.
    const uint32_t D0 = (uint32_t(tile.tmem) * 8) & mask;
    const uint64_t rdramSize = state->rdramSize;
    TMEMReplay replay;
    for (uint32_t row = rows; row-- > 0 && !replay.complete();) {
        const uint64_t s = source + uint64_t(row) * sourceRowBytes;
        // This row starts past the end of RDRAM, but rows before it may still lie inside, so the
        // walk goes on.
        if (s >= rdramSize) continue;
        const uint32_t D = uint32_t((D0 + uint64_t(row) * rowStep) & mask);
        const uint32_t x = (row & 1) ? 4 : 0;
        // The units wholly inside RDRAM come first; at most the one after
        // them has some of its bytes inside.
        const uint64_t room = rdramSize - s;
        // With 20 bytes of room and 8-byte units, (20 - 8) / 8 + 1 = 2 units are whole and the
        // third has four bytes inside.
        const uint64_t whole =
            room < unitSourceBytes ? 0 : std::min<uint64_t>(units, (room - unitSourceBytes) / unitSourceBytes + 1);
        // The unit that is cut off follows the whole ones in the row, so walking backwards it is
        // replayed before them.
        if (whole < units) {
            replayUnit(s + whole * unitSourceBytes, uint32_t((D + whole * unitStep) & mask), x, rgba32, paletteEntries,
                       true, &replay);
        }
        if (whole == 0) continue;
        const uint32_t first = rgba32 ? D / 4 : D / 8;
        // Beyond 512 units the row laps itself in TMEM, and one round of the slots already reaches
        // each of them.
        const uint32_t count = uint32_t(std::min<uint64_t>(whole, TMEMReplay::kSlots));
        // Only 32-bit RGBA needs the swapped lookup: there an odd row's unit lands in the
        // neighbouring slot, while for other formats the swap stays inside one slot.
        forEachOpenSlot(replay.full, first, count, rgba32 && x != 0, [&](uint32_t p) {
            // The last unit of the row that lands in this slot.
            const uint64_t q = (p - first) & (TMEMReplay::kSlots - 1);
            // Picks the last unit of the row that falls q slots after the first. With 1030 whole
            // units, q = 3 gives 3 + 512 * 2 = 1027 and q = 10 gives 10 + 512 = 522, since 1034
            // would be past the end.
            const uint64_t k = q + TMEMReplay::kSlots * ((whole - 1 - q) / TMEMReplay::kSlots);
            replayUnit(s + k * unitSourceBytes, uint32_t((D + k * unitStep) & mask), x, rgba32, paletteEntries, false,
                       &replay);
        });
    }
}

void RDP::loadTileOperation(const LoadTile& tile, const LoadTexture& image, bool bookkeeping) {
    const LoadRectangle r(tile.uls, tile.ult, tile.lrs, tile.lrt, image);
    if (r.empty()) return;
    const bool rgba32 = isRGBA32(tile);
    const uint64_t R = r.rowBytes, S = r.start;
    const uint32_t L = uint32_t(tile.line) * 8;
    // Source words per row, a partial one counted whole: 32 texels of 16 bits give (31 >> 2) + 1 =
    // 8.
    const uint32_t W = ((r.s1 - r.s0) >> texelShift(tile.siz)) + 1;
    const uint32_t rows = r.u1 - r.u0 + 1;

    if (bookkeeping) {
        // The source ends after the last row's words, not after a full image row. The line width
        // is in texels: a line value of 8 means 32 texels of 16 bits. For 32-bit RGBA the extra
        // shift counts both halves, so one line word holds four texels.
        loadBookkeeping(tile, S, S + (rows - 1) * R + 8ull * W, (rgba32 ? 4 * W : 8 * W) + L * (rows - 1),
                        uint32_t(tile.line) << (texelShift(tile.siz) + (rgba32 ? 1 : 0)), rows, true);
        return;
    }
    copyRowsToTMEM(tile, S, R, rows, W, L, false);
}

void RDP::loadBlockOperation(const LoadTile& tile, const LoadTexture& image, bool bookkeeping) {
    if (tile.lrs < tile.uls) return;
    const bool rgba32 = isRGBA32(tile);
    const uint64_t R = imageRowBytes(image.width, image.siz);
    const uint32_t L = uint32_t(tile.line) * 8;
    const uint32_t W = ((uint32_t(tile.lrs) - tile.uls) >> texelShift(tile.siz)) + 1;
    const uint32_t dxt = tile.lrt;
    // Unlike a tile's, these coordinates carry no fraction bits: ult counts whole rows and uls
    // whole texels.
    uint64_t S = uint64_t(image.address) + tile.ult * R + ((uint64_t(tile.uls) << image.siz) >> 1);

    if (bookkeeping) {
        loadBookkeeping(tile, S, S + 8ull * W, rgba32 ? 4 * W : 8 * W, 0, 0, true);
        return;
    }

    const uint32_t mask = rgba32 ? 0x7FF : 0xFFF, wordStep = rgba32 ? 4 : 8;
    uint32_t D = (uint32_t(tile.tmem) * 8) & mask, x = 0, counter = 0;
    // A block is at most 2,048 words: they are written in order, their
    // source range checked once.
    const bool inside = state->inRDRAM(S, 8ull * W);
    for (uint32_t word = 0; word < W; word++) {
        // The counter has 11 fraction bits, so 0x800 is one line. With a dxt of 0x100 it gets
        // there after eight words, and the ninth is the first to be written with its halves
        // swapped. With a dxt of 0 no word is swapped.
        counter += dxt;
        // No replay record is passed: this loop runs forwards, so a later word simply overwrites
        // an earlier one.
        replayUnit(S, D, x, rgba32, false, !inside, nullptr);
        // Each time the line counter passes a whole line, the next words
        // belong to the following (odd or even) row.
        bool advanced = false;
        while (counter > 0x7FF) {
            D = (D + L) & mask;
            x ^= 4;
            counter -= 0x800;
            advanced = true;
        }
        if (advanced) counter &= 0x7FF;
        D = (D + wordStep) & mask;
        S += 8;
    }
}

void RDP::loadTLUTOperation(const LoadTile& tile, const LoadTexture& image, bool bookkeeping) {
    const LoadRectangle r(tile.uls, tile.ult, tile.lrs, tile.lrt, image);
    if (r.empty()) return;
    const bool rgba32 = isRGBA32(tile);
    const uint64_t R = r.rowBytes, S = r.start;
    // Counts palette entries, not source words: copyRowsToTMEM reads two bytes for each and
    // spreads them over a whole unit.
    const uint32_t N = r.s1 - r.s0 + 1;
    const uint32_t P = uint32_t(tile.line) * 32;
    const uint32_t rows = r.u1 - r.u0 + 1;

    if (bookkeeping) {
        // The final false keeps a palette from being turned into a framebuffer tile; its TMEM
        // regions are tracked without a copy.
        loadBookkeeping(tile, S, S + 8ull * N + (rows - 1) * R, (rgba32 ? N : 2 * N) + (rows - 1) * P, 0, 0, false);
        return;
    }
    copyRowsToTMEM(tile, S, R, rows, N, P, true);
}

// Asks whether a load with these coordinates could come from a framebuffer, without recording it.
// The tile built for the answer is thrown away and takes nothing from the frame's copy allowance.
// The query can still submit the current pair if that pair has drawn into the source.
bool RDP::loadTileCopyCheck(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    if (lrs < uls || !state->emulatorConfig().copyWithGPU) return false;
    const LoadTile& t = tiles[tile & 7];
    const bool rgba32 = isRGBA32(t);
    const LoadRectangle r(uls, ult, lrs, lrt, texture);
    if (r.noRows()) return false;
    const uint64_t S = r.start, E = S + r.tileBytes(t.siz);
    checkImageOverlap(uint32_t(S), uint32_t(E));
    const Framebuffer* framebuffer = state->framebufferManager.findMostRecentContaining(uint32_t(S), uint32_t(E));
    if (framebuffer == nullptr) return false;
    FramebufferTile scratch;
    return state->framebufferManager.makeFramebufferTile(framebuffer, uint32_t(S), uint32_t(E),
                                                         uint32_t(t.line) << (texelShift(t.siz) + (rgba32 ? 1 : 0)),
                                                         r.u1 - r.u0 + 1, scratch, rgba32);
}

// The hash covers the image's bytes in RDRAM plus the parameters that decide how they are read.
// The output is written as soon as it is computed, even if the answer is then false; the early
// returns leave it untouched.
bool RDP::loadTileReplacementCheck(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt,
                                   uint8_t imageSiz, uint8_t imageFmt, uint16_t imageLoad, uint16_t imagePalette,
                                   uint64_t& hash) {
    if (lrs < uls) return false;
    const LoadRectangle r(uls, ult, lrs, lrt, texture);
    if (r.noRows()) return false;
    const uint64_t S = r.start, length = r.tileBytes(tiles[tile & 7].siz);
    // An image that runs past the end of RDRAM cannot have been dumped as a
    // replacement either.
    if (!state->inRDRAM(S, length)) return false;

    XXH3_state_t* hashState = XXH3_createState();
    XXH3_64bits_reset(hashState);
    // The bytes are taken in their stored order, and the span runs from the first row to the last
    // with the gaps between rows included. A change to either would give a different hash for the
    // same image.
    XXH3_64bits_update(hashState, state->fromRDRAM(uint32_t(S)), size_t(length));
    // The 16-bit values are laid out low byte first, so the hash does not depend on the host:
    // 0x1234 is hashed as 34 12.
    const uint8_t trailer[6] = {imageSiz,
                                imageFmt,
                                uint8_t(imageLoad & 0xFF),
                                uint8_t(imageLoad >> 8),
                                uint8_t(imagePalette & 0xFF),
                                uint8_t(imagePalette >> 8)};
    XXH3_64bits_update(hashState, trailer, sizeof(trailer));
    hash = XXH3_64bits_digest(hashState);
    XXH3_freeState(hashState);
    return state->ext.textureCache != nullptr && state->ext.textureCache->hasReplacement(hash);
}

// Drawing.

void RDP::setTextureSettings(uint8_t tile, uint8_t levels) {
    DrawCall& call = state->drawCall;
    // Drawing methods call this for each primitive, so unchanged settings must leave the attribute
    // unmarked or calls could not be joined.
    if (call.textureOn == 1 && call.textureTile == tile && call.textureLevels == levels) return;
    call.textureOn = 1;
    call.textureTile = tile;
    call.textureLevels = levels;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
}

// The scissor and drawn areas of a rectangle or quad on the current pair.
void RDP::accountDrawnRect(const FixedRect& rect) {
    const FixedRect& scissor = scissorRect();
    if (scissor.isNull()) return;
    FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
    // The scissor counts even when the rectangle turns out to lie wholly outside it; just the
    // drawn areas below depend on the overlap.
    pair.scissorRect.merge(scissor);
    const FixedRect drawn = scissor.intersection(rect);
    if (drawn.isNull()) return;
    pair.drawColorRect.merge(drawn);
    if (otherMode.L & kDepthUpdateBit) pair.drawDepthRect.merge(drawn);
}

void RDP::captureRectDrawCall(const FixedRect& rect, int16_t dsdx, int16_t dtdy, uint16_t leftOrigin,
                              uint16_t rightOrigin) {
    const bool changed = state->checkDrawState();
    DrawCall& call = state->drawCall;
    call.rect = rect;
    call.rectDsdx = dsdx;
    call.rectDtdy = dtdy;
    call.rectLeftOrigin = leftOrigin;
    call.rectRightOrigin = rightOrigin;
    call.rectAspect = rectAspect;
    call.firstWord = 0;
    if (changed) state->loadDrawState();
}

void RDP::drawTris(uint32_t count, const float* positions, const float* texcoords, const float* colors, uint8_t tile,
                   uint8_t levels) {
    // The command gives the highest level, the call stores a count, so 0 becomes 1.
    setTextureSettings(tile, uint8_t(levels + 1));
    checkFramebufferPair();
    {
        FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
        // The flush happens on a change of projection only, so consecutive triangles with the same
        // state gather in one call.
        if (!pair.inProjection(0, Projection::Triangle)) {
            state->flush();
            state->currentWorkload().currentFramebufferPair().changeProjection(0, Projection::Triangle);
        }
    }
    const bool changed = state->checkDrawState();
    state->drawCall.firstWord = 0;
    if (changed) state->loadDrawState();

    DrawData& drawData = state->currentWorkload().drawData;
    // A triangle is three vertices, each with four position floats, two texture coordinates and
    // four colour floats: 12, 6 and 12 per triangle.
    drawData.rdpPositions.insert(drawData.rdpPositions.end(), positions, positions + 12 * count);
    drawData.rdpTexcoords.insert(drawData.rdpTexcoords.end(), texcoords, texcoords + 6 * count);
    drawData.rdpColors.insert(drawData.rdpColors.end(), colors, colors + 12 * count);
    state->drawCall.triangleCount += count;

    const FixedRect& scissor = scissorRect();
    // The vertices are recorded by now; a null scissor just leaves the pair's areas as they were.
    if (scissor.isNull() || count == 0) return;
    FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
    pair.scissorRect.merge(scissor);
    FixedRect bounds;
    for (uint32_t v = 0; v < 3 * count; v++) {
        const float x = positions[4 * v], y = positions[4 * v + 1];
        // The bounds are in quarter pixels, and the far edges are rounded up to whole pixels: an x
        // of 10.3 gives 41 as a left edge and 44 as a right edge.
        bounds.ulx = std::min(bounds.ulx, truncSaturated(4.0f * x));
        bounds.uly = std::min(bounds.uly, truncSaturated(4.0f * y));
        bounds.lrx = std::max(bounds.lrx, truncSaturated(4.0f * ceilBounded(x)));
        bounds.lry = std::max(bounds.lry, truncSaturated(4.0f * ceilBounded(y)));
    }
    const FixedRect drawn = bounds.intersection(scissor);
    if (drawn.isNull()) return;
    pair.drawColorRect.merge(drawn);
    if (otherMode.L & kDepthUpdateBit) pair.drawDepthRect.merge(drawn);
}

void RDP::drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                   bool flip) {
    drawRect(ulx, uly, lrx, lry, s, t, dsdx, dtdy, flip, rectAlign);
}

void RDP::drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx, int16_t dtdy,
                   bool flip, const ExtendedAlignment& alignment) {
    // Copy and fill cycles work on whole pixels, so the upper-left corner loses its fraction: 13
    // becomes 12. The lower-right corner has already been widened by fillRect or drawTexRect.
    if (otherMode.H & kCopyOrFillBit) {
        ulx &= ~3;
        uly &= ~3;
    }
    ulx += alignment.ulxOffset;
    uly += alignment.ulyOffset;
    lrx += alignment.lrxOffset;
    lry += alignment.lryOffset;

    const FixedRect scissor = scissorRect();
    // The tolerance of 4 is one pixel, on either side of the edge: with the scissor at 1280, a
    // right edge of 1276 moves to 1280. The edge must also lie beyond the rectangle's upper-left
    // corner, so the snap cannot turn it inside out.
    if (!scissor.isNull() && state->enhancementConfig().fixRectLR) {
        // Rectangles that stop a pixel short of the scissor edge leave a seam
        // once upscaled: snap them onto it.
        if (std::abs(scissor.lrx - lrx) <= 4 && scissor.lrx > ulx) lrx = scissor.lrx;
        if (std::abs(scissor.lry - lry) <= 4 && scissor.lry > uly) lry = scissor.lry;
    }
    lrx = movedFromOrigin(lrx, alignment.rightOrigin);
    ulx = movedFromOrigin(ulx, alignment.leftOrigin);

    const FixedRect rect(ulx, uly, lrx, lry);
    // Leaving here, before the pair check, means an empty rectangle neither opens a pair nor ends
    // the pending call.
    if (rect.isEmpty()) return;

    checkFramebufferPair();
    // The rectangle is stored on the call itself, so two rectangles cannot share one and the
    // pending call is ended each time.
    state->flush();
    {
        FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
        if (!pair.inProjection(0, Projection::Rectangle)) pair.changeProjection(0, Projection::Rectangle);
    }
    accountDrawnRect(rect);
    captureRectDrawCall(rect, dsdx, dtdy, alignment.leftOrigin, alignment.rightOrigin);

    // Two triangles over the unit square; the call's rectangle places them.
    static constexpr float kPositions[24] = {-1, 1,  0, 1, 1, 1, 0, 1, -1, -1, 0, 1,
                                             1,  -1, 0, 1, 1, 1, 0, 1, -1, -1, 0, 1};
    DrawData& drawData = state->currentWorkload().drawData;
    drawData.rdpPositions.insert(drawData.rdpPositions.end(), std::begin(kPositions), std::end(kPositions));
    // Six vertices with four colour floats each, all zero, keep the colour array in step with the
    // positions.
    drawData.rdpColors.insert(drawData.rdpColors.end(), 24, 0.0f);

    const int32_t w = int32_t(rect.width(true, true)), h = int32_t(rect.height(true, true));
    // A flipped rectangle steps s down the rows and t across the columns, so the two extents trade
    // places.
    const int32_t a = flip ? h : w, b = flip ? w : h;
    // The start has 5 fraction bits and the step 10, and both are brought to 12 before adding.
    // With s = 0, a step of 0x400 and 16 pixels, 65536 >> 7 = 512, which is 16 texels.
    const int32_t sEnd = (int32_t(s) * 128 + int32_t(dsdx) * 4 * a) >> 7;
    const int32_t tEnd = (int32_t(t) * 128 + int32_t(dtdy) * 4 * b) >> 7;
    // A rectangle starting on a half pixel samples its first row one step later.
    const float o = (rect.uly & 3) ? float(dtdy >> 5) / 32.0f : 0.0f;
    const float s0 = float(s) / 32.0f, t0 = float(t) / 32.0f + o;
    const float s1 = float(sEnd) / 32.0f, t1 = float(tEnd) / 32.0f + o;
    // The order follows kPositions: upper left, upper right, lower left, then lower right, upper
    // right, lower left. The flipped table exchanges the upper-right and lower-left coordinates.
    const float straight[12] = {s0, t0, s1, t0, s0, t1, s1, t1, s1, t0, s0, t1};
    const float flipped[12] = {s0, t0, s0, t1, s1, t0, s1, t1, s0, t1, s1, t0};
    const float* texcoords = flip ? flipped : straight;
    drawData.rdpTexcoords.insert(drawData.rdpTexcoords.end(), texcoords, texcoords + 12);
    state->drawCall.triangleCount += 2;

    if (scissor.isNull() || scissor.fullyInside(rect)) {
        updateCallTexcoords(s0, t0);
        updateCallTexcoords(s1, t1);
        return;
    }
    // For a clipped rectangle just the visible part widens the tiles' texel ranges; the vertices
    // keep the coordinates of the whole rectangle.
    const FixedRect visible = scissor.intersection(rect);
    if (visible.isNull()) return;
    // The four offsets are in pixels and are measured from the rectangle's left and top edges,
    // where s and t start.
    const int32_t dl = int32_t(visible.left(true)) - int32_t(rect.left(true));
    const int32_t dt = int32_t(visible.top(true)) - int32_t(rect.top(true));
    const int32_t dr = int32_t(visible.right(true)) - int32_t(rect.left(true));
    const int32_t db = int32_t(visible.bottom(true)) - int32_t(rect.top(true));
    const auto corner = [&](int32_t ds, int32_t dtt) {
        const int32_t cs = (int32_t(s) * 128 + int32_t(dsdx) * 4 * ds) >> 7;
        const int32_t ct = (int32_t(t) * 128 + int32_t(dtdy) * 4 * dtt) >> 7;
        updateCallTexcoords(float(cs) / 32.0f, float(ct) / 32.0f + o);
    };
    // When flipped, s follows the vertical offset, so the arguments are exchanged as the extents
    // were above.
    if (flip) {
        corner(dt, dl);
        corner(db, dr);
    } else {
        corner(dl, dt);
        corner(dr, db);
    }
}

void RDP::fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) { fillRect(ulx, uly, lrx, lry, rectAlign); }

void RDP::fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const ExtendedAlignment& alignment) {
    // This must precede the widening: with ulx = 2 and lrx = 1, setting the low bits would give 3
    // and turn a reversed rectangle into a drawn one.
    if (lrx < ulx || lry < uly) return;
    // Copy and fill cycles include the lower-right pixel.
    if (otherMode.H & kCopyOrFillBit) {
        // The last pixel is filled out to its final quarter: 1276, the start of pixel 319, becomes
        // 1279.
        lrx |= 3;
        lry |= 3;
    }
    drawRect(ulx, uly, lrx, lry, 0, 0, 0, 0, false, alignment);
}

void RDP::drawTexRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                      int16_t dsdx, int16_t dtdy, bool flip) {
    drawTexRect(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, rectAlign);
}

void RDP::drawTexRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                      int16_t dsdx, int16_t dtdy, bool flip, const ExtendedAlignment& alignment) {
    setTextureSettings(tile, 1);
    // Copy cycles include the lower-right pixel and step four texels at once.
    if (((otherMode.H >> kCycleTypeShift) & 3) == kCopyCycleType) {
        lrx |= 3;
        lry |= 3;
        // A step of 0x1000, four texels per cycle, becomes 0x400, one texel per pixel, which is
        // what drawRect expects.
        dsdx = int16_t(dsdx >> 2);
    }
    drawRect(ulx, uly, lrx, lry, s, t, dsdx, dtdy, flip, alignment);
}

void RDP::drawTexQuad(const int32_t xs[4], const int32_t ys[4], const float ss[4], const float ts[4], uint8_t tile) {
    setTextureSettings(tile, 1);
    // Bounds on whole pixels; an axis without extent is degenerate.
    const auto bounds = [](const int32_t v[4], int32_t& lo, int32_t& hi) {
        lo = std::min({v[0], v[1], v[2], v[3]});
        hi = std::max({v[0], v[1], v[2], v[3]});
        if (lo == hi) return false;
        // The bounds are rounded outwards: 13 to 22 becomes 12 to 24.
        lo &= ~3;
        hi = (hi + 3) & ~3;
        return lo != hi;
    };
    int32_t minX, maxX, minY, maxY;
    const bool validX = bounds(xs, minX, maxX);
    const bool validY = bounds(ys, minY, maxY);
    const FixedRect rect(movedFromOrigin(minX, rectAlign.leftOrigin), minY,
                         movedFromOrigin(maxX, rectAlign.rightOrigin), maxY);
    // The degenerate cases stop here, before the division by width and height and before a pair is
    // opened. The texture settings have been changed by then.
    if (!validX || !validY || rect.isEmpty()) return;

    checkFramebufferPair();
    state->flush();
    {
        FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
        if (!pair.inProjection(0, Projection::Rectangle)) pair.changeProjection(0, Projection::Rectangle);
    }
    accountDrawnRect(rect);
    // The quad has no steps of its own, so 0x400, one texel per pixel, is stored; its vertices
    // take their coordinates from ss and ts.
    captureRectDrawCall(rect, 0x400, 0x400, rectAlign.leftOrigin, rectAlign.rightOrigin);

    DrawData& drawData = state->currentWorkload().drawData;
    // Two triangles that share the edge between corners 1 and 2.
    static constexpr uint32_t kCorners[6] = {0, 1, 2, 3, 1, 2};
    const float width = float(maxX - minX), height = float(maxY - minY);
    for (uint32_t corner : kCorners) {
        // Maps the rounded bounds to -1 to 1, with y turned over so that the top is +1. For bounds
        // of 12 to 24, an x of 18 lands at 0. A corner inside the rounded bounds stays short of
        // the edge, so the quad keeps its true shape.
        const float x = float(xs[corner] - minX) * 2.0f / width - 1.0f;
        const float y = 1.0f - float(ys[corner] - minY) * 2.0f / height;
        drawData.rdpPositions.insert(drawData.rdpPositions.end(), {x, y, 0.0f, 1.0f});
        drawData.rdpTexcoords.insert(drawData.rdpTexcoords.end(), {ss[corner], ts[corner]});
        drawData.rdpColors.insert(drawData.rdpColors.end(), 4, 0.0f);
    }
    state->drawCall.triangleCount += 2;
    for (uint32_t corner = 0; corner < 4; corner++) updateCallTexcoords(ss[corner], ts[corner]);
}

// Widens the texel range of each tile the current call uses. The ranges only grow, so it can be
// called once per corner and in whatever order.
void RDP::updateCallTexcoords(float s, float t) {
    const DrawCall& call = state->drawCall;
    if (call.tileCount == 0) return;
    std::vector<DrawCallTile>& callTiles = state->currentWorkload().drawData.callTiles;
    // The call's tile range is cut to the entries that exist, with the sum taken in 64 bits so
    // that it cannot wrap.
    const uint32_t end = std::min<uint64_t>(uint64_t(call.tileIndex) + call.tileCount, callTiles.size());
    // Low ends are truncated and high ends rounded up: 3.25 widens the range to take in both 3 and
    // 4.
    const int32_t lowS = truncSaturated(s), lowT = truncSaturated(t);
    const int32_t highS = truncSaturated(ceilBounded(s)), highT = truncSaturated(ceilBounded(t));
    for (uint32_t i = call.tileIndex; i < end; i++) {
        DrawCallTile& tile = callTiles[i];
        tile.minTexcoord[0] = std::min(tile.minTexcoord[0], lowS);
        tile.minTexcoord[1] = std::min(tile.minTexcoord[1], lowT);
        tile.maxTexcoord[0] = std::max(tile.maxTexcoord[0], highS);
        tile.maxTexcoord[1] = std::max(tile.maxTexcoord[1], highT);
    }
}

// Ties the TMEM words of a load to the framebuffer its source lies in. If a tile can be made of
// the source, the regions also get a copy of it, shared among equal loads. If not, or once the
// frame's allowance is spent, they are tracked with no copy.
void RDP::checkFramebufferOverlap(uint32_t tmemStart, uint32_t tmemSize, uint32_t tmemMask, uint32_t start,
                                  uint32_t end, uint32_t lineWidth, uint32_t height, bool rgba32, bool makeTile) {
    FramebufferManager& manager = state->framebufferManager;
    Framebuffer* framebuffer = manager.findMostRecentContaining(start, end);
    if (framebuffer == nullptr || !state->emulatorConfig().copyWithGPU) return;

    // No load can replace more than TMEM's 512 words, however large its rectangle.
    const uint32_t size = std::min(tmemSize, 512u);
    const uint64_t framebufferEnd =
        uint64_t(framebuffer->addressStart) +
        uint64_t(imageRowBytes(framebuffer->width, framebuffer->siz)) * framebuffer->maxHeight;
    // Tells whether the source really touches the rows in use, up to the framebuffer's greatest
    // height; both ranges are half open.
    const bool overlap = start < framebufferEnd && framebuffer->addressStart < end;
    FramebufferTile tile;
    if (!makeTile || !manager.makeFramebufferTile(framebuffer, start, end, lineWidth, height, tile, rgba32)) {
        manager.insertRegionsTMEM(framebuffer->addressStart, tmemStart, size, tmemMask, rgba32, overlap, nullptr);
        return;
    }

    // Copies made for an older frame or an older write are stale.
    if (framebuffer->tileCopiesUsedTimestamp != manager.usedTimestamp ||
        framebuffer->tileCopiesWriteTimestamp != framebuffer->lastWriteTimestamp) {
        framebuffer->tileCopiesByHash.clear();
        framebuffer->tileCopiesUsedTimestamp = manager.usedTimestamp;
        framebuffer->tileCopiesWriteTimestamp = framebuffer->lastWriteTimestamp;
    }
    const uint64_t hash = FramebufferTile::hash(tile);
    // An equal tile that was already copied since the last write is reused, so it does not count
    // against the frame's allowance again.
    auto found = framebuffer->tileCopiesByHash.find(hash);
    uint64_t id;
    if (found != framebuffer->tileCopiesByHash.end()) {
        id = found->second;
    } else if (manager.takeTileCopy()) {
        id = manager.findTileCopyId(tile.right - tile.left, tile.bottom - tile.top);
        manager.operations.push_back(manager.makeTileCopyTMEM(id, tile));
        // Recorded only after the copy has been granted and queued, so a refused tile leaves no
        // entry that a later load could take for a finished copy.
        framebuffer->tileCopiesByHash[hash] = id;
    } else {
        // Past the frame's cap the load is tracked as any load from RDRAM.
        if (manager.firstRefusedTileCopy()) warnTileCopyCap();
        manager.insertRegionsTMEM(framebuffer->addressStart, tmemStart, size, tmemMask, rgba32, overlap, nullptr);
        return;
    }
    // The list is a member that keeps its storage between loads, so it has to be emptied or
    // regions of an earlier load would be given this tile.
    regionIterators.clear();
    manager.insertRegionsTMEM(framebuffer->addressStart, tmemStart, size, tmemMask, rgba32, overlap, &regionIterators);
    for (FramebufferManager::RegionIterator region : regionIterators) {
        // One load may be stored as several regions; each gets the same tile and copy id, so
        // whichever is found later leads to the copy.
        region->tile = tile;
        region->tileCopyId = id;
    }
}

}  // namespace Orva
