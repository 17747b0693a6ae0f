// The renderer's own display-list commands: control commands inside the
// family's no-op, ordinary ones on the command byte a control command chose.
#pragma once

#include <cstdint>

#include "orva_display_list.h"
#include "orva_records.h"

namespace Orva {

// Groups the command numbers, the operand records and the static functions that decode and run
// them. It holds no data of its own: the handlers act on the State they are given, and the
// dispatch table lives beside their definitions. Handlers take a pointer to the list pointer so
// they can skip operands; decoders take the list pointer alone and never move it.
struct GBI_EXTENDED {
    // w0 bits 0-23 of a no-op that carries a control command.
    static constexpr uint32_t kControlMagic = 0x4F5652;
    // Size of the dispatch table and the upper bound for an index, so it must stay one above the
    // highest Command value. A new command needs this raised, or initialize would write past the
    // table.
    static constexpr uint32_t kCommandCount = 52;

    // The operation in the top 4 bits of w1 of a no-op whose w0 carries kControlMagic. Call and
    // Jump read the 28 bits below as a segmented list address, SupportQuery as the address of the
    // word to set.
    enum Control : uint32_t { SupportQuery = 0, Enable = 1, Disable = 2, Call = 3, Jump = 4 };

    // The index of each ordinary command, in w0 bits 0-23.
    enum class Command : uint32_t {
        // These numbers are stored in display lists and also index the dispatch table, so
        // renumbering one breaks the lists that use it.
        NoOp = 0,
        Print = 1,
        TexRect = 2,
        FillRect = 3,
        SetViewport = 4,
        SetScissor = 5,
        SetRectAlign = 6,
        SetViewportAlign = 7,
        SetScissorAlign = 8,
        SetRefreshRate = 9,
        VertexZTest = 10,
        EndVertexZTest = 11,
        MatrixGroup = 12,
        PopMatrixGroup = 13,
        ForceUpscale2D = 14,
        ForceTrueBilerp = 15,
        ForceScaleLOD = 16,
        ForceBranch = 17,
        SetRenderToRAM = 18,
        EditGroupByAddress = 19,
        Vertex = 20,
        PushViewport = 21,
        PopViewport = 22,
        PushScissor = 23,
        PopScissor = 24,
        PushOtherMode = 25,
        PopOtherMode = 26,
        PushCombine = 27,
        PopCombine = 28,
        PushProjectionMatrix = 29,
        PopProjectionMatrix = 30,
        PushEnvColor = 31,
        PopEnvColor = 32,
        PushBlendColor = 33,
        PopBlendColor = 34,
        PushFogColor = 35,
        PopFogColor = 36,
        PushFillColor = 37,
        PopFillColor = 38,
        PushPrimColor = 39,
        PopPrimColor = 40,
        PushGeometryMode = 41,
        PopGeometryMode = 42,
        SetDitherNoiseStrength = 43,
        SetRDRAMExtended = 44,
        SetProjectionMatrixFloat = 45,
        SetViewMatrixFloat = 46,
        SetNearClipping = 47,
        MatrixFloat = 48,
        SetVertexSegment = 49,
        SetTexcoordWrapPoint = 50,
        // The highest index, one below kCommandCount.
        SetRectAspect = 51,
    };

    // The operands of the commands that carry more than one field group.
    struct Rect {
        // The members are 32 bits wide, but the decoders fill them from signed 16-bit fields, so
        // decoded corners range from -32768 to 32767.
        int32_t ulx = 0;
        int32_t uly = 0;
        int32_t lrx = 0;
        int32_t lry = 0;
    };
    // The result of decodeTexRect, gathered from three commands. s, t and their steps stay 16-bit,
    // as they are in the list.
    struct TexRect {
        Rect rect;
        uint8_t tile = 0;
        int16_t s = 0;
        int16_t t = 0;
        int16_t dsdx = 0;
        int16_t dtdy = 0;
        bool flip = false;
        // Carries the two origins; a rectangle command has no room for offsets or bounds, so those
        // keep their defaults.
        ExtendedAlignment alignment;
    };
    // Returned by aggregate initialization in decodeFillRect, so the order of the members matters;
    // the same goes for Scissor and ViewportAlign.
    struct FillRect {
        Rect rect;
        ExtendedAlignment alignment;
    };
    struct Scissor {
        // Two bits in the list, 0 to 3.
        uint8_t mode = 0;
        Rect rect;
        ExtendedAlignment alignment;
    };
    struct ViewportAlign {
        // A 12-bit field in the list, so at most 4095.
        uint16_t origin = 0;
        int16_t offsetX = 0;
        int16_t offsetY = 0;
    };
    // The result of decodeMatrixGroup. The members follow the argument order of the rsp's
    // matrixId, not the bit order in the command.
    struct MatrixGroup {
        // A full 32-bit word. With editGroupByAddressV1 the same word is passed on with byAddress
        // set.
        uint32_t id = 0;
        bool push = false;
        bool projection = false;
        bool flag = false;
        // From here to aspect each member is a two-bit mode, 0 to 3, handed to the rsp without
        // interpretation.
        uint8_t position = 0;
        uint8_t rotation = 0;
        uint8_t scale = 0;
        uint8_t skew = 0;
        uint8_t perspective = 0;
        uint8_t vertices = 0;
        uint8_t texcoords = 0;
        uint8_t tile = 0;
        uint8_t lookAt = 0;
        uint8_t ordering = 0;
        uint8_t aspect = 0;
        // A single bit in the list, kept as 0 or 1.
        uint8_t editable = 0;
    };

