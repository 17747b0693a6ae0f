// The renderer's extended display-list commands, one function per command.
// Control commands travel in the microcode family's no-op command, so they
// take that family's no-op byte; the others take the command byte that an
// enable command chose.
#pragma once

#include <cmath>
#include <cstdint>

#include "orva_gbi_extended.h"
#include "zadove_test/display_list_builder.h"

namespace zadove::test {

using ExtendedCommand = Orva::GBI_EXTENDED::Command;

// Two signed 16-bit fields in one word: a in the high half, b in the low.
constexpr uint32_t packS16(int32_t a, int32_t b) { return field(uint32_t(a), 16, 16) | field(uint32_t(b), 0, 16); }

// Control commands.
inline uint32_t gExtControl(DisplayListBuilder& b, uint8_t noOpByte, uint32_t control, uint32_t value) {
    // The no-op byte fills the top 8 bits of w0 beside the magic, and w1 holds the control code in
    // bits 28-31 over a 28-bit value. Masking keeps a wide value out of the control code, so an
    // address such as 0x80123456 is stored as 0x00123456, while a segmented address such as
    // 0x06001000 keeps its segment.
    return b.command(field(noOpByte, 24, 8) | Orva::GBI_EXTENDED::kControlMagic,
                     field(control, 28, 4) | field(value, 0, 28));
}
inline uint32_t gExtSupportQuery(DisplayListBuilder& b, uint8_t noOpByte, uint32_t address) {
    // The address goes through the 28-bit value field of gExtControl, so its top four bits are
    // dropped.
    return gExtControl(b, noOpByte, Orva::GBI_EXTENDED::SupportQuery, address);
}
inline uint32_t gExtEnable(DisplayListBuilder& b, uint8_t noOpByte, uint8_t opcode) {
    // The opcode sent here is the command byte that later ordinary commands must be given as op;
    // the builder keeps no record of it, so the caller has to pass the same byte again.
    return gExtControl(b, noOpByte, Orva::GBI_EXTENDED::Enable, opcode);
}
inline uint32_t gExtDisable(DisplayListBuilder& b, uint8_t noOpByte) {
    // Disabling needs no operand, so the value field is zero.
    return gExtControl(b, noOpByte, Orva::GBI_EXTENDED::Disable, 0);
}
inline uint32_t gExtCall(DisplayListBuilder& b, uint8_t noOpByte, uint32_t address) {
    // Call and Jump share one encoding and differ in the control code alone; both keep just the
    // low 28 bits of the target address.
    return gExtControl(b, noOpByte, Orva::GBI_EXTENDED::Call, address);
}
inline uint32_t gExtJump(DisplayListBuilder& b, uint8_t noOpByte, uint32_t address) {
    return gExtControl(b, noOpByte, Orva::GBI_EXTENDED::Jump, address);
}

// Ordinary commands: the command byte, the index in w0 bits 0-23.
inline uint32_t gExtCommand(DisplayListBuilder& b, uint8_t opcode, ExtendedCommand index, uint32_t w1 = 0,
                            uint32_t w0Extra = 0) {
    // The index is masked to 24 bits so that it cannot reach the command byte. w1 is stored
    // unmasked, so callers with several operands must pack them with field first.
    return b.command(field(opcode, 24, 8) | field(uint32_t(index), 0, 24) | w0Extra, w1);
}

inline uint32_t gExtNoOp(DisplayListBuilder& b, uint8_t op) { return gExtCommand(b, op, ExtendedCommand::NoOp); }
inline uint32_t gExtPrint(DisplayListBuilder& b, uint8_t op) { return gExtCommand(b, op, ExtendedCommand::Print); }

inline uint32_t gExtTextureRectangle(DisplayListBuilder& b, uint8_t op, uint16_t leftOrigin, uint16_t rightOrigin,
                                     int16_t ulx, int16_t uly, int16_t lrx, int16_t lry, uint8_t tile, int16_t s,
                                     int16_t t, int16_t dsdx, int16_t dtdy, bool flip = false) {
    // The operands of the first command fill w1 from the bottom: tile in bits 0-2, left origin in
    // 3-14, right origin in 15-26 and flip in bit 27. Tile 1 with left origin 0x200 and right
    // origin 0 gives 0x1001. The rectangle takes three commands in a row, 24 bytes, and the
    // address of the first is kept for the caller.
    const uint32_t address = gExtCommand(
        b, op, ExtendedCommand::TexRect,
        field(tile, 0, 3) | field(leftOrigin, 3, 12) | field(rightOrigin, 15, 12) | field(flip ? 1 : 0, 27, 1));
    // Upper-left corner in w0, lower-right in w1, x in the high half. Negative coordinates keep
    // their 16-bit pattern without touching the neighbour: ulx -4 with uly 8 packs to 0xFFFC0008.
    b.command(packS16(ulx, uly), packS16(lrx, lry));
    // The start coordinates go in w0 and the steps per pixel in w1; this command must come third,
    // as nothing in its words tells it apart from the corners.
    b.command(packS16(s, t), packS16(dsdx, dtdy));
    return address;
}

inline uint32_t gExtFillRectangle(DisplayListBuilder& b, uint8_t op, uint16_t leftOrigin, uint16_t rightOrigin,
                                  int16_t ulx, int16_t uly, int16_t lrx, int16_t lry) {
    // With no tile to carry, the origins start at bit 0 here and at bit 12 for the right one,
    // unlike the texture rectangle, where they start at bits 3 and 15.
    const uint32_t address =
        gExtCommand(b, op, ExtendedCommand::FillRect, field(leftOrigin, 0, 12) | field(rightOrigin, 12, 12));
    // This payload has no command byte of its own: its w0 is raw coordinates, so it has meaning
    // just as the second half of the command before it.
    b.command(packS16(ulx, uly), packS16(lrx, lry));
    return address;
}

inline uint32_t gExtSetViewport(DisplayListBuilder& b, uint8_t op, uint16_t origin, uint32_t viewportAddress) {
    // The origin takes w1 of the first command, which pushes the viewport address into a second
    // one.
    const uint32_t address = gExtCommand(b, op, ExtendedCommand::SetViewport, field(origin, 0, 12));
    // The address has w1 to itself and so keeps its full 32 bits, unlike addresses sent through
    // gExtControl.
    b.command(0, viewportAddress);
    return address;
}

inline uint32_t gExtSetScissor(DisplayListBuilder& b, uint8_t op, uint8_t mode, uint16_t leftOrigin,
                               uint16_t rightOrigin, int16_t ulx, int16_t uly, int16_t lrx, int16_t lry) {
    // The two mode bits come first and shift both origins up by two: left origin in bits 2-13,
    // right origin in 14-25. Mode 1 with origins 0x200 and 0x400 gives 0x01000801.
    const uint32_t address = gExtCommand(b, op, ExtendedCommand::SetScissor,
                                         field(mode, 0, 2) | field(leftOrigin, 2, 12) | field(rightOrigin, 14, 12));
    b.command(packS16(ulx, uly), packS16(lrx, lry));
    return address;
}

inline uint32_t gExtSetRectAlign(DisplayListBuilder& b, uint8_t op, uint16_t leftOrigin, uint16_t rightOrigin,
                                 int16_t ulxOffset, int16_t ulyOffset, int16_t lrxOffset, int16_t lryOffset) {
    // Same origin layout as the fill rectangle, but the payload that follows holds offsets for the
    // two corners, not coordinates.
    const uint32_t address =
        gExtCommand(b, op, ExtendedCommand::SetRectAlign, field(leftOrigin, 0, 12) | field(rightOrigin, 12, 12));
    b.command(packS16(ulxOffset, ulyOffset), packS16(lrxOffset, lryOffset));
    return address;
}

inline uint32_t gExtSetViewportAlign(DisplayListBuilder& b, uint8_t op, uint16_t origin, int16_t offsetX,
                                     int16_t offsetY) {
    // The origin is cut to 12 bits, as in gExtSetViewport.
    const uint32_t address = gExtCommand(b, op, ExtendedCommand::SetViewportAlign, field(origin, 0, 12));
    // The offsets sit in w0 and w1 stays zero, the reverse of gExtSetViewport, whose second
    // command leaves w0 zero.
    b.command(packS16(offsetX, offsetY), 0);
    return address;
}

inline uint32_t gExtSetScissorAlign(DisplayListBuilder& b, uint8_t op, uint16_t leftOrigin, uint16_t rightOrigin,
                                    int16_t ulxOffset, int16_t ulyOffset, int16_t lrxOffset, int16_t lryOffset,
                                    uint16_t minX, uint16_t minY, uint16_t maxX, uint16_t maxY) {
    // Three commands are written: origins, then corner offsets, then bounds. Reordering the
    // payloads would swap offsets and bounds without changing the length of the list.
    const uint32_t address =
        gExtCommand(b, op, ExtendedCommand::SetScissorAlign, field(leftOrigin, 0, 12) | field(rightOrigin, 12, 12));
    b.command(packS16(ulxOffset, ulyOffset), packS16(lrxOffset, lryOffset));
    // The bounds are unsigned but can share packS16, because it copies the low 16 bits: a maxX of
    // 0xFFFF is stored as 0xFFFF.
    b.command(packS16(minX, minY), packS16(maxX, maxY));
    return address;
}

inline uint32_t gExtSetRefreshRate(DisplayListBuilder& b, uint8_t op, uint16_t rate) {
    // The rate is widened into w1 with no scaling.
    return gExtCommand(b, op, ExtendedCommand::SetRefreshRate, rate);
}
inline uint32_t gExtVertexZTest(DisplayListBuilder& b, uint8_t op, uint8_t slot) {
    // The slot number goes in as given, with no vertex-size scaling such as the F3D triangle
    // commands apply. gExtEndVertexZTest takes no slot.
    return gExtCommand(b, op, ExtendedCommand::VertexZTest, slot);
}
inline uint32_t gExtEndVertexZTest(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::EndVertexZTest);
}

