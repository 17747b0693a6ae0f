/*
 * Runs the renderer's own display-list commands. A no-op carrying the control magic reaches
 * noOpHook, which answers a support query, switches the extended commands on or off, or redirects
 * the list. An ordinary command reaches extendedOp, which looks up its index in one shared table,
 * checks that its operands lie in RDRAM and calls the handler. Handlers unpack the bit fields,
 * step the list pointer onto their last operand command and pass the values to the state, its rsp
 * or its rdp. initialize must fill the table first, since until then each index counts as unknown.
 */
#include "orva_gbi_extended.h"

#include <cstring>

#include "orva_interpreter.h"
#include "orva_state.h"

namespace Orva {

namespace {

// One row of the dispatch table. length counts 64-bit commands, the command itself included, so a
// handler has to advance the list pointer by length - 1; the two must be changed together.
struct ExtendedCommand {
    GBIFunction handler = nullptr;
    uint32_t length = 0;
};

// Static storage starts out with null handlers and zero lengths, so before initialize runs
// extendedOp ignores every index and commandLength returns 0.
ExtendedCommand commands[GBI_EXTENDED::kCommandCount];

// Four signed 16-bit fields of one command: w0 high, w0 low, w1 high, w1 low.
void fourS16(const DisplayList& dl, int32_t (&out)[4]) {
    // The int16_t casts sign-extend each half when it widens to 32 bits: 0xFFF0 becomes -16, not
    // 65520.
    out[0] = int16_t(dl.w0 >> 16);
    out[1] = int16_t(dl.w0);
    out[2] = int16_t(dl.w1 >> 16);
    out[3] = int16_t(dl.w1);
}

// Takes the corners in the order ulx, uly, lrx, lry. With w0 = 0xFFF00008 and w1 = 0x050003C0 the
// result is {-16, 8, 1280, 960}; negative corners are valid input.
GBI_EXTENDED::Rect rectFrom(const DisplayList& dl) {
    int32_t v[4];
    fourS16(dl, v);
    return {v[0], v[1], v[2], v[3]};
}

// Sets the two origins alone; offsets and bounds keep the defaults of ExtendedAlignment. Callers
// pass 12-bit fields, so the narrowing to 16 bits loses nothing.
ExtendedAlignment alignmentFrom(uint32_t leftOrigin, uint32_t rightOrigin) {
    ExtendedAlignment alignment;
    alignment.leftOrigin = uint16_t(leftOrigin);
    alignment.rightOrigin = uint16_t(rightOrigin);
    return alignment;
}

// Origins in w1 bits 0-11 and 12-23, offsets in the next command.
ExtendedAlignment alignmentWithOffsets(const DisplayList* dl) {
    // For example w1 = 0x00400200 gives a left origin of 0x200 and a right origin of 0x400.
    ExtendedAlignment alignment = alignmentFrom(dl[0].p1(0, 12), dl[0].p1(12, 12));
    int32_t v[4];
    fourS16(dl[1], v);
    alignment.ulxOffset = v[0];
    alignment.ulyOffset = v[1];
    alignment.lrxOffset = v[2];
    alignment.lryOffset = v[3];
    return alignment;
}

// Resolves an address through the rsp's segments. The control commands need it here because they
// touch RDRAM themselves; the handlers for viewports, vertices and matrices hand their address
// words to the rsp as they come.
uint32_t segmented(State* state, uint32_t address) { return state->rsp->fromSegmentedMasked(address); }

}  // namespace

// Fills the table by command index, so the order of the rows does not matter and running it again
// writes the same values. Each length must agree with how far the handler steps: texrectV1 has
// length 3 and advances by 2, fillrectV1 has length 2 and advances by 1. A length set too small
// would let a handler read operands that extendedOp has not checked.
void GBI_EXTENDED::initialize() {
    commands[uint32_t(Command::NoOp)] = {&noOp, 1};
    commands[uint32_t(Command::Print)] = {&print, 1};
    commands[uint32_t(Command::TexRect)] = {&texrectV1, 3};
    commands[uint32_t(Command::FillRect)] = {&fillrectV1, 2};
    commands[uint32_t(Command::SetViewport)] = {&setViewportV1, 2};
    commands[uint32_t(Command::SetScissor)] = {&setScissorV1, 2};
    commands[uint32_t(Command::SetRectAlign)] = {&setRectAlignV1, 2};
    commands[uint32_t(Command::SetViewportAlign)] = {&setViewportAlignV1, 2};
    commands[uint32_t(Command::SetScissorAlign)] = {&setScissorAlignV1, 3};
    commands[uint32_t(Command::SetRefreshRate)] = {&setRefreshRateV1, 1};
    commands[uint32_t(Command::VertexZTest)] = {&vertexZTestV1, 1};
    commands[uint32_t(Command::EndVertexZTest)] = {&endVertexZTestV1, 1};
    commands[uint32_t(Command::MatrixGroup)] = {&matrixGroupV1, 2};
    commands[uint32_t(Command::PopMatrixGroup)] = {&popMatrixGroupV1, 1};
    commands[uint32_t(Command::ForceUpscale2D)] = {&forceUpscale2DV1, 1};
    commands[uint32_t(Command::ForceTrueBilerp)] = {&forceTrueBilerpV1, 1};
    commands[uint32_t(Command::ForceScaleLOD)] = {&forceScaleLODV1, 1};
    commands[uint32_t(Command::ForceBranch)] = {&forceBranchV1, 1};
    commands[uint32_t(Command::SetRenderToRAM)] = {&setRenderToRAMV1, 1};
    commands[uint32_t(Command::EditGroupByAddress)] = {&editGroupByAddressV1, 2};
    commands[uint32_t(Command::Vertex)] = {&vertexV1, 2};
    commands[uint32_t(Command::PushViewport)] = {&pushViewportV1, 1};
    commands[uint32_t(Command::PopViewport)] = {&popViewportV1, 1};
    commands[uint32_t(Command::PushScissor)] = {&pushScissorV1, 1};
    commands[uint32_t(Command::PopScissor)] = {&popScissorV1, 1};
    commands[uint32_t(Command::PushOtherMode)] = {&pushOtherModeV1, 1};
    commands[uint32_t(Command::PopOtherMode)] = {&popOtherModeV1, 1};
    commands[uint32_t(Command::PushCombine)] = {&pushCombineV1, 1};
    commands[uint32_t(Command::PopCombine)] = {&popCombineV1, 1};
    commands[uint32_t(Command::PushProjectionMatrix)] = {&pushProjectionMatrixV1, 1};
    commands[uint32_t(Command::PopProjectionMatrix)] = {&popProjectionMatrixV1, 1};
    commands[uint32_t(Command::PushEnvColor)] = {&pushEnvColorV1, 1};
    commands[uint32_t(Command::PopEnvColor)] = {&popEnvColorV1, 1};
    commands[uint32_t(Command::PushBlendColor)] = {&pushBlendColorV1, 1};
    commands[uint32_t(Command::PopBlendColor)] = {&popBlendColorV1, 1};
    commands[uint32_t(Command::PushFogColor)] = {&pushFogColorV1, 1};
    commands[uint32_t(Command::PopFogColor)] = {&popFogColorV1, 1};
    commands[uint32_t(Command::PushFillColor)] = {&pushFillColorV1, 1};
    commands[uint32_t(Command::PopFillColor)] = {&popFillColorV1, 1};
    commands[uint32_t(Command::PushPrimColor)] = {&pushPrimColorV1, 1};
    commands[uint32_t(Command::PopPrimColor)] = {&popPrimColorV1, 1};
    commands[uint32_t(Command::PushGeometryMode)] = {&pushGeometryModeV1, 1};
    commands[uint32_t(Command::PopGeometryMode)] = {&popGeometryModeV1, 1};
    commands[uint32_t(Command::SetDitherNoiseStrength)] = {&setDitherNoiseStrengthV1, 1};
    commands[uint32_t(Command::SetRDRAMExtended)] = {&setRDRAMExtendedV1, 1};
    commands[uint32_t(Command::SetProjectionMatrixFloat)] = {&setProjectionMatrixFloatV1, 1};
    commands[uint32_t(Command::SetViewMatrixFloat)] = {&setViewMatrixFloatV1, 1};
    commands[uint32_t(Command::SetNearClipping)] = {&setNearClippingV1, 1};
    commands[uint32_t(Command::MatrixFloat)] = {&matrixFloatV1, 2};
    commands[uint32_t(Command::SetVertexSegment)] = {&setVertexSegmentV1, 2};
    commands[uint32_t(Command::SetTexcoordWrapPoint)] = {&setTexcoordWrapPointV1, 1};
    commands[uint32_t(Command::SetRectAspect)] = {&setRectAspectV1, 1};
}

// The bounds test comes before the table read, so an index from unchecked list data can be passed
// in; an index of 52 or more yields 0.
uint32_t GBI_EXTENDED::commandLength(uint32_t index) { return index < kCommandCount ? commands[index].length : 0; }

// Dispatches one ordinary command. When the command is ignored the list pointer stays where it is;
// otherwise the handler leaves it on the last command it consumed, and the interpreter's own step
// goes on from there.
void GBI_EXTENDED::extendedOp(State* state, DisplayList** dl) {
    const uint32_t index = (*dl)->p0(0, 24);
    // The range test has to come first, because the index is 24 bits wide and the table has 52
    // rows.
    if (index >= kCommandCount || commands[index].handler == nullptr) return;
    // Operand commands are read through the pointer: a command whose operands
    // would lie past the end of RDRAM is ignored.
    if (!pointerInRDRAM(*state, *dl, commands[index].length * sizeof(DisplayList))) return;
    // The handler gets the pointer to the list pointer, which is how it can skip its operand
    // commands.
    commands[index].handler(state, dl);
}

// Handles a control command hidden in a no-op. w1 holds the operation in its top 4 bits and a
// 28-bit value below: 0x10000064 is operation 1, Enable, with value 0x64. Plain no-ops and unknown
// operations fall through without effect.
void GBI_EXTENDED::noOpHook(State* state, DisplayList** dl) {
    const DisplayList* command = *dl;
    // Compares the low 24 bits alone, so the command byte above them plays no part in the match.
    if (command->p0(0, 24) != kControlMagic) return;
    const uint32_t value = command->p1(0, 28);
    switch (command->p1(28, 4)) {
        case SupportQuery: {
            const uint32_t address = segmented(state, value);
            // The address comes from the list, so the whole 4-byte word must lie in RDRAM before
            // it is written; otherwise the query goes unanswered.
            if (state->inRDRAM(address, 4)) {
                const uint32_t one = 1;
                // Stores the answer 1 in the host's byte order; memcpy avoids any demand on the
                // alignment of the address.
                std::memcpy(state->fromRDRAM(address), &one, 4);
            }
            break;
        }
        case Enable:
            // The cast keeps the low 8 bits of the value, a full command byte; the 20 bits above
            // are dropped.
            state->enableExtendedGBI(uint8_t(value));
            break;
        case Disable:
            state->disableExtendedGBI();
            break;
        case Call:
            // Pushes the address of the call command itself, so it must run before the jump below
            // overwrites *dl.
            state->pushReturnAddress(*dl);
            [[fallthrough]];
        case Jump:
            // The interpreter's step lands on the target; a target outside RDRAM
            // ends the list there.
            *dl = reinterpret_cast<DisplayList*>(state->fromRDRAM(segmented(state, value))) - 1;
            break;
        default:
            break;
    }
}

// Unpacks a three-command rectangle: tile, origins and flip in the first, corners in the second,
// texture coordinates and their steps in the third. A first w1 of 0x0800000A means tile 2, left
// origin 1, right origin 0 and flip set.
GBI_EXTENDED::TexRect GBI_EXTENDED::decodeTexRect(const DisplayList* dl) {
    TexRect r;
    r.tile = uint8_t(dl[0].p1(0, 3));
    r.alignment = alignmentFrom(dl[0].p1(3, 12), dl[0].p1(15, 12));
    // The first bit free behind the origins; false is a normal rectangle,
    // true one with s and t swapped.
    r.flip = dl[0].p1(27, 1) != 0;
    // The corners fill both words of the second command, which is why the tile and origins had to
    // go into the first.
    r.rect = rectFrom(dl[1]);
    int32_t v[4];
    fourS16(dl[2], v);
    // fourS16 has already sign-extended these, so narrowing back to 16 bits keeps each value
    // exact.
    r.s = int16_t(v[0]);
    r.t = int16_t(v[1]);
    r.dsdx = int16_t(v[2]);
    r.dtdy = int16_t(v[3]);
    return r;
}

// The origins start at bit 0 here, not at bit 3 as in a textured rectangle, because there is no
// tile field below them.
GBI_EXTENDED::FillRect GBI_EXTENDED::decodeFillRect(const DisplayList* dl) {
    return {rectFrom(dl[1]), alignmentFrom(dl[0].p1(0, 12), dl[0].p1(12, 12))};
}

// The mode takes the two lowest bits and pushes the origins up to bits 2-13 and 14-25: a first w1
// of 6 is mode 2 with left origin 1.
GBI_EXTENDED::Scissor GBI_EXTENDED::decodeScissor(const DisplayList* dl) {
    return {uint8_t(dl[0].p1(0, 2)), rectFrom(dl[1]), alignmentFrom(dl[0].p1(2, 12), dl[0].p1(14, 12))};
}

// Fills origins and offsets; the bounds minX to maxY keep their defaults, unlike in
// decodeScissorAlign.
ExtendedAlignment GBI_EXTENDED::decodeRectAlign(const DisplayList* dl) { return alignmentWithOffsets(dl); }

// Reads three commands: the first two as decodeRectAlign does, the third for the bounds.
ExtendedAlignment GBI_EXTENDED::decodeScissorAlign(const DisplayList* dl) {
    ExtendedAlignment alignment = alignmentWithOffsets(dl);
    // The bounds are unsigned, unlike the offsets.
    alignment.minX = int32_t(dl[2].p0(16, 16));
    // The bounds lie minimum in w0 and maximum in w1, x in the high half and y in the low half. A
    // half of 0xFFF0 reads as 65520 here, where an offset would read as -16.
    alignment.minY = int32_t(dl[2].p0(0, 16));
    alignment.maxX = int32_t(dl[2].p1(16, 16));
    alignment.maxY = int32_t(dl[2].p1(0, 16));
    return alignment;
}

// A viewport has one origin, not a left and right pair. Both signed offsets sit in w0 of the
// second command; its w1 is not read.
GBI_EXTENDED::ViewportAlign GBI_EXTENDED::decodeViewportAlign(const DisplayList* dl) {
    return {uint16_t(dl[0].p1(0, 12)), int16_t(dl[1].w0 >> 16), int16_t(dl[1].w0)};
}

// The id takes the whole w1 of the first command, and all flags and modes are packed into bits
// 0-25 of the second command's w0. For example 0x0000000B there sets push and projection, leaves
// flag clear and gives position 1.
GBI_EXTENDED::MatrixGroup GBI_EXTENDED::decodeMatrixGroup(const DisplayList* dl) {
    const DisplayList& fields = dl[1];
    MatrixGroup g;
    g.id = dl[0].w1;
    g.push = fields.p0(0, 1) != 0;
    g.projection = fields.p0(1, 1) != 0;
    g.flag = fields.p0(2, 1) != 0;
    g.position = uint8_t(fields.p0(3, 2));
    g.rotation = uint8_t(fields.p0(5, 2));
    g.scale = uint8_t(fields.p0(7, 2));
    g.skew = uint8_t(fields.p0(9, 2));
    g.perspective = uint8_t(fields.p0(11, 2));
    g.vertices = uint8_t(fields.p0(13, 2));
    // From here the bit order departs from the member order of MatrixGroup: tile, ordering,
    // editable and aspect come before texcoords and lookAt. Go by the shifts when adding a field.
    g.tile = uint8_t(fields.p0(15, 2));
    g.ordering = uint8_t(fields.p0(17, 2));
    g.editable = uint8_t(fields.p0(19, 1));
    g.aspect = uint8_t(fields.p0(20, 2));
    g.texcoords = uint8_t(fields.p0(22, 2));
    g.lookAt = uint8_t(fields.p0(24, 2));
    return g;
}

// Shared body of matrixGroupV1 and editGroupByAddressV1, which differ only in the two flags passed
// through. The group is decoded before the pointer moves, since the decoder expects the first
// command.
void GBI_EXTENDED::matrixGroupCommand(State* state, DisplayList** dl, bool edit, bool byAddress) {
    const MatrixGroup g = decodeMatrixGroup(*dl);
    *dl += 1;
    // Most of these arguments are adjacent uint8_t values, so the compiler would accept two of
    // them swapped; keep the order in step with matrixId.
    state->rsp->matrixId(g.id, g.push, g.projection, g.flag, g.position, g.rotation, g.scale, g.skew, g.perspective,
                         g.vertices, g.texcoords, g.tile, g.lookAt, g.ordering, g.aspect, g.editable, edit, byAddress);
}

// A real handler and not a null row, so index 0 has length 1 and counts as a known command.
void GBI_EXTENDED::noOp(State*, DisplayList**) {}

// Carries text for whoever reads the list; nothing is logged, so that a list
// that prints every frame does not flood the console.
void GBI_EXTENDED::print(State*, DisplayList**) {}

// Decoding comes before the step of 2, because decodeTexRect indexes from the first command. The
// same order holds in the other handlers with operands.
void GBI_EXTENDED::texrectV1(State* state, DisplayList** dl) {
    const TexRect r = decodeTexRect(*dl);
    *dl += 2;
    state->rdp->drawTexRect(r.rect.ulx, r.rect.uly, r.rect.lrx, r.rect.lry, r.tile, r.s, r.t, r.dsdx, r.dtdy, r.flip,
                            r.alignment);
}

void GBI_EXTENDED::fillrectV1(State* state, DisplayList** dl) {
    const FillRect r = decodeFillRect(*dl);
    *dl += 1;
    state->rdp->fillRect(r.rect.ulx, r.rect.uly, r.rect.lrx, r.rect.lry, r.alignment);
}

// The origin sits in the first command and the viewport's address in w1 of the second, so the
// origin is read before the step. The offsets are passed as 0.
void GBI_EXTENDED::setViewportV1(State* state, DisplayList** dl) {
    const uint16_t origin = uint16_t((*dl)->p1(0, 12));
    *dl += 1;
    state->rsp->setViewport((*dl)->w1, origin, 0, 0);
}

void GBI_EXTENDED::setScissorV1(State* state, DisplayList** dl) {
    const Scissor s = decodeScissor(*dl);
    *dl += 1;
    state->rdp->setScissor(s.mode, s.rect.ulx, s.rect.uly, s.rect.lrx, s.rect.lry, s.alignment);
}

void GBI_EXTENDED::setRectAlignV1(State* state, DisplayList** dl) {
    const ExtendedAlignment alignment = decodeRectAlign(*dl);
    *dl += 1;
    state->rdp->setRectAlign(alignment);
}

void GBI_EXTENDED::setViewportAlignV1(State* state, DisplayList** dl) {
    const ViewportAlign a = decodeViewportAlign(*dl);
    *dl += 1;
    state->rsp->setViewportAlign(a.origin, a.offsetX, a.offsetY);
}

// Steps by 2, not 1 as setRectAlignV1 does, because the bounds take a third command.
void GBI_EXTENDED::setScissorAlignV1(State* state, DisplayList** dl) {
    const ExtendedAlignment alignment = decodeScissorAlign(*dl);
    *dl += 2;
    state->rdp->setScissorAlign(alignment);
}

void GBI_EXTENDED::setRefreshRateV1(State* state, DisplayList** dl) {
    state->setRefreshRate(uint16_t((*dl)->p1(0, 16)));
}
// Passes an 8-bit operand, 0 to 255, from the low byte of w1.
void GBI_EXTENDED::vertexZTestV1(State* state, DisplayList** dl) { state->rsp->vertexTestZ((*dl)->p1(0, 8)); }
void GBI_EXTENDED::endVertexZTestV1(State* state, DisplayList**) { state->rsp->endVertexTestZ(); }
void GBI_EXTENDED::matrixGroupV1(State* state, DisplayList** dl) { matrixGroupCommand(state, dl, false, false); }

void GBI_EXTENDED::popMatrixGroupV1(State* state, DisplayList** dl) {
    state->rsp->popMatrixId(uint8_t((*dl)->p1(0, 8)), (*dl)->p0(8, 1) != 0);
}

void GBI_EXTENDED::forceUpscale2DV1(State* state, DisplayList** dl) {
    state->rdp->forceUpscale2D((*dl)->p1(0, 1) != 0);
}
// Two bits, so the setting ranges from 0 to 3, unlike the one-bit switches around it.
void GBI_EXTENDED::forceTrueBilerpV1(State* state, DisplayList** dl) {
    state->rdp->forceTrueBilerp(uint8_t((*dl)->p1(0, 2)));
}
void GBI_EXTENDED::forceScaleLODV1(State* state, DisplayList** dl) { state->rdp->forceScaleLOD((*dl)->p1(0, 1) != 0); }
void GBI_EXTENDED::forceBranchV1(State* state, DisplayList** dl) { state->rsp->setForceBranch((*dl)->p1(0, 1) != 0); }
void GBI_EXTENDED::setRenderToRAMV1(State* state, DisplayList** dl) { state->setRenderToRAM(uint8_t((*dl)->p1(0, 1))); }
// Reads the same two-command layout as matrixGroupV1, so a change to decodeMatrixGroup affects
// both.
void GBI_EXTENDED::editGroupByAddressV1(State* state, DisplayList** dl) { matrixGroupCommand(state, dl, true, true); }

// The count lies in bits 8-15 and the destination in bits 0-7 of the first w1: 0x00002004 loads 32
// vertices from index 4 on. The address follows in w1 of the second command.
void GBI_EXTENDED::vertexV1(State* state, DisplayList** dl) {
    const uint32_t count = (*dl)->p1(8, 8);
    const uint32_t destination = (*dl)->p1(0, 8);
    *dl += 1;
    state->rsp->setVertexEXV1((*dl)->w1, count, destination);
}

// The push and pop handlers read no operands and leave the list pointer alone. Viewport, other
// mode, projection matrix and geometry mode go to the rsp; scissor, combiner and the colors go to
// the rdp. A push and its pop must name the same one.
void GBI_EXTENDED::pushViewportV1(State* state, DisplayList**) { state->rsp->pushViewport(); }
void GBI_EXTENDED::popViewportV1(State* state, DisplayList**) { state->rsp->popViewport(); }
void GBI_EXTENDED::pushScissorV1(State* state, DisplayList**) { state->rdp->pushScissor(); }
void GBI_EXTENDED::popScissorV1(State* state, DisplayList**) { state->rdp->popScissor(); }
void GBI_EXTENDED::pushOtherModeV1(State* state, DisplayList**) { state->rsp->pushOtherMode(); }
void GBI_EXTENDED::popOtherModeV1(State* state, DisplayList**) { state->rsp->popOtherMode(); }
void GBI_EXTENDED::pushCombineV1(State* state, DisplayList**) { state->rdp->pushCombine(); }
void GBI_EXTENDED::popCombineV1(State* state, DisplayList**) { state->rdp->popCombine(); }
void GBI_EXTENDED::pushProjectionMatrixV1(State* state, DisplayList**) { state->rsp->pushProjectionMatrix(); }
void GBI_EXTENDED::popProjectionMatrixV1(State* state, DisplayList**) { state->rsp->popProjectionMatrix(); }
void GBI_EXTENDED::pushEnvColorV1(State* state, DisplayList**) { state->rdp->pushEnvColor(); }
void GBI_EXTENDED::popEnvColorV1(State* state, DisplayList**) { state->rdp->popEnvColor(); }
void GBI_EXTENDED::pushBlendColorV1(State* state, DisplayList**) { state->rdp->pushBlendColor(); }
void GBI_EXTENDED::popBlendColorV1(State* state, DisplayList**) { state->rdp->popBlendColor(); }
void GBI_EXTENDED::pushFogColorV1(State* state, DisplayList**) { state->rdp->pushFogColor(); }
void GBI_EXTENDED::popFogColorV1(State* state, DisplayList**) { state->rdp->popFogColor(); }
void GBI_EXTENDED::pushFillColorV1(State* state, DisplayList**) { state->rdp->pushFillColor(); }
void GBI_EXTENDED::popFillColorV1(State* state, DisplayList**) { state->rdp->popFillColor(); }
void GBI_EXTENDED::pushPrimColorV1(State* state, DisplayList**) { state->rdp->pushPrimColor(); }
void GBI_EXTENDED::popPrimColorV1(State* state, DisplayList**) { state->rdp->popPrimColor(); }
void GBI_EXTENDED::pushGeometryModeV1(State* state, DisplayList**) { state->rsp->pushGeometryMode(); }
void GBI_EXTENDED::popGeometryModeV1(State* state, DisplayList**) { state->rsp->popGeometryMode(); }

// The strength is fixed point with 10 fraction bits: 1024 gives 1.0 and 512 gives 0.5, and the
// largest operand, 65535, gives just under 64.
void GBI_EXTENDED::setDitherNoiseStrengthV1(State* state, DisplayList** dl) {
    state->setDitherNoiseStrength(float((*dl)->p1(0, 16)) / 1024.0f);
}

void GBI_EXTENDED::setRDRAMExtendedV1(State* state, DisplayList** dl) { state->setExtendedRDRAM((*dl)->p1(0, 1) != 0); }
void GBI_EXTENDED::setProjectionMatrixFloatV1(State* state, DisplayList** dl) {
    state->rsp->setProjectionMatrixFloat((*dl)->w1);
}
void GBI_EXTENDED::setViewMatrixFloatV1(State* state, DisplayList** dl) { state->rsp->setViewMatrixFloat((*dl)->w1); }
// The operand says whether near clipping is on while setNoN takes the opposite, hence the
// comparison with 0: an operand of 1 passes false.
void GBI_EXTENDED::setNearClippingV1(State* state, DisplayList** dl) { state->rsp->setNoN((*dl)->p1(0, 1) == 0); }

// The parameter byte is in the first command and the matrix address in w1 of the second, so the
// byte must be read before the step. The mask is cut to 8 bits to match the width of the
// parameters.
void GBI_EXTENDED::matrixFloatV1(State* state, DisplayList** dl) {
    // As in the F3DEX2 matrix command, the push bit is inverted.
    const uint8_t params = uint8_t((*dl)->p1(0, 8) ^ (state->rsp->pushMask & 0xFF));
    *dl += 1;
    state->rsp->matrixFloat((*dl)->w1, params);
}

// Bit 0 of the first w1 is the switch and bits 1-4 the index, 0 to 15: a value of 0x0D enables
// index 6. Both words of the second command are passed on unchanged.
void GBI_EXTENDED::setVertexSegmentV1(State* state, DisplayList** dl) {
    const bool enabled = (*dl)->p1(0, 1) != 0;
    const uint8_t index = uint8_t((*dl)->p1(1, 4));
    *dl += 1;
    state->rsp->setVertexSegmentV1(enabled, index, (*dl)->w0, (*dl)->w1);
}

// Both halves of w1 are signed: 0x0400FFFF passes 1024 and -1.
void GBI_EXTENDED::setTexcoordWrapPointV1(State* state, DisplayList** dl) {
    state->setTexcoordWrapPoint(int16_t((*dl)->w1 >> 16), int16_t((*dl)->w1));
}

void GBI_EXTENDED::setRectAspectV1(State* state, DisplayList** dl) {
    state->rdp->setRectAspect(uint8_t((*dl)->p1(0, 2)));
}

}  // namespace Orva
