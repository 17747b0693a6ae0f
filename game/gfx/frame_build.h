// The per-frame display-list build: graphics context, the two graphics
// buffers with their prebuilt header lists, the 2D layer walk, the small
// render-state / texture / palette writers and the debug value line.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

namespace game::gfx {

// F3DEX / RDP command bytes, already in the top byte of w0.
namespace gbi {
constexpr uint32_t kMtx = 0x01000000;
constexpr uint32_t kMoveMem = 0x03000000;
constexpr uint32_t kDl = 0x06000000;
constexpr uint32_t kLoadUcode = 0xAF000000;
constexpr uint32_t kRdpHalf2 = 0xB3000000;
constexpr uint32_t kRdpHalf1 = 0xB4000000;
constexpr uint32_t kClearGeometryMode = 0xB6000000;
constexpr uint32_t kEndDl = 0xB8000000;
constexpr uint32_t kSetOtherModeL = 0xB9000000;
constexpr uint32_t kSetOtherModeH = 0xBA000000;
constexpr uint32_t kTexture = 0xBB000000;
constexpr uint32_t kMoveWord = 0xBC000000;
constexpr uint32_t kTexRect = 0xE4000000;
constexpr uint32_t kRdpLoadSync = 0xE6000000;
constexpr uint32_t kRdpPipeSync = 0xE7000000;
constexpr uint32_t kRdpTileSync = 0xE8000000;
constexpr uint32_t kRdpFullSync = 0xE9000000;
constexpr uint32_t kSetScissor = 0xED000000;
constexpr uint32_t kSetPrimDepth = 0xEE000000;
constexpr uint32_t kLoadTlut = 0xF0000000;
constexpr uint32_t kSetTileSize = 0xF2000000;
constexpr uint32_t kLoadBlock = 0xF3000000;
constexpr uint32_t kSetTile = 0xF5000000;
constexpr uint32_t kFillRect = 0xF6000000;
constexpr uint32_t kSetFillColor = 0xF7000000;
constexpr uint32_t kSetBlendColor = 0xF9000000;
constexpr uint32_t kSetPrimColor = 0xFA000000;
constexpr uint32_t kSetTImg = 0xFD000000;
constexpr uint32_t kSetZImg = 0xFE000000;
constexpr uint32_t kSetCImg = 0xFF000000;
// G_MOVEWORD G_MW_SEGMENT; the segment's byte offset goes in bits 8-23.
constexpr uint32_t kMoveWordSegment = 0xBC000006;
}  // namespace gbi

// GfxContext, 120 bytes; the current one is named by kContextPtr.
namespace gctx {
constexpr uint32_t kFormat = 0x04;  // u8
constexpr uint32_t kSize = 0x05;    // u8
constexpr uint32_t kWidth = 0x06;   // u16
constexpr uint32_t kHeight = 0x08;  // u16
constexpr uint32_t kFramebuffer = 0x0C;
constexpr uint32_t kZBuffer = 0x10;
constexpr uint32_t kFrameRecord = 0x14;
constexpr uint32_t kScissor = 0x18;  // 4 x u16: x0, y0, x1, y1
constexpr uint32_t kProjection = 0x20;
constexpr uint32_t kPerspNorm = 0x60;  // u16
constexpr uint32_t kViewport = 0x68;
constexpr uint32_t kBytes = 120;
}  // namespace gctx

// FrameRecord fields the frame build takes over.
namespace frec {
constexpr uint32_t kFramebuffer = 0x00;
constexpr uint32_t kFormat = 0x08;  // u8
constexpr uint32_t kSize = 0x09;    // u8
constexpr uint32_t kWidth = 0x0A;   // u16
constexpr uint32_t kHeight = 0x0C;  // u16
constexpr uint32_t kRetraces = 0x14;  // u8
}  // namespace frec

// Graphics buffer header.
namespace gbuf {
constexpr uint32_t kBusy = 0x00;
constexpr uint32_t kIndex = 0x04;
constexpr uint32_t kCursor = 0x08;
constexpr uint32_t kEnd = 0x0C;
constexpr uint32_t kContextCopy = 0x10;  // GfxContext +0x04..+0x17
constexpr uint32_t kContextCopyBytes = 0x14;
constexpr uint32_t kScissorCopy = 0x24;
constexpr uint32_t kSegmentCopy = 0x2C;
constexpr uint32_t kProjection = 0x70;
constexpr uint32_t kViewport = 0xB0;
constexpr uint32_t kSegmentsDl = 0xC0;
constexpr uint32_t kColorImageDl = 0x150;
constexpr uint32_t kDepthImageDl = 0x168;
constexpr uint32_t kScissorDl = 0x180;
constexpr uint32_t kFullScissorDl = 0x198;
constexpr uint32_t kFillScreenDl = 0x1B0;
constexpr uint32_t kFillScreenAltDl = 0x1C8;
constexpr uint32_t kListStart = 0x1E0;
constexpr uint32_t kListBytes = 104856;
constexpr uint32_t kBytes = 105336;
}  // namespace gbuf

// Globals of the frame build.
constexpr uint32_t kContextPtr = 0x800A8510;
constexpr uint32_t kDrawEntries = 0x800A8514;
constexpr uint32_t kDrawEntryCount = 0x800A8518;
constexpr uint32_t kGraphicsState = 0x800A851C;
constexpr uint32_t kRetracesPerFrame = 0x800A8520;  // u8
constexpr uint32_t kTaskUcodeRow = 0x800A8524;
constexpr uint32_t kLoadedUcodeRow = 0x800A8528;
constexpr uint32_t kBufferIndex = 0x800A852C;
constexpr uint32_t kReopenFlag = 0x800A85E0;
constexpr uint32_t kCachedTexture = 0x800A85E4;
constexpr uint32_t kCachedPalette = 0x800A85E8;
constexpr uint32_t kFrameCounter = 0x800A8628;
constexpr uint32_t kResetState = 0x800A84E0;
constexpr uint32_t kClockRate = 0x800AAC40;  // u64
constexpr uint32_t kUcodeTable = 0x800A9A30;  // 12-byte rows
constexpr uint32_t kUcodeRowBytes = 12;
constexpr uint32_t kUcodeWants3d = 1;  // u8
constexpr uint32_t kUcodeText = 4;
constexpr uint32_t kUcodeData = 8;
constexpr uint32_t kIdentityMtx = 0x800AA310;
constexpr uint32_t kOrthoNear = 0x800B26C4;  // f32
constexpr uint32_t kOrthoFar = 0x800B26C8;   // f32
constexpr uint32_t kSegmentTable = 0x800FAFD8;
constexpr uint32_t kBuffers = 0x801940C0;
constexpr uint32_t kBuffersBytes = 0x336F0;
constexpr uint32_t kListStartWord = 0x8010D960;
constexpr uint32_t kCurrentBuffer = 0x8010D9F4;
constexpr uint32_t kDefaultColour = 0x8010D964;
constexpr uint32_t kBlendColour = 0x8010D968;
constexpr uint32_t kViMode = 0x8010D970;
constexpr uint32_t kDebugLine = 0x8010DA00;
constexpr uint32_t kOutputBuffer = 0x801834C0;
constexpr uint32_t kOutputBufferEnd = 0x801934C0;

// Segments the buffer's lists are reached through.
constexpr uint32_t kSegBuffer = 13;
constexpr uint32_t kSegZBuffer = 14;
constexpr uint32_t kSegFramebuffer = 15;
constexpr uint32_t seg(uint32_t n, uint32_t off) { return (n << 24) | off; }

// 2D draw entries (8 bytes) and the generic kind-9 record.
namespace entry {
constexpr uint32_t kKind = 0;    // u8
constexpr uint32_t kRecord = 4;
constexpr uint32_t kBytes = 8;
}  // namespace entry
namespace generic {
constexpr uint32_t kRoutine = 0x08;
constexpr uint32_t kList = 0x0C;
constexpr uint32_t kFlags = 0x10;  // u16
constexpr uint16_t kCpuTask = 0x02;
constexpr uint16_t kKeepUcode = 0x04;
constexpr uint16_t kUcodeRow1 = 0x08 | 0x80;
constexpr uint16_t kUcodeRow0 = 0x20;
constexpr uint16_t kNoReopen = 0x40;
}  // namespace generic

// Render-state helpers.
constexpr uint32_t kDxtTable = 0x800A85F0;        // s16 per words-per-row 0..32
constexpr uint32_t kRenderStateTable = 0x800A8638;  // 128-byte entries
constexpr uint32_t kBlendColourDl = 0x800A8530;

// Debug value line and view records.
namespace debug_line {
constexpr uint32_t kValue = 0x00;
constexpr uint32_t kShown = 0x04;
}  // namespace debug_line
constexpr uint32_t kDebugLineFormat = 0x800B2890;
constexpr uint32_t kViewRecordWord = 0x800B29F0;
constexpr uint32_t kFramebufferCopyDl = 0x800A9600;

// Neighbours reached by console address.
namespace neighbour {
constexpr uint32_t kTakeFrameRecord = 0x80071760;
constexpr uint32_t kTakeTask = 0x8007288C;
constexpr uint32_t kSubmitGraphicsTask = 0x800728CC;
constexpr uint32_t kSubmitCpuTask = 0x800728EC;
constexpr uint32_t kSubmitMarker = 0x8007291C;
constexpr uint32_t kFillGraphicsTask = 0x80072940;
constexpr uint32_t kDrawKind3 = 0x800787F8;
constexpr uint32_t kDrawKind4 = 0x80078C20;
constexpr uint32_t kDrawKind5 = 0x80077930;
constexpr uint32_t kDrawKind6 = 0x80078A40;
constexpr uint32_t kDrawKind7 = 0x80077F30;
constexpr uint32_t kDrawKind8 = 0x8007BEE8;
}  // namespace neighbour

}  // namespace game::gfx

// Frame build.
// 2D layers.
// Render state, textures, palettes.
// Debug value line, view records, small routines.

namespace game::gfx {
// Appends one command at *list_ptr and advances it.
inline void put(uint8_t* rdram, uint32_t list_ptr, uint32_t w0, uint32_t w1) {
    uint32_t p = rd<uint32_t>(rdram, list_ptr);
    wr<uint32_t>(rdram, p, w0);
    wr<uint32_t>(rdram, p + 4, w1);
    wr<uint32_t>(rdram, list_ptr, p + 8);
}
}  // namespace game::gfx