// The group's fields as the second command's w0 carries them.
inline uint32_t matrixGroupFields(const Orva::GBI_EXTENDED::MatrixGroup& g) {
    // Each member is cut to its width, so a value too large for it loses high bits and does not
    // spill into the next member. The fields fill bits 0-25 and leave the top six clear. For
    // example push 1, position 1 and ordering 1, with the rest zero, give 0x1 | 0x8 | 0x20000 =
    // 0x20009. The id is not part of this word; the callers send it in the first command.
    return field(g.push, 0, 1) | field(g.projection, 1, 1) | field(g.flag, 2, 1) | field(g.position, 3, 2) |
           field(g.rotation, 5, 2) | field(g.scale, 7, 2) | field(g.skew, 9, 2) | field(g.perspective, 11, 2) |
           field(g.vertices, 13, 2) | field(g.tile, 15, 2) | field(g.ordering, 17, 2) | field(g.editable, 19, 1) |
           field(g.aspect, 20, 2) | field(g.texcoords, 22, 2) | field(g.lookAt, 24, 2);
}
inline uint32_t gExtMatrixGroup(DisplayListBuilder& b, uint8_t op, const Orva::GBI_EXTENDED::MatrixGroup& g) {
    // The id takes the whole of w1, which is why the packed fields need a second command.
    const uint32_t address = gExtCommand(b, op, ExtendedCommand::MatrixGroup, g.id);
    b.command(matrixGroupFields(g), 0);
    return address;
}
// g.id is the segmented address of the matrix whose group is edited.
inline uint32_t gExtEditGroupByAddress(DisplayListBuilder& b, uint8_t op, const Orva::GBI_EXTENDED::MatrixGroup& g) {
    // Layout and length match gExtMatrixGroup; the index alone tells the reader to take the id as
    // an address.
    const uint32_t address = gExtCommand(b, op, ExtendedCommand::EditGroupByAddress, g.id);
    b.command(matrixGroupFields(g), 0);
    return address;
}
inline uint32_t gExtPopMatrixGroup(DisplayListBuilder& b, uint8_t op, uint8_t count, bool projection = false) {
    return gExtCommand(b, op, ExtendedCommand::PopMatrixGroup, count, field(projection, 8, 1));
}

