#include "orva_gbi_s2dex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "orva_gbi_extended.h"
#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_rdp.h"
#include "orva_state.h"

namespace Orva {

namespace {

// Fields of a record copied from RDRAM in host word order.
uint32_t hostRead32(const uint8_t* bytes, uint32_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

uint16_t hostRead16(const uint8_t* bytes, uint32_t offset) {
    uint16_t value;
    std::memcpy(&value, bytes + (offset ^ 2), 2);
    return value;
}

uint8_t hostRead8(const uint8_t* bytes, uint32_t offset) { return bytes[offset ^ 3]; }

constexpr uint8_t kCopyCycle = 2;
constexpr uint8_t kFormatCI = 2;

bool copyCycle(const State* state) { return ((state->rdp->otherMode.H >> 20) & 3) == kCopyCycle; }

// The microcode divides by a scale through this reciprocal (21 fraction bits,
// rounded up): size × reciprocal >> 21 is size / (scale / 1024).
int64_t scaleReciprocal(uint16_t scale) { return int64_t(0x80007FFFu / scale); }

}  // namespace

void GBI_S2DEX::setup(GBI* gbi) {
    // Only the commands of this microcode: the F3D numbering below 0xC0 is
    // not inherited beyond what it shares.
    auto& t = gbi->table;
    t[0x00] = &GBI_EXTENDED::noOpHook;
    t[0x01] = &bg1Cyc;
    t[0x02] = &bgCopy;
    t[0x03] = &objRectangle;
    t[0x04] = &objSprite;
    t[0x05] = &objMoveMem;
    t[0x06] = &GBI_F3D::runDl;
    t[0xAF] = &GBI_F3DEX::loadUCode;
    t[0xB1] = &objRenderMode;
    t[0xB2] = &objRectangleR;
    t[0xB3] = &GBI_F3D::rdpHalf2;
    t[0xB4] = &GBI_F3D::rdpHalf1;
    t[0xB8] = &GBI_F3D::endDl;
    t[0xB9] = &GBI_F3D::setOtherModeL;
    t[0xBA] = &GBI_F3D::setOtherModeH;
    t[0xBC] = &moveWord;
    t[0xC1] = &objLoadTxtr;
    t[0xC2] = &objLoadTxSprite;
    t[0xC3] = &objLoadTxRect;
    t[0xC4] = &objLoadTxRectR;
    t[0xE4] = &rdpHalf0;
    t[0xFD] = &GBI_F3D::setTextureImage;
    t[0xFE] = &GBI_F3D::setDepthImage;
    t[0xFF] = &GBI_F3D::setColorImage;
    gbi->resetFromTask = &reset;
    gbi->resetFromLoad = &reset;
    GBI_F3D::setConstants(gbi);
}

void GBI_S2DEX::reset(State* state) {
    RSP& rsp = *state->rsp;
    rsp.objRenderMode = 0;
    std::memset(rsp.objStatus, 0, sizeof(rsp.objStatus));
    std::memset(rsp.objSprite, 0, sizeof(rsp.objSprite));
    rsp.objTxtrLoaded = 0x80;
    // The identity matrix with unit base scales, in the host order of a
    // matrix received from RDRAM.
    const ObjMatrix identity;
    const uint32_t words[6] = {uint32_t(identity.A),
                               uint32_t(identity.B),
                               uint32_t(identity.C),
                               uint32_t(identity.D),
                               (uint32_t(uint16_t(identity.X)) << 16) | uint16_t(identity.Y),
                               (uint32_t(identity.baseScaleX) << 16) | identity.baseScaleY};
    std::memcpy(rsp.objMatrix, words, sizeof(words));
}

uint32_t GBI_S2DEX::extractBits(uint32_t value, uint32_t shift, uint32_t count) {
    return (value >> shift) & ((count >= 32 ? 0u : (1u << count)) - 1u);
}

bool GBI_S2DEX::readS2DStruct(State* state, uint32_t segmentedAddress, uint32_t size, uint8_t* out) {
    const uint32_t address = state->rsp->fromSegmentedMasked(segmentedAddress) & ~7u;
    if (!state->inRDRAM(address, size)) return false;
    // The address is word aligned, so the host copy keeps the word order.
    std::memcpy(out, state->fromRDRAM(address), size);
    return true;
}

GBI_S2DEX::uObjSprite GBI_S2DEX::decodeSprite(const uint8_t* bytes) {
    uObjSprite s;
    s.objX = int16_t(hostRead16(bytes, 0));
    s.scaleW = hostRead16(bytes, 2);
    s.imageW = hostRead16(bytes, 4);
    s.objY = int16_t(hostRead16(bytes, 8));
    s.scaleH = hostRead16(bytes, 10);
    s.imageH = hostRead16(bytes, 12);
    s.imageStride = hostRead16(bytes, 16);
    s.imageAdrs = hostRead16(bytes, 18);
    // The format and size bytes end up in a set-tile command's 3-bit and
    // 2-bit fields; a wider value from memory would reach shifts by its size.
    s.imageFmt = hostRead8(bytes, 20) & 7;
    s.imageSiz = hostRead8(bytes, 21) & 3;
    s.imagePal = hostRead8(bytes, 22);
    s.imageFlags = hostRead8(bytes, 23);
    return s;
}

GBI_S2DEX::uObjTxtr GBI_S2DEX::decodeTxtr(const uint8_t* bytes) {
    uObjTxtr t;
    t.type = hostRead32(bytes, 0);
    t.image = hostRead32(bytes, 4);
    t.tmem = hostRead16(bytes, 8);
    t.size = hostRead16(bytes, 10);
    t.line = hostRead16(bytes, 12);
    t.sid = hostRead16(bytes, 14);
    t.flag = hostRead32(bytes, 16);
    t.mask = hostRead32(bytes, 20);
    return t;
}

GBI_S2DEX::uObjScaleBg_t GBI_S2DEX::decodeBg(const uint8_t* bytes, uint32_t size) {
    uObjScaleBg_t bg;
    bg.imageX = hostRead16(bytes, 0);
    bg.imageW = hostRead16(bytes, 2);
    bg.frameX = int16_t(hostRead16(bytes, 4));
    bg.frameW = hostRead16(bytes, 6);
    bg.imageY = hostRead16(bytes, 8);
    bg.imageH = hostRead16(bytes, 10);
    bg.frameY = int16_t(hostRead16(bytes, 12));
    bg.frameH = hostRead16(bytes, 14);
    bg.imagePtr = hostRead32(bytes, 16);
    bg.imageLoad = hostRead16(bytes, 20);
    bg.imageFmt = hostRead8(bytes, 22) & 7;
    bg.imageSiz = hostRead8(bytes, 23) & 3;
    bg.imagePal = hostRead16(bytes, 24);
    bg.imageFlip = hostRead16(bytes, 26);
    bg.tmemW = bg.scaleW = hostRead16(bytes, 28);
    bg.tmemH = bg.scaleH = hostRead16(bytes, 30);
    if (size >= uObjScaleBg_t::kScaledSize) bg.imageYorig = int32_t(hostRead32(bytes, 32));
    return bg;
}

GBI_S2DEX::ObjMatrix GBI_S2DEX::decodeMatrix(const uint8_t* bytes) {
    ObjMatrix m;
    m.A = int32_t(hostRead32(bytes, 0));
    m.B = int32_t(hostRead32(bytes, 4));
    m.C = int32_t(hostRead32(bytes, 8));
    m.D = int32_t(hostRead32(bytes, 12));
    m.X = int16_t(hostRead16(bytes, 16));
    m.Y = int16_t(hostRead16(bytes, 18));
    m.baseScaleX = hostRead16(bytes, 20);
    m.baseScaleY = hostRead16(bytes, 22);
    return m;
}

// Bilinear filtering blends each texel with its neighbours, so at the
// image's edges it reads outside the image. With the bilerp mode on, the
// shrink options draw the sprite smaller by one or two texels and start half
// of that in, which keeps the filter between the outermost texel centres;
// the widen option gives one texel of size back. Without bilerp nothing is
// corrected.
GBI_S2DEX::ObjCorrector GBI_S2DEX::objCorrector(uint32_t renderMode) {
    static constexpr int32_t kShrinkTexels[4] = {0, 1, 2, 2};
    static constexpr int32_t kWidenTexels[2] = {0, 1};
    ObjCorrector c;
    if ((renderMode & kRenderModeBilerp) == 0) return c;
    const uint32_t shrink = ((renderMode & kRenderModeShrink1) ? 1 : 0) | ((renderMode & kRenderModeShrink2) ? 2 : 0);
    const uint32_t widen = (renderMode & kRenderModeWiden) ? 1 : 0;
    c.texelOffset = 16 * kShrinkTexels[shrink];
    c.sizeAdjust = 32 * (kWidenTexels[widen] - kShrinkTexels[shrink]);
    return c;
}

void GBI_S2DEX::setupObjTile(State* state, const uObjSprite& sprite) {
    const uint8_t clamp = (state->rsp->objRenderMode & kRenderModeNoClamp) ? 0 : 2;
    state->rdp->setTile(0, sprite.imageFmt, sprite.imageSiz, sprite.imageStride, sprite.imageAdrs, sprite.imagePal,
                        clamp, clamp, 0, 0, 0, 0);
    const uint16_t lrs = sprite.imageW < 32 ? 0 : uint16_t((sprite.imageW / 32) * 4 - 4);
    const uint16_t lrt = sprite.imageH < 32 ? 0 : uint16_t((sprite.imageH / 32) * 4 - 4);
    state->rdp->setTileSize(0, 0, 0, lrs, lrt);
}

void GBI_S2DEX::emitObjQuad(State* state, const uObjSprite& sprite, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                            float s0, float s1, float t0, float t1, bool flip) {
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(s0, s1);
    }
    if (y0 > y1) {
        std::swap(y0, y1);
        std::swap(t0, t1);
    }
    const bool copy = copyCycle(state);
    // A copy-mode rectangle includes its lower-right pixel.
    const int32_t lrx = copy ? x1 - 4 : x1;
    const int32_t lry = copy ? y1 - 4 : y1;
    if (x1 - x0 <= 0 || y1 - y0 <= 0 || lrx < x0 || lry < y0) return;