    // Has to run before the first extended command; until then commandLength returns 0 and
    // extendedOp ignores everything.
    static void initialize();
    // The 64-bit commands extended command index spans, its own included; 0
    // for an index without a command.
    static uint32_t commandLength(uint32_t index);
    // Entry for ordinary commands. Unknown indices and commands whose operands would run past
    // RDRAM are ignored, and the list pointer then stays put.
    static void extendedOp(State* state, DisplayList** dl);
    // Entry for no-ops. Leaves one without the magic alone; Call and Jump set the list pointer one
    // command before the target, to allow for the interpreter's step.
    static void noOpHook(State* state, DisplayList** dl);

    // Decoders of the commands under dl (and the operand commands behind it).
    static TexRect decodeTexRect(const DisplayList* dl);
    // Reads two commands from dl. The decoders do no bounds check; extendedOp has made that check
    // through the table's length before a handler calls them.
    static FillRect decodeFillRect(const DisplayList* dl);
    static Scissor decodeScissor(const DisplayList* dl);
    static ExtendedAlignment decodeRectAlign(const DisplayList* dl);
    // Reads three commands, one more than decodeRectAlign, to fill the bounds as well.
    static ExtendedAlignment decodeScissorAlign(const DisplayList* dl);
    static ViewportAlign decodeViewportAlign(const DisplayList* dl);
    static MatrixGroup decodeMatrixGroup(const DisplayList* dl);
    // Decodes a group, skips its operand command and passes it to the rsp; edit and byAddress are
    // both false for MatrixGroup and both true for EditGroupByAddress.
    static void matrixGroupCommand(State* state, DisplayList** dl, bool edit, bool byAddress);

    // The commands, by index.
    static void noOp(State* state, DisplayList** dl);
    static void print(State* state, DisplayList** dl);
    static void texrectV1(State* state, DisplayList** dl);
    static void fillrectV1(State* state, DisplayList** dl);
    static void setViewportV1(State* state, DisplayList** dl);
    static void setScissorV1(State* state, DisplayList** dl);
    static void setRectAlignV1(State* state, DisplayList** dl);
    static void setViewportAlignV1(State* state, DisplayList** dl);
    static void setScissorAlignV1(State* state, DisplayList** dl);
    static void setRefreshRateV1(State* state, DisplayList** dl);
    static void vertexZTestV1(State* state, DisplayList** dl);
    static void endVertexZTestV1(State* state, DisplayList** dl);
    static void matrixGroupV1(State* state, DisplayList** dl);
    static void popMatrixGroupV1(State* state, DisplayList** dl);
    static void forceUpscale2DV1(State* state, DisplayList** dl);
    static void forceTrueBilerpV1(State* state, DisplayList** dl);
    static void forceScaleLODV1(State* state, DisplayList** dl);
    static void forceBranchV1(State* state, DisplayList** dl);
    static void setRenderToRAMV1(State* state, DisplayList** dl);
    static void editGroupByAddressV1(State* state, DisplayList** dl);
    static void vertexV1(State* state, DisplayList** dl);
    static void pushViewportV1(State* state, DisplayList** dl);
    static void popViewportV1(State* state, DisplayList** dl);
    static void pushScissorV1(State* state, DisplayList** dl);
    static void popScissorV1(State* state, DisplayList** dl);
    static void pushOtherModeV1(State* state, DisplayList** dl);
    static void popOtherModeV1(State* state, DisplayList** dl);
    static void pushCombineV1(State* state, DisplayList** dl);
    static void popCombineV1(State* state, DisplayList** dl);
    static void pushProjectionMatrixV1(State* state, DisplayList** dl);
    static void popProjectionMatrixV1(State* state, DisplayList** dl);
    static void pushEnvColorV1(State* state, DisplayList** dl);
    static void popEnvColorV1(State* state, DisplayList** dl);
    static void pushBlendColorV1(State* state, DisplayList** dl);
    static void popBlendColorV1(State* state, DisplayList** dl);
    static void pushFogColorV1(State* state, DisplayList** dl);
    static void popFogColorV1(State* state, DisplayList** dl);
    static void pushFillColorV1(State* state, DisplayList** dl);
    static void popFillColorV1(State* state, DisplayList** dl);
    static void pushPrimColorV1(State* state, DisplayList** dl);
    static void popPrimColorV1(State* state, DisplayList** dl);
    static void pushGeometryModeV1(State* state, DisplayList** dl);
    static void popGeometryModeV1(State* state, DisplayList** dl);
    static void setDitherNoiseStrengthV1(State* state, DisplayList** dl);
    static void setRDRAMExtendedV1(State* state, DisplayList** dl);
    static void setProjectionMatrixFloatV1(State* state, DisplayList** dl);
    static void setViewMatrixFloatV1(State* state, DisplayList** dl);
    // Inverts its operand: 1 turns near clipping on, which reaches the rsp as setNoN(false).
    static void setNearClippingV1(State* state, DisplayList** dl);
    static void matrixFloatV1(State* state, DisplayList** dl);
    static void setVertexSegmentV1(State* state, DisplayList** dl);
    static void setTexcoordWrapPointV1(State* state, DisplayList** dl);
    static void setRectAspectV1(State* state, DisplayList** dl);
};

}  // namespace Orva