inline uint32_t gExtForceUpscale2D(DisplayListBuilder& b, uint8_t op, bool force) {
    // The bool converts to exactly 0 or 1 in w1, as it does in the other on/off commands below.
    return gExtCommand(b, op, ExtendedCommand::ForceUpscale2D, force);
}
inline uint32_t gExtForceTrueBilerp(DisplayListBuilder& b, uint8_t op, uint8_t mode) {
    // Two bits are kept, so a mode of 4 would be stored as 0.
    return gExtCommand(b, op, ExtendedCommand::ForceTrueBilerp, field(mode, 0, 2));
}
inline uint32_t gExtForceScaleLOD(DisplayListBuilder& b, uint8_t op, bool force) {
    return gExtCommand(b, op, ExtendedCommand::ForceScaleLOD, force);
}
inline uint32_t gExtForceBranch(DisplayListBuilder& b, uint8_t op, bool force) {
    return gExtCommand(b, op, ExtendedCommand::ForceBranch, force);
}
inline uint32_t gExtSetRenderToRAM(DisplayListBuilder& b, uint8_t op, bool render) {
    return gExtCommand(b, op, ExtendedCommand::SetRenderToRAM, render);
}

inline uint32_t gExtVertex(DisplayListBuilder& b, uint8_t op, uint32_t verticesAddress, uint8_t count,
                           uint8_t destination) {
    // Count in bits 8-15, destination in bits 0-7: four vertices at destination 16 give 0x0410.
    // Both arguments are bytes, so neither can overflow its field.
    const uint32_t address = gExtCommand(b, op, ExtendedCommand::Vertex, field(count, 8, 8) | field(destination, 0, 8));
    b.command(0, verticesAddress);
    return address;
}

