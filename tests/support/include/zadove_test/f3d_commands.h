// Display-list commands of the F3D microcode family, in the console's own
// words, one namespace per encoding: f3d (also F3DTARN, F3DQV, F3DMIRE where
// they agree), f3dex and f3dex2 (also F3DZEX2, L3DEX2). Each appends its
// commands to a DisplayListBuilder and returns the first command's address.
#pragma once

#include <cstdint>

#include "zadove_test/display_list_builder.h"

namespace zadove::test {

// A vertex (16 bytes) as the console's Vtx holds it.
struct VtxRecord {
    // Every member has a default, so a test names just the parts it cares about and the rest stay
    // zero.
    int16_t x = 0, y = 0, z = 0;
    // One texel is 32 units, so texel 32 is written as 1024.
    int16_t s = 0, t = 0;  // S10.5
    // Alpha defaults to opaque; with zero a vertex left at its defaults would be fully transparent
    // wherever shade alpha is used. With lighting on, the first three bytes are read as a signed
    // normal.
    uint8_t r = 0, g = 0, b = 0, a = 0xFF;
};

inline void writeVtx(ConsoleImage& rdram, uint32_t address, const VtxRecord& v) {
    // Written field by field at the console's offsets, so the host's layout of VtxRecord does not
    // matter. The casts keep the two's complement bits: -1 is stored as 0xFFFF.
    rdram.write16(address + 0, uint16_t(v.x));
    rdram.write16(address + 2, uint16_t(v.y));
    rdram.write16(address + 4, uint16_t(v.z));
    // VtxRecord has no member for this halfword; writing zero clears whatever the image held
    // there, so the 16 bytes are fully defined.
    rdram.write16(address + 6, 0);
    rdram.write16(address + 8, uint16_t(v.s));
    rdram.write16(address + 10, uint16_t(v.t));
    rdram.write8(address + 12, v.r);
    rdram.write8(address + 13, v.g);
    rdram.write8(address + 14, v.b);
    rdram.write8(address + 15, v.a);
}

// A matrix (64 bytes) in the console's fixed-point Mtx layout: the integer
// halves of the 16 elements row by row, then their fraction halves.
inline void writeMtx(ConsoleImage& rdram, uint32_t address, const float (&m)[4][4]) {
    for (uint32_t r = 0; r < 4; r++) {
        for (uint32_t c = 0; c < 4; c++) {
            // Converts to 16.16 fixed point, truncating toward zero. 1.5 becomes 0x00018000, split
            // into halves 0x0001 and 0x8000; -0.5 becomes 0xFFFF8000, halves 0xFFFF and 0x8000.
            // Elements must lie from -32768 up to but not including 32768, since converting a
            // float outside the int32_t range is undefined.
            const int32_t fixed = int32_t(m[r][c] * 65536.0f);
            // The integer half goes in the first 32 bytes and the fraction at the same place in
            // the second 32: row 1, column 2 is element 6, so its halves land at offsets 12 and
            // 44.
            rdram.write16(address + (r * 4 + c) * 2, uint16_t(uint32_t(fixed) >> 16));
            rdram.write16(address + 32 + (r * 4 + c) * 2, uint16_t(uint32_t(fixed) & 0xFFFF));
        }
    }
}

inline void writeIdentityMtx(ConsoleImage& rdram, uint32_t address) {
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // The ones end up as integer halves at offsets 0, 10, 20 and 30; everything else, fractions
    // included, is zero.
    writeMtx(rdram, address, identity);
}

namespace f3d {

inline uint32_t gSPMatrix(DisplayListBuilder& b, uint32_t address, uint32_t params) {
    // params go in unchanged, with this microcode's own bit values; f3dex2 uses other values, so
    // params cannot be carried over between the namespaces. The low half is the matrix size in
    // bytes.
    return b.command(field(0x01, 24, 8) | field(params, 16, 8) | 64, address);
}
inline uint32_t gSPVertex(DisplayListBuilder& b, uint32_t address, uint32_t count, uint32_t first) {
    // The count is stored less one in four bits, which limits a load to 1-16 vertices: 16 from
    // slot 0 give 0x04F00100. A count of 0 would wrap to 15 in that field while the byte length
    // said 0.
    return b.command(field(0x04, 24, 8) | field(count - 1, 20, 4) | field(first, 16, 4) | field(count * 16, 0, 16),
                     address);
}
inline uint32_t gSPDisplayList(DisplayListBuilder& b, uint32_t address) { return b.command(0x06000000, address); }
// Bit 16 is what separates this from gSPDisplayList: a branch does not return to the list it came
// from.
inline uint32_t gSPBranchList(DisplayListBuilder& b, uint32_t address) { return b.command(0x06010000, address); }
inline uint32_t gSPEndDisplayList(DisplayListBuilder& b) { return b.command(0xB8000000, 0); }
inline uint32_t gSPSprite2DBase(DisplayListBuilder& b, uint32_t address) { return b.command(0x09000000, address); }
inline uint32_t gDPHalf1(DisplayListBuilder& b, uint32_t word) { return b.command(0xB4000000, word); }
inline uint32_t gDPHalf2(DisplayListBuilder& b, uint32_t word) { return b.command(0xB3000000, word); }
inline uint32_t gSP1Triangle(DisplayListBuilder& b, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t flag = 0) {
    // This microcode wants vertex indices times 10, so triangle 0, 1, 2 gives 0x00000A14. The
    // factor is 2 in f3dex and f3dex2, which is why they have their own versions.
    return b.command(0xBF000000,
                     field(flag, 24, 8) | field(v0 * 10, 16, 8) | field(v1 * 10, 8, 8) | field(v2 * 10, 0, 8));
}
inline uint32_t gSP1Quadrangle(DisplayListBuilder& b, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3) {
    return b.command(0xB5000000,
                     field(v0 * 10, 24, 8) | field(v1 * 10, 16, 8) | field(v2 * 10, 8, 8) | field(v3 * 10, 0, 8));
}
inline uint32_t gSPClearGeometryMode(DisplayListBuilder& b, uint32_t bits) { return b.command(0xB6000000, bits); }
inline uint32_t gSPSetGeometryMode(DisplayListBuilder& b, uint32_t bits) { return b.command(0xB7000000, bits); }
inline uint32_t gSPSetOtherModeL(DisplayListBuilder& b, uint32_t shift, uint32_t length, uint32_t data) {
    // shift and length are stored as they are, and data must already be shifted into place;
    // nothing here moves it. f3dex2 encodes the same two numbers differently.
    return b.command(0xB9000000 | field(shift, 8, 8) | field(length, 0, 8), data);
}
inline uint32_t gSPSetOtherModeH(DisplayListBuilder& b, uint32_t shift, uint32_t length, uint32_t data) {
    return b.command(0xBA000000 | field(shift, 8, 8) | field(length, 0, 8), data);
}
inline uint32_t gSPTexture(DisplayListBuilder& b, uint32_t s, uint32_t t, uint32_t level, uint32_t tile, uint32_t on) {
    // s and t are 16-bit scale fractions, so 0xFFFF stands for almost 1.0 and 0x10000 would wrap
    // to 0.
    return b.command(0xBB000000 | field(level, 11, 3) | field(tile, 8, 3) | field(on, 0, 8),
                     field(s, 16, 16) | field(t, 0, 16));
}
inline uint32_t gSPMoveWord(DisplayListBuilder& b, uint32_t index, uint32_t offset, uint32_t data) {
    // Offset in bits 8-23 and index in the low byte; f3dex2 has them the other way round, with the
    // index above the offset.
    return b.command(0xBC000000 | field(offset, 8, 16) | field(index, 0, 8), data);
}
inline uint32_t gSPNumLights(DisplayListBuilder& b, uint32_t count) {
    // One is added for the ambient light, which follows the directional ones, at 32 bytes a light,
    // and the top bit is set: two lights give 0x80000060.
    return gSPMoveWord(b, 0x02, 0, 0x80000000u + (count + 1) * 32);
}
inline uint32_t gSPSegment(DisplayListBuilder& b, uint32_t segment, uint32_t base) {
    // The segment table holds four-byte entries, so segment 6 is offset 0x18 and the command word
    // is 0xBC001806.
    return gSPMoveWord(b, 0x06, segment * 4, base);
}
inline uint32_t gSPFogFactor(DisplayListBuilder& b, int16_t multiplier, int16_t offset) {
    // The casts to uint16_t keep a negative offset from sign-extending over the multiplier in the
    // high half.
    return gSPMoveWord(b, 0x08, 0, field(uint16_t(multiplier), 16, 16) | field(uint16_t(offset), 0, 16));
}
inline uint32_t gSPLightColor(DisplayListBuilder& b, uint32_t light, uint32_t color) {
    // light counts from 1 and must not be 0: light 1 is offset 0, light 3 is offset 64, and 0
    // would wrap to 0xFFE0.
    return gSPMoveWord(b, 0x0A, (light - 1) * 32, color);
}
inline uint32_t gSPClipRatioEdge(DisplayListBuilder& b, uint32_t edge, int16_t value) {
    // Edges 0 to 3 map to offsets 4, 12, 20 and 28. A negative value is stored as 16 bits with a
    // zero high half: -1 becomes 0x0000FFFF.
    return gSPMoveWord(b, 0x04, 4 + edge * 8, uint16_t(value));
}
inline uint32_t gSPModifyVertex(DisplayListBuilder& b, uint32_t vertex, uint32_t where, uint32_t value) {
    // The target is a byte offset into the vertex buffer at 40 bytes a vertex, so where 0x10 of
    // vertex 2 is offset 96. f3dex and f3dex2 have a command of their own for this.
    return gSPMoveWord(b, 0x0C, vertex * 40 + where, value);
}
inline uint32_t gSPPopMatrix(DisplayListBuilder& b) { return b.command(0xBD000000, 0); }
inline uint32_t gSPCullDisplayList(DisplayListBuilder& b, uint32_t v0, uint32_t vn) {
    return b.command(0xBE000000 | field(v0 * 40, 0, 24), vn * 40);
}
inline uint32_t gSPMoveMem(DisplayListBuilder& b, uint32_t kind, uint32_t length, uint32_t address) {
    // The kind selects the destination, and length is the plain byte count; f3dex2 packs the
    // length in units of eight and adds an offset.
    return b.command(0x03000000 | field(kind, 16, 8) | field(length, 0, 16), address);
}
inline uint32_t gSPViewport(DisplayListBuilder& b, uint32_t address) { return gSPMoveMem(b, 0x80, 16, address); }
inline uint32_t gSPLookAtY(DisplayListBuilder& b, uint32_t address) { return gSPMoveMem(b, 0x82, 16, address); }
inline uint32_t gSPLookAtX(DisplayListBuilder& b, uint32_t address) { return gSPMoveMem(b, 0x84, 16, address); }
// light counts from 1, as the console's macro does.
inline uint32_t gSPLight(DisplayListBuilder& b, uint32_t address, uint32_t light) {
    // Kinds step by two: light 1 is 0x86 and light 2 is 0x88. A light of 0 would give 0x84, the
    // kind gSPLookAtX uses.
    return gSPMoveMem(b, 0x86 + (light - 1) * 2, 16, address);
}
// The console sends the matrix in four quarters; the first command reads it whole here.
inline uint32_t gSPForceMatrix(DisplayListBuilder& b, uint32_t address) {
    // The kinds are not in ascending order: the first quarter is 0x9E and the next three run from
    // 0x98 to 0x9C. The matrix adds four commands to the list.
    const uint32_t first = gSPMoveMem(b, 0x9E, 16, address);
    gSPMoveMem(b, 0x98, 16, address + 16);
    gSPMoveMem(b, 0x9A, 16, address + 32);
    gSPMoveMem(b, 0x9C, 16, address + 48);
    return first;
}
inline uint32_t gDPSetImage(DisplayListBuilder& b, uint32_t id, uint32_t fmt, uint32_t siz, uint32_t width,
                            uint32_t address) {
    // id is the whole command byte. Width is stored less one, so 320 becomes 0x13F and 0 would
    // wrap to 0xFFF; format 0, size 2 and width 320 under id 0xFD give 0xFD10013F.
    return b.command(field(id, 24, 8) | field(fmt, 21, 3) | field(siz, 19, 2) | field(width - 1, 0, 12), address);
}
inline uint32_t gDPSetTextureImage(DisplayListBuilder& b, uint32_t fmt, uint32_t siz, uint32_t width,
                                   uint32_t address) {
    return gDPSetImage(b, 0xFD, fmt, siz, width, address);
}
inline uint32_t gDPSetColorImage(DisplayListBuilder& b, uint32_t fmt, uint32_t siz, uint32_t width, uint32_t address) {
    return gDPSetImage(b, 0xFF, fmt, siz, width, address);
}
inline uint32_t gDPSetDepthImage(DisplayListBuilder& b, uint32_t address) { return b.command(0xFE000000, address); }

// F3DTARN and F3DQV: up to four triangles, two indices in each byte of w1
// and the third in each nibble of the low half of w0.
inline uint32_t gSPTriX(DisplayListBuilder& b, uint32_t thirdIndices, uint32_t pairs) {
    // Both words come packed by the caller, and unlike the other triangle commands the indices are
    // not scaled, so a nibble reaches vertices 0-15.
    return b.command(0xB1000000 | field(thirdIndices, 0, 16), pairs);
}

}  // namespace f3d

namespace f3dex {

using f3d::gDPHalf1;
using f3d::gSPDisplayList;
using f3d::gSPEndDisplayList;

inline uint32_t gSPVertex(DisplayListBuilder& b, uint32_t address, uint32_t count, uint32_t first) {
    // The slot is doubled, the count has six bits and the byte length is stored less one: 32
    // vertices into slot 0 give 0x040081FF. A count of 64 would wrap to 0 in its field.
    return b.command(field(0x04, 24, 8) | field(first * 2, 16, 8) | field(count, 10, 6) | field(count * 16 - 1, 0, 10),
                     address);
}
inline uint32_t triangleWord(uint32_t v0, uint32_t v1, uint32_t v2) {
    // Indices are doubled, so 0, 1, 2 gives 0x00000204. The top byte stays clear, which lets
    // gSP2Triangles OR the result under its command byte.
    return field(v0 * 2, 16, 8) | field(v1 * 2, 8, 8) | field(v2 * 2, 0, 8);
}
inline uint32_t gSP1Triangle(DisplayListBuilder& b, uint32_t v0, uint32_t v1, uint32_t v2) {
    return b.command(0xBF000000, triangleWord(v0, v1, v2));
}
inline uint32_t gSP2Triangles(DisplayListBuilder& b, uint32_t v00, uint32_t v01, uint32_t v02, uint32_t v10,
                              uint32_t v11, uint32_t v12) {
    // The first triangle shares w0 with the command byte and the second has w1.
    return b.command(0xB1000000 | triangleWord(v00, v01, v02), triangleWord(v10, v11, v12));
}
inline uint32_t gSP1Quadrangle(DisplayListBuilder& b, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3) {
    return b.command(0xB5000000,
                     field(v0 * 2, 24, 8) | field(v1 * 2, 16, 8) | field(v2 * 2, 8, 8) | field(v3 * 2, 0, 8));
}
inline uint32_t gSPModifyVertex(DisplayListBuilder& b, uint32_t vertex, uint32_t where, uint32_t value) {
    return b.command(0xB2000000 | field(where, 16, 8) | field(vertex * 2, 0, 16), value);
}
inline uint32_t gSPBranchLessZraw(DisplayListBuilder& b, uint32_t target, uint32_t vertex, uint32_t z) {
    // The branch command has no room for its target, so the target goes ahead in a half-word
    // command. That one must come directly before the branch, and its address is returned so that
    // the caller gets the start of the pair.
    const uint32_t first = gDPHalf1(b, target);
    // The vertex is stored twice, times 5 and times 2: vertex 4 gives 0xB0014008. z is compared
    // raw, so the caller supplies it in the depth format of the microcode.
    b.command(0xB0000000 | field(vertex * 5, 12, 12) | field(vertex * 2, 0, 12), z);
    return first;
}
inline uint32_t gSPLoadUcode(DisplayListBuilder& b, uint32_t text, uint32_t data) {
    // The data address travels in the half-word command and the text address in the load itself,
    // the reverse of the parameter order.
    const uint32_t first = gDPHalf1(b, data);
    b.command(0xAF000000 | 0x7FF, text);
    return first;
}

}  // namespace f3dex

namespace f3dex2 {

inline uint32_t gSPVertex(DisplayListBuilder& b, uint32_t address, uint32_t count, uint32_t first) {
    // The slot field holds the end of the range, first plus count, not its start: four vertices
    // into slot 0 give 0x01004008. The end has seven bits, so first + count must stay below 128.
    return b.command(field(0x01, 24, 8) | field(count, 12, 8) | field(first + count, 1, 7), address);
}
inline uint32_t triangleWord(uint32_t v0, uint32_t v1, uint32_t v2) {
    return field(v0 * 2, 16, 8) | field(v1 * 2, 8, 8) | field(v2 * 2, 0, 8);
}
inline uint32_t gSP1Triangle(DisplayListBuilder& b, uint32_t v0, uint32_t v1, uint32_t v2) {
    // The triangle sits in w0 here and w1 is zero; f3dex puts a single triangle in w1.
    return b.command(0x05000000 | triangleWord(v0, v1, v2), 0);
}
inline uint32_t gSP2Triangles(DisplayListBuilder& b, uint32_t v00, uint32_t v01, uint32_t v02, uint32_t v10,
                              uint32_t v11, uint32_t v12) {
    return b.command(0x06000000 | triangleWord(v00, v01, v02), triangleWord(v10, v11, v12));
}
inline uint32_t gSP1Quadrangle(DisplayListBuilder& b, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3) {
    // The quadrangle is written as two triangles sharing the diagonal from v0 to v2, so the
    // vertices must be given in order around the edge.
    return b.command(0x07000000 | triangleWord(v0, v1, v2), triangleWord(v0, v2, v3));
}
inline uint32_t gSPModifyVertex(DisplayListBuilder& b, uint32_t vertex, uint32_t where, uint32_t value) {
    return b.command(0x02000000 | field(where, 16, 8) | field(vertex * 2, 0, 16), value);
}
// params in the console's sense (push 0x01, load 0x02, projection 0x04); the
// command stores the push bit inverted.
inline uint32_t gSPMatrix(DisplayListBuilder& b, uint32_t address, uint32_t params) {
    // A load without push, 0x02, is stored as 0x03. Callers must not invert the bit beforehand, or
    // it would flip back.
    return b.command(0xDA380000 | field(params ^ 0x01, 0, 8), address);
}
// The count is sent as bytes of matrix stack, 64 for each matrix, so popping two sends 128.
inline uint32_t gSPPopMatrixN(DisplayListBuilder& b, uint32_t count) { return b.command(0xD8380002, count * 64); }
inline uint32_t gSPPopMatrix(DisplayListBuilder& b) { return gSPPopMatrixN(b, 1); }
inline uint32_t gSPDisplayList(DisplayListBuilder& b, uint32_t address) { return b.command(0xDE000000, address); }
inline uint32_t gSPBranchList(DisplayListBuilder& b, uint32_t address) { return b.command(0xDE010000, address); }
inline uint32_t gSPEndDisplayList(DisplayListBuilder& b) { return b.command(0xDF000000, 0); }
inline uint32_t gDPHalf1(DisplayListBuilder& b, uint32_t word) { return b.command(0xE1000000, word); }
inline uint32_t gDPHalf2(DisplayListBuilder& b, uint32_t word) { return b.command(0xF1000000, word); }
inline uint32_t gSPMoveWord(DisplayListBuilder& b, uint32_t index, uint32_t offset, uint32_t data) {
    return b.command(0xDB000000 | field(index, 16, 8) | field(offset, 0, 16), data);
}
inline uint32_t gSPInsertMatrix(DisplayListBuilder& b, uint32_t where, uint32_t value) {
    // where is a byte offset into the matrix and value is the full 32-bit word for it.
    return gSPMoveWord(b, 0x00, where, value);
}
// 24 bytes a light, with neither the extra light nor the top bit that f3d needs: two lights give
// 48.
inline uint32_t gSPNumLights(DisplayListBuilder& b, uint32_t count) { return gSPMoveWord(b, 0x02, 0, count * 24); }
inline uint32_t gSPClipRatioEdge(DisplayListBuilder& b, uint32_t edge, int16_t value) {
    return gSPMoveWord(b, 0x04, 4 + edge * 8, uint16_t(value));
}
inline uint32_t gSPSegment(DisplayListBuilder& b, uint32_t segment, uint32_t base) {
    return gSPMoveWord(b, 0x06, segment * 4, base);
}
inline uint32_t gSPFogFactor(DisplayListBuilder& b, int16_t multiplier, int16_t offset) {
    return gSPMoveWord(b, 0x08, 0, field(uint16_t(multiplier), 16, 16) | field(uint16_t(offset), 0, 16));
}
inline uint32_t gSPLightColor(DisplayListBuilder& b, uint32_t light, uint32_t color) {
    // Same counting from 1 as in f3d but with a stride of 24, so light 3 is offset 48.
    return gSPMoveWord(b, 0x0A, (light - 1) * 24, color);
}
inline uint32_t gSPGeometryMode(DisplayListBuilder& b, uint32_t clearBits, uint32_t setBits) {
    // One command does both jobs: w0 carries an AND mask of the bits to keep, w1 the bits to set
    // afterwards. Clearing 0x200 gives 0xD9FFFDFF. A bit named in both arguments ends up set.
    return b.command(0xD9000000 | field(~clearBits, 0, 24), setBits);
}
// With nothing to clear the mask is all ones, so the bits already set survive.
inline uint32_t gSPSetGeometryMode(DisplayListBuilder& b, uint32_t bits) { return gSPGeometryMode(b, 0, bits); }
inline uint32_t gSPClearGeometryMode(DisplayListBuilder& b, uint32_t bits) { return gSPGeometryMode(b, bits, 0); }
inline uint32_t gSPTexture(DisplayListBuilder& b, uint32_t s, uint32_t t, uint32_t level, uint32_t tile, uint32_t on) {
    // The on value starts at bit 1, not bit 0 as in f3d, so 1 is stored as 2.
    return b.command(0xD7000000 | field(level, 11, 3) | field(tile, 8, 3) | field(on, 1, 7),
                     field(s, 16, 16) | field(t, 0, 16));
}
inline uint32_t gSPMoveMem(DisplayListBuilder& b, uint32_t kind, uint32_t length, uint32_t offset, uint32_t address) {
    // Length and offset are stored in units of eight bytes: 16 bytes become 1 and 64 become 7. An
    // offset that is not a multiple of eight is rounded down.
    return b.command(0xDC000000 | field((length - 1) / 8, 19, 5) | field(offset / 8, 8, 8) | field(kind, 0, 8),
                     address);
}
inline uint32_t gSPViewport(DisplayListBuilder& b, uint32_t address) { return gSPMoveMem(b, 0x08, 16, 0, address); }
inline uint32_t gSPForceMatrix(DisplayListBuilder& b, uint32_t address) { return gSPMoveMem(b, 0x0E, 64, 0, address); }
// light counts from 1, as the console's macro does.
inline uint32_t gSPLight(DisplayListBuilder& b, uint32_t address, uint32_t light) {
    // The two look-at vectors fill the first two 24-byte slots, at 0 and 24, so light 1 starts at
    // 48 and its command word is 0xDC08060A.
    return gSPMoveMem(b, 0x0A, 16, light * 24 + 24, address);
}
inline uint32_t gSPLookAtX(DisplayListBuilder& b, uint32_t address) { return gSPMoveMem(b, 0x0A, 16, 0, address); }
inline uint32_t gSPLookAtY(DisplayListBuilder& b, uint32_t address) { return gSPMoveMem(b, 0x0A, 16, 24, address); }
inline uint32_t gSPSetOtherModeL(DisplayListBuilder& b, uint32_t shift, uint32_t length, uint32_t data) {
    // The shift is stored counted from the top, 32 - shift - length, and the length less one:
    // shift 3 with length 29 gives 0xE200001C. shift + length must not exceed 32 and length must
    // be at least 1, or the subtractions wrap. data must already be in place.
    return b.command(0xE2000000 | field(32 - shift - length, 8, 8) | field(length - 1, 0, 8), data);
}
inline uint32_t gSPSetOtherModeH(DisplayListBuilder& b, uint32_t shift, uint32_t length, uint32_t data) {
    return b.command(0xE3000000 | field(32 - shift - length, 8, 8) | field(length - 1, 0, 8), data);
}
inline uint32_t gDPSetOtherMode(DisplayListBuilder& b, uint32_t high, uint32_t low) {
    // Replaces both mode words at once, where the two commands above change a bit range of one
    // word; the top byte of high is lost to the command byte.
    return b.command(0xEF000000 | field(high, 0, 24), low);
}
inline uint32_t gSPBranchLessZraw(DisplayListBuilder& b, uint32_t target, uint32_t vertex, uint32_t z) {
    // The same pair and the same two vertex scalings as in f3dex, under other command bytes; the
    // target must again come first.
    const uint32_t first = gDPHalf1(b, target);
    b.command(0x04000000 | field(vertex * 5, 12, 12) | field(vertex * 2, 0, 12), z);
    return first;
}
inline uint32_t gSPLoadUcode(DisplayListBuilder& b, uint32_t text, uint32_t data) {
    // As in f3dex, the data address goes ahead of the command that carries the text address.
    const uint32_t first = gDPHalf1(b, data);
    b.command(0xDD000000 | 0x7FF, text);
    return first;
}
inline uint32_t gSPSpecial1(DisplayListBuilder& b, uint32_t value) {
    return b.command(0xD5000000 | field(value, 0, 8), 0);
}

}  // namespace f3dex2

}  // namespace zadove::test