    const float width = float(x1 - x0) / 4.0f;
    const float height = float(y1 - y0) / 4.0f;
    const float sStep = (s1 - s0) / width;
    const float tStep = (t1 - t0) / height;
    const int16_t dsdx = int16_t(std::lround(sStep * 1024.0f * (copy ? 4.0f : 1.0f)));
    const int16_t dtdy = int16_t(std::lround(tStep * 1024.0f));
    // The texture coordinates map the image's edges onto the rectangle's.
    // The rectangle code adds one row's worth of t under a top edge with a
    // fraction; the sprite is anchored to its exact edge, so that row is
    // taken back here.
    const int16_t s = int16_t(std::lround(s0 * 32.0f));
    const int16_t t = int16_t(std::lround(t0 * 32.0f) - ((y0 & 3) != 0 ? (dtdy >> 5) : 0));
    setupObjTile(state, sprite);
    state->rdp->drawTexRect(x0, y0, lrx, lry, 0, s, t, dsdx, dtdy, flip);
}

namespace {

struct SpriteTexels {
    float s0, s1, t0, t1;
};

// A sprite record in object space: its corners in 10.2 and the texel range
// it shows, after the corrector and mirrored by its flags.
struct ObjectPlacement {
    GBI_S2DEX::uObjSprite sprite;
    GBI_S2DEX::ObjMatrix matrix;
    int64_t x0, x1, y0, y1;
    SpriteTexels texels;
};

// False when a scale of 0 leaves the sprite without a size: such a sprite is
// not drawn.
bool placeObject(const State* state, ObjectPlacement& p) {
    p.sprite = GBI_S2DEX::decodeSprite(state->rsp->objSprite);
    if (p.sprite.scaleW == 0 || p.sprite.scaleH == 0) return false;
    p.matrix = GBI_S2DEX::decodeMatrix(state->rsp->objMatrix);
    const GBI_S2DEX::ObjCorrector c = GBI_S2DEX::objCorrector(state->rsp->objRenderMode);
    const int32_t imageW = std::max(0, int32_t(p.sprite.imageW) + c.sizeAdjust);
    const int32_t imageH = std::max(0, int32_t(p.sprite.imageH) + c.sizeAdjust);
    // The image (10.5) divided by the scale gives the size in 10.2.
    p.x0 = p.sprite.objX;
    p.y0 = p.sprite.objY;
    p.x1 = p.x0 + ((imageW * scaleReciprocal(p.sprite.scaleW)) >> 24);
    p.y1 = p.y0 + ((imageH * scaleReciprocal(p.sprite.scaleH)) >> 24);
    SpriteTexels& t = p.texels;
    t.s0 = t.t0 = float(c.texelOffset) / 32.0f;
    t.s1 = t.s0 + float(imageW) / 32.0f;
    t.t1 = t.t0 + float(imageH) / 32.0f;
    if (p.sprite.imageFlags & 0x01) std::swap(t.s0, t.s1);
    if (p.sprite.imageFlags & 0x10) std::swap(t.t0, t.t1);
    return true;
}

}  // namespace

void GBI_S2DEX::doObjSprite(State* state) {
    ObjectPlacement p;
    if (!placeObject(state, p)) return;
    const ObjMatrix& m = p.matrix;
    const SpriteTexels& tx = p.texels;
    // The matrix maps object space to the screen: (x, y) × (A B; C D) + (X, Y).
    auto screenX = [&](int64_t x, int64_t y) { return int32_t(m.X + ((m.A * x + m.B * y) >> 16)); };
    auto screenY = [&](int64_t x, int64_t y) { return int32_t(m.Y + ((m.C * x + m.D * y) >> 16)); };
    if (m.B == 0 && m.C == 0) {
        emitObjQuad(state, p.sprite, screenX(p.x0, 0), screenX(p.x1, 0), screenY(0, p.y0), screenY(0, p.y1), tx.s0,
                    tx.s1, tx.t0, tx.t1, false);
        return;
    }
    // A turned sprite needs a diagonal as well: without one it is not drawn.
    if (m.A == 0 && m.D == 0) return;
    // Corners in the order the quad takes them: top left, top right, bottom
    // left, bottom right.
    const int64_t cx[4] = {p.x0, p.x1, p.x0, p.x1};
    const int64_t cy[4] = {p.y0, p.y0, p.y1, p.y1};
    int32_t xs[4], ys[4];
    float ss[4], ts[4];
    for (int i = 0; i < 4; i++) {
        xs[i] = screenX(cx[i], cy[i]);
        ys[i] = screenY(cx[i], cy[i]);
        ss[i] = (i & 1) ? tx.s1 : tx.s0;
        ts[i] = (i & 2) ? tx.t1 : tx.t0;
    }
    setupObjTile(state, p.sprite);
    state->rdp->drawTexQuad(xs, ys, ss, ts, 0);
}

void GBI_S2DEX::doObjRectangleGeneric(State* state, bool withBaseScale) {
    ObjectPlacement p;
    if (!placeObject(state, p)) return;
    const ObjMatrix& m = p.matrix;
    if (withBaseScale) {
        // The base scales divide the placement as the sprite's scales do its
        // image; X and Y then move it. A base scale of 0 is not drawn.
        if (m.baseScaleX == 0 || m.baseScaleY == 0) return;
        const int64_t rx = scaleReciprocal(m.baseScaleX), ry = scaleReciprocal(m.baseScaleY);
        p.x0 = m.X + ((p.x0 * rx) >> 21);
        p.x1 = m.X + ((p.x1 * rx) >> 21);
        p.y0 = m.Y + ((p.y0 * ry) >> 21);
        p.y1 = m.Y + ((p.y1 * ry) >> 21);
    }
    const SpriteTexels& tx = p.texels;
    emitObjQuad(state, p.sprite, int32_t(p.x0), int32_t(p.x1), int32_t(p.y0), int32_t(p.y1), tx.s0, tx.s1, tx.t0, tx.t1,
                false);
}

void GBI_S2DEX::doLoadTxtr(State* state, const uObjTxtr& txtr) {
    constexpr uint32_t kLoadTLUT = 48, kLoadBlock = 51, kLoadTile = 52;
    const uint32_t id = extractBits(txtr.type, 0, 6);
    // The microcode keeps four status words; a record naming another one is
    // not loaded.
    const uint32_t index = txtr.sid / 4;
    if (index >= 4) return;
    RSP& rsp = *state->rsp;
    const uint32_t status = rsp.objStatus[index];
    if ((status & txtr.mask) == txtr.flag) return;
    rsp.objStatus[index] = (txtr.flag & txtr.mask) | (status & ~txtr.mask);
    rsp.objTxtrLoaded = 0x81;

    rsp.setTextureImage(0, 2, uint16_t(txtr.size + 1), txtr.image);
    // The record's type word carries the load tile's format and size where a
    // set-tile command has them, eight bits lower. A tile load keeps its
    // rows packed, one image row per TMEM row (the width counts 16-bit
    // texels, four to a word); block and palette loads have no TMEM rows.
    const uint8_t fmt = uint8_t(extractBits(txtr.type, 13, 3));
    const uint8_t siz = uint8_t(extractBits(txtr.type, 11, 2));
    const uint16_t line = id == kLoadTile ? uint16_t(((txtr.size + 1) >> 2) & 0x1FF) : 0;
    state->rdp->setTile(7, fmt, siz, line, uint16_t(txtr.tmem & 0x1FF), 0, 0, 0, 0, 0, 0, 0);
    // The load's second word is built as (7 << 24) | (size << 14) + line.
    const uint16_t lrs = uint16_t(((uint32_t(txtr.size) << 2) & 0xFFF) | (txtr.line >> 12));
    const uint16_t lrt = uint16_t(txtr.line & 0xFFF);
    // A record of another kind still claims its status word and sets up the
    // load tile, but loads nothing.
    if (id == kLoadTLUT) {
        state->rdp->loadTLUT(7, 0, 0, lrs, 0);
    } else if (id == kLoadBlock) {
        state->rdp->loadBlock(7, 0, 0, lrs, lrt);
    } else if (id == kLoadTile) {
        state->rdp->loadTile(7, 0, 0, lrs, lrt);
    }
}

void GBI_S2DEX::objRenderMode(State* state, DisplayList** dl) { state->rsp->setObjRenderMode((*dl)->w1); }

void GBI_S2DEX::objMoveMem(State* state, DisplayList** dl) {
    const uint32_t length = objMoveMemLength(**dl);
    const uint32_t offset = (*dl)->p0(0, 16) * 8;
    if (offset + length > sizeof(state->rsp->objMatrix)) return;
    const uint32_t address = state->rsp->fromSegmentedMasked((*dl)->w1);
    if (!state->inRDRAM(address, length)) return;
    // Byte by byte in console order, so that any length lands where the
    // console's transfer puts it.
    const uint8_t* source = state->fromRDRAM(address);
    for (uint32_t i = 0; i < length; i++) state->rsp->objMatrix[(offset + i) ^ 3] = source[i ^ 3];
}

void GBI_S2DEX::objSprite(State* state, DisplayList** dl) {
    if (!readS2DStruct(state, (*dl)->w1, uObjSprite::kSize, state->rsp->objSprite)) return;
    doObjSprite(state);
}

void GBI_S2DEX::objRectangle(State* state, DisplayList** dl) {
    if (!readS2DStruct(state, (*dl)->w1, uObjSprite::kSize, state->rsp->objSprite)) return;
    doObjRectangleGeneric(state, false);
}

void GBI_S2DEX::objRectangleR(State* state, DisplayList** dl) {
    if (!readS2DStruct(state, (*dl)->w1, uObjSprite::kSize, state->rsp->objSprite)) return;
    doObjRectangleGeneric(state, true);
}

void GBI_S2DEX::moveWord(State* state, DisplayList** dl) {
    // Fog has no meaning for sprites.
    if ((*dl)->p0(0, 8) == 8) return;
    GBI_F3D::moveWord(state, dl);
}

void GBI_S2DEX::objLoadTxtr(State* state, DisplayList** dl) {
    uint8_t bytes[uObjTxtr::kSize];
    if (!readS2DStruct(state, (*dl)->w1, uObjTxtr::kSize, bytes)) return;
    doLoadTxtr(state, decodeTxtr(bytes));
}

void GBI_S2DEX::loadTxtrAndDraw(State* state, DisplayList** dl, void (*draw)(State*)) {
    uint8_t bytes[uObjTxtr::kSize + uObjSprite::kSize];
    if (!readS2DStruct(state, (*dl)->w1, sizeof(bytes), bytes)) return;
    doLoadTxtr(state, decodeTxtr(bytes));
    std::memcpy(state->rsp->objSprite, bytes + uObjTxtr::kSize, uObjSprite::kSize);
    draw(state);
}

void GBI_S2DEX::objLoadTxSprite(State* state, DisplayList** dl) { loadTxtrAndDraw(state, dl, &doObjSprite); }

void GBI_S2DEX::objLoadTxRect(State* state, DisplayList** dl) {
    loadTxtrAndDraw(state, dl, [](State* s) { doObjRectangleGeneric(s, false); });
}

void GBI_S2DEX::objLoadTxRectR(State* state, DisplayList** dl) {
    loadTxtrAndDraw(state, dl, [](State* s) { doObjRectangleGeneric(s, true); });
}

void GBI_S2DEX::texrectAfterHalf0(State* state, DisplayList** dl, uint8_t halfId) {
    const size_t offset = size_t(reinterpret_cast<uint8_t*>(*dl) - state->rdram);
    // The rectangle is this command and the two RDP half commands behind it.
    if (!state->inRDRAM(offset, 3 * sizeof(DisplayList))) return;
    if (((*dl)[1].w0 >> 24) != halfId) return;
    GBI_RDP::texrect(state, dl);
}

void GBI_S2DEX::rdpHalf0(State* state, DisplayList** dl) { texrectAfterHalf0(state, dl, 0xB4); }

void GBI_S2DEX::bgCopy(State* state, DisplayList** dl) {
    uint8_t bytes[uObjScaleBg_t::kCopySize];
    if (!readS2DStruct(state, (*dl)->w1, sizeof(bytes), bytes)) return;
    drawBgCopy(state, decodeBg(bytes, sizeof(bytes)));
}

void GBI_S2DEX::bg1Cyc(State* state, DisplayList** dl) {
    uint8_t bytes[uObjScaleBg_t::kScaledSize];
    if (!readS2DStruct(state, (*dl)->w1, sizeof(bytes), bytes)) return;
    drawBg1Cyc(state, decodeBg(bytes, sizeof(bytes)));
}

namespace {

// TMEM words of one image row: 32-bit RGBA splits each texel over both
// halves of TMEM, so its rows take half the words.
uint16_t imageLine(uint16_t widthPixels, uint8_t fmt, uint8_t siz) {
    const uint32_t rowBytes = (uint32_t(widthPixels) << siz) >> 1;
    const bool rgba32 = fmt == 0 && siz == 3;
    return uint16_t(rgba32 ? (rowBytes + 15) / 16 : (rowBytes + 7) / 8);
}

// The whole image as one rectangle of one load, when a replacement texture
// or a framebuffer copy can stand for it. Returns whether it drew.
bool drawBgFastPath(State* state, const GBI_S2DEX::uObjScaleBg_t& bg, int32_t lrx, int32_t lry, int16_t s, int16_t t,
                    int16_t dsdx, int16_t dtdy) {
    if (!state->enhancementConfig().framebufferFastPath) return false;
    RDP& rdp = *state->rdp;
    const uint16_t w = uint16_t(bg.imageW - 4), h = uint16_t(bg.imageH - 4);
    uint64_t hash = 0;
    const bool replaced =
        rdp.loadTileReplacementCheck(7, 0, 0, w, h, bg.imageSiz, bg.imageFmt, bg.imageLoad, bg.imagePal, hash);
    if (!replaced && !rdp.loadTileCopyCheck(7, 0, 0, w, h)) return false;
    state->startSpriteCommand(hash);
    rdp.setTileReplacementHash(0, hash);
    rdp.setTileSize(0, 0, 0, w, h);
    rdp.loadTile(7, 0, 0, w, h);
    rdp.drawTexRect(bg.frameX, bg.frameY, lrx, lry, 0, s, t, dsdx, dtdy, false);
    rdp.clearTileReplacementHash(0);
    state->endSpriteCommand();
    return true;
}

// Texture image and the load and render tiles of a background, both at the
// start of TMEM.
void setupBgImage(State* state, const GBI_S2DEX::uObjScaleBg_t& bg, uint16_t line) {
    state->rsp->setTextureImage(bg.imageFmt, bg.imageSiz, uint16_t(bg.imageW >> 2), bg.imagePtr);
    const uint8_t palette = uint8_t(bg.imagePal & 0xF);
    state->rdp->setTile(7, bg.imageFmt, bg.imageSiz, line, 0, palette, 0, 0, 0, 0, 0, 0);
    state->rdp->setTile(0, bg.imageFmt, bg.imageSiz, line, 0, palette, 0, 0, 0, 0, 0, 0);
}

}  // namespace

void GBI_S2DEX::drawBgCopy(State* state, const uObjScaleBg_t& bg) {
    setupBgImage(state, bg, imageLine(uint16_t(bg.imageW >> 2), bg.imageFmt, bg.imageSiz));
    RDP& rdp = *state->rdp;
    const uint16_t w = uint16_t(bg.imageW - 4);
    const int32_t lrx = bg.frameX + bg.frameW - 4;
    // Copy mode moves four texels per step of the rectangle. The whole image
    // in one load does not depend on the TMEM layout of the strips.
    if (drawBgFastPath(state, bg, lrx, bg.frameY + bg.frameH - 4, 0, 0, 4096, 1024)) return;
    // Rows per strip; a record without TMEM rows cannot be drawn in strips.
    const uint32_t rows = bg.tmemH / (bg.imageFmt == kFormatCI ? 2u : 1u);
    if (rows == 0) return;
    state->startSpriteCommand(0);
    // Whole strips, then the rows that remain below them.
    for (uint32_t top = 0; top < bg.imageH; top += rows) {
        const uint32_t height = std::min<uint32_t>(rows, bg.imageH - top);
        if (height < 4) break;
        rdp.setTileSize(0, 0, 0, w, uint16_t(height - 4));
        rdp.loadTile(7, 0, uint16_t(top), w, uint16_t(top + height - 4));
        const int32_t uly = bg.frameY + int32_t(top);
        rdp.drawTexRect(bg.frameX, uly, lrx, uly + int32_t(height) - 4, 0, 0, 0, 4096, 1024, false);
    }
    state->endSpriteCommand();
}

void GBI_S2DEX::bg1CycTMEMLoadTile(State* state, uint32_t firstRow, uint32_t rows, uint16_t lrs) {
    state->rdp->loadTile(7, 0, uint16_t(firstRow * 4), lrs, uint16_t((firstRow + rows - 1) * 4));
}

void GBI_S2DEX::bg1CycTMEMSetAndLoadTile(State* state, uint16_t tmem, uint32_t firstRow, uint32_t rows, uint16_t lrs) {
    LoadTile& tile = state->rdp->tiles[7];
    state->rdp->setTile(7, tile.fmt, tile.siz, tile.line, tmem, tile.palette, tile.cmt, tile.cms, tile.maskt,
                        tile.masks, tile.shiftt, tile.shifts);
    bg1CycTMEMLoadTile(state, firstRow, rows, lrs);
}

void GBI_S2DEX::bg1CycTMEMLoad(State* state, uint32_t firstRow, uint32_t rows, uint32_t imageRows, uint16_t line,
                               uint16_t lrs) {
    if (firstRow + rows <= imageRows) {
        bg1CycTMEMSetAndLoadTile(state, 0, firstRow, rows, lrs);
        return;
    }
    // The image wraps: its last rows first, then its first rows behind them,
    // so that TMEM holds the strip's rows in screen order.
    const uint32_t tail = imageRows - firstRow;
    bg1CycTMEMSetAndLoadTile(state, 0, firstRow, tail, lrs);
    bg1CycTMEMSetAndLoadTile(state, uint16_t(tail * line), 0, rows - tail, lrs);
}

void GBI_S2DEX::drawBg1Cyc(State* state, const uObjScaleBg_t& bg) {
    if (bg.scaleW == 0 || bg.scaleH == 0) return;
    const uint32_t imageRows = bg.imageH >> 2;
    const uint16_t imagePixels = uint16_t(bg.imageW >> 2);
    if (imageRows == 0 || imagePixels == 0) return;
    const uint16_t line = imageLine(imagePixels, bg.imageFmt, bg.imageSiz);
    const bool rgba32 = bg.imageFmt == 0 && bg.imageSiz == 3;
    // TMEM words for texels: a palette or the second half of 32-bit texels
    // takes the upper half.
    const uint32_t capacity = (bg.imageFmt == kFormatCI || rgba32) ? 256 : 512;
    setupBgImage(state, bg, line);
    const int16_t dsdx = int16_t(bg.scaleW), dtdy = int16_t(bg.scaleH);
    const int32_t lrx = bg.frameX + bg.frameW;
    const int32_t bottom = bg.frameY + bg.frameH;
    if (drawBgFastPath(state, bg, lrx, bottom, int16_t(bg.imageX), int16_t(bg.imageY), dsdx, dtdy)) return;
    // Rows too wide for TMEM cannot be drawn in strips.
    const uint32_t rowsPerStrip = std::min(imageRows, line == 0 ? 0u : capacity / line);
    if (rowsPerStrip == 0) return;
    state->startSpriteCommand(0);
    RDP& rdp = *state->rdp;
    const uint16_t lrs = uint16_t(bg.imageW - 4);
    // t at a screen row y (10.2) in 1/32 texels: y advances scaleH/1024 rows
    // per pixel from imageY at the frame's top.
    auto tAt = [&](int64_t y) { return int64_t(bg.imageY) + (((y - bg.frameY) * bg.scaleH) >> 7); };
    int32_t y = bg.frameY;
    while (y < bottom) {
        const int64_t t = tAt(y);
        const uint32_t row = uint32_t(t >> 5);
        // The strip ends at the first whole pixel whose t reaches past the
        // rows it loaded; it always covers at least one pixel.
        const int64_t limit = int64_t(row + rowsPerStrip) << 5;
        int64_t stop = bg.frameY + ((limit - bg.imageY) * 128 + bg.scaleH - 1) / bg.scaleH;
        stop &= ~int64_t(3);
        if (stop <= y) stop = (y & ~3) + 4;
        const int32_t lry = int32_t(std::min<int64_t>(stop, bottom));
        bg1CycTMEMLoad(state, row % imageRows, rowsPerStrip, imageRows, line, lrs);
        rdp.setTileSize(0, 0, 0, lrs, uint16_t((rowsPerStrip - 1) * 4));
        const int16_t stripT = int16_t(t - (int64_t(row) << 5));
        // Across, the image wraps too: where s passes the image's right edge
        // the strip goes on in a second rectangle from s 0.
        const int64_t imageS = int64_t(imagePixels) << 5;
        const int64_t s = int64_t(bg.imageX) % imageS;
        const int64_t wrapX = bg.frameX + (((imageS - s) << 7) + bg.scaleW - 1) / bg.scaleW;
        if (wrapX >= lrx) {
            rdp.drawTexRect(bg.frameX, y, lrx, lry, 0, int16_t(s), stripT, dsdx, dtdy, false);
        } else {
            rdp.drawTexRect(bg.frameX, y, int32_t(wrapX), lry, 0, int16_t(s), stripT, dsdx, dtdy, false);
            const int64_t rest = s + (((wrapX - bg.frameX) * bg.scaleW) >> 7) - imageS;
            rdp.drawTexRect(int32_t(wrapX), y, lrx, lry, 0, int16_t(rest), stripT, dsdx, dtdy, false);
        }
        y = lry;
    }
    state->endSpriteCommand();
}

}  // namespace Orva