// The push and pop commands from here to the geometry mode carry no operand: the index names the
// state and w1 stays zero. Nothing in the builder counts them, so a list that must leave the state
// as it found it has to pair them itself.
inline uint32_t gExtPushViewport(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushViewport);
}
inline uint32_t gExtPopViewport(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopViewport);
}
inline uint32_t gExtPushScissor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushScissor);
}
inline uint32_t gExtPopScissor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopScissor);
}
inline uint32_t gExtPushOtherMode(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushOtherMode);
}
inline uint32_t gExtPopOtherMode(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopOtherMode);
}
inline uint32_t gExtPushCombine(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushCombine);
}
inline uint32_t gExtPopCombine(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopCombine);
}
inline uint32_t gExtPushProjectionMatrix(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushProjectionMatrix);
}
inline uint32_t gExtPopProjectionMatrix(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopProjectionMatrix);
}
inline uint32_t gExtPushEnvColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushEnvColor);
}
inline uint32_t gExtPopEnvColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopEnvColor);
}
inline uint32_t gExtPushBlendColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushBlendColor);
}
inline uint32_t gExtPopBlendColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopBlendColor);
}
inline uint32_t gExtPushFogColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushFogColor);
}
inline uint32_t gExtPopFogColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopFogColor);
}
inline uint32_t gExtPushFillColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushFillColor);
}
inline uint32_t gExtPopFillColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopFillColor);
}
inline uint32_t gExtPushPrimColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushPrimColor);
}
inline uint32_t gExtPopPrimColor(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopPrimColor);
}
inline uint32_t gExtPushGeometryMode(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PushGeometryMode);
}
inline uint32_t gExtPopGeometryMode(DisplayListBuilder& b, uint8_t op) {
    return gExtCommand(b, op, ExtendedCommand::PopGeometryMode);
}

// strength in units of 1/1024.
inline uint32_t gExtSetDitherNoiseStrength(DisplayListBuilder& b, uint8_t op, float strength) {
    // lround avoids losing a unit to float error: 0.5 becomes 512. The 16-bit mask wraps from 64.0
    // upwards, where 65536 would be stored as 0.
    return gExtCommand(b, op, ExtendedCommand::SetDitherNoiseStrength,
                       field(uint32_t(std::lround(strength * 1024.0f)), 0, 16));
}
inline uint32_t gExtSetRDRAMExtended(DisplayListBuilder& b, uint8_t op, bool extended) {
    return gExtCommand(b, op, ExtendedCommand::SetRDRAMExtended, extended);
}
inline uint32_t gExtSetProjectionMatrixFloat(DisplayListBuilder& b, uint8_t op, uint32_t matrixAddress) {
    // With no other operand the matrix address fits in w1, so this is a single command, as is the
    // view matrix below; gExtMatrixFloat needs two because it also has params.
    return gExtCommand(b, op, ExtendedCommand::SetProjectionMatrixFloat, matrixAddress);
}
inline uint32_t gExtSetViewMatrixFloat(DisplayListBuilder& b, uint8_t op, uint32_t matrixAddress) {
    return gExtCommand(b, op, ExtendedCommand::SetViewMatrixFloat, matrixAddress);
}
inline uint32_t gExtSetNearClipping(DisplayListBuilder& b, uint8_t op, bool nearClipping) {
    return gExtCommand(b, op, ExtendedCommand::SetNearClipping, nearClipping);
}
// params as the F3DEX2 matrix command writes them (push bit inverted).
inline uint32_t gExtMatrixFloat(DisplayListBuilder& b, uint8_t op, uint32_t matrixAddress, uint8_t params) {
    // params are stored untouched, so the caller must invert the push bit. f3dex2::gSPMatrix
    // inverts it itself: a load with push is 0x03 there and 0x02 here.
    const uint32_t address = gExtCommand(b, op, ExtendedCommand::MatrixFloat, params);
    b.command(0, matrixAddress);
    return address;
}
inline uint32_t gExtSetVertexSegment(DisplayListBuilder& b, uint8_t op, bool enabled, uint8_t index,
                                     uint32_t sourceAddress, uint32_t referenceAddress) {
    // Enabled in bit 0, index in bits 1-4: index 3 enabled gives 7. Indices run from 0 to 15, and
    // 16 would wrap to segment 0.
    const uint32_t address =
        gExtCommand(b, op, ExtendedCommand::SetVertexSegment, field(enabled, 0, 1) | field(index, 1, 4));
    // Both words hold full addresses, source first; swapping them still builds a well-formed
    // command.
    b.command(sourceAddress, referenceAddress);
    return address;
}
// s and t in 10.2 fixed point.
inline uint32_t gExtSetTexcoordWrapPoint(DisplayListBuilder& b, uint8_t op, int16_t s, int16_t t) {
    // One unit is a quarter, so a wrap point of 32 by 16 is passed as 128 and 64 and stored as
    // 0x00800040.
    return gExtCommand(b, op, ExtendedCommand::SetTexcoordWrapPoint, packS16(s, t));
}
inline uint32_t gExtSetRectAspect(DisplayListBuilder& b, uint8_t op, uint8_t aspect) {
    // Two bits are kept, the same width as the aspect field of a matrix group.
    return gExtCommand(b, op, ExtendedCommand::SetRectAspect, field(aspect, 0, 2));
}

}  // namespace zadove::test
