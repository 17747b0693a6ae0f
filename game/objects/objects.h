// The game's object core: heap, fixed pointer lists, object records and
// pools, the object lists with their per-frame run, tree searches and the
// object hierarchy. Record layouts are given as offset constants so that
// every subsystem names the same field the same way.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/fault.h"
#include "game/sections.h"
#include "zadove/translated.h"

namespace game::objects {

// Offset of a main-section function for the section table.
using game::main_offset;

// ---------------------------------------------------------------------------
// Game heap
// ---------------------------------------------------------------------------
namespace heap {
constexpr uint32_t kArenaStartWord = 0x800F93F0;
constexpr uint32_t kArenaEndWord = 0x800F93F4;
constexpr uint32_t kSentinel = 0x800F93F8;
constexpr uint32_t kArenaStart = 0x802078B0;
constexpr uint32_t kArenaEnd = 0x80400000;
constexpr uint32_t kReport = 0x800A65AC;  // five words, shown by the crash screen
constexpr uint32_t kReportSize = 20;
constexpr uint32_t kSpareWordA = 0x800A65C0;
constexpr uint32_t kSpareWordB = 0x800A65C4;
constexpr uint16_t kMagic = 0x0913;
// HeapBlockHeader
constexpr uint32_t kMagicOff = 0x0;  // u16
constexpr uint32_t kInUse = 0x2;     // u16
constexpr uint32_t kPrev = 0x4;
constexpr uint32_t kNext = 0x8;
constexpr uint32_t kSize = 0xC;
constexpr uint32_t kHeaderSize = 16;
// The fill check's file-name string.
constexpr uint32_t kFillCheckFile = 0x800B0DA0;
}  // namespace heap

// ---------------------------------------------------------------------------
// ObjList: 20-byte header in front of a caller's slot array
// ---------------------------------------------------------------------------
namespace list {
constexpr uint32_t kRead = 0x2;      // s16
constexpr uint32_t kWrite = 0x4;     // s16
constexpr uint32_t kCount = 0x6;     // s16
constexpr uint32_t kCapacity = 0x8;  // s16
constexpr uint32_t kCounter = 0xC;   // address of the owner's s16 in-use counter
constexpr uint32_t kSlots = 0x10;
constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kVacated = 1;
constexpr int16_t kNone = 150;
// The shared iterator (one walk at a time).
constexpr uint32_t kIterList = 0x800A6130;
constexpr uint32_t kIterNext = 0x800DB320;
}  // namespace list

// A console pointer usable as an item: cached segment, bits 24-27 clear.
inline bool is_segment_clean(uint32_t p) { return (p & 0x0F000000u) == 0; }

// ---------------------------------------------------------------------------
// GameObject
// ---------------------------------------------------------------------------
namespace obj {
constexpr uint32_t kMagicValue = 0x19971110;
constexpr uint32_t kRecordSize = 636;
constexpr uint32_t kMagic = 0x000;
constexpr uint32_t kStateByte = 0x004;  // 1 = kept
constexpr uint32_t kOwner = 0x005;      // 0 main record, 1-254 pool number, 255 free pool element
constexpr uint32_t kRecordState = 0x006;
constexpr uint32_t kId = 0x00C;
constexpr uint32_t kKindCode = 0x00C;  // u16
constexpr uint32_t kIdLow = 0x00E;     // u16: class << 10 | instance
constexpr uint32_t kMode = 0x018;
constexpr uint32_t kRoutine = 0x020;
constexpr uint32_t kReleaseFrames = 0x028;
constexpr uint32_t kReleaseHook = 0x02C;
constexpr uint32_t kDrawGroup = 0x031;
constexpr uint32_t kLocalPos = 0x03C;
constexpr uint32_t kLocalRot = 0x048;
constexpr uint32_t kLocalAngle = 0x050;
constexpr uint32_t kPivot = 0x054;
constexpr uint32_t kLocalScale = 0x06C;
constexpr uint32_t kWorldPos = 0x084;
constexpr uint32_t kDrawDepth = 0x08C;
constexpr uint32_t kWorldRot = 0x090;
constexpr uint32_t kWorldAngle = 0x098;
constexpr uint32_t kWorldScale = 0x09C;
constexpr uint32_t kPrevWorldPos = 0x0A8;
constexpr uint32_t kDrawScale = 0x100;
constexpr uint32_t kDrawOffset = 0x10C;
constexpr uint32_t kPose = 0x138;
constexpr uint32_t kDrawType = 0x164;
constexpr uint32_t kKindDesc = 0x168;
constexpr uint32_t kGfx = 0x16C;
constexpr uint32_t kProbes = 0x174;
constexpr uint32_t kAttachMode = 0x17C;
constexpr uint32_t kListState = 0x17D;
constexpr uint32_t kSlot = 0x17E;  // s16, 150 = none
constexpr uint32_t kParent = 0x180;
constexpr uint32_t kChildCount = 0x184;  // s16
constexpr uint32_t kChildren = 0x188;    // 20 words
constexpr uint32_t kBackRefAddr = 0x1D8;
constexpr uint32_t kBackRefValue = 0x1DC;
constexpr uint32_t kWorkInline = 0x1F2;  // u8: 1 when the work memory is the inline area
constexpr uint32_t kWork = 0x1F4;
constexpr uint32_t kWorkRelease = 0x1F8;
constexpr uint32_t kInlineWork = 0x24C;
constexpr uint32_t kInlineWorkSize = 48;
constexpr int kMaxChildren = 20;

constexpr uint8_t kRecordFree = 3;
constexpr uint8_t kRecordMainInUse = 0;
constexpr uint8_t kRecordPoolInUse = 2;
constexpr uint8_t kOwnerFreeElement = 255;

constexpr uint8_t kModeReleased = 255;

constexpr uint8_t kAttachOffset = 0;
constexpr uint8_t kAttachFree = 1;
constexpr uint8_t kAttachRotate = 2;
constexpr uint8_t kAttachRotateNoMirror = 3;

constexpr uint8_t kListNone = 0;
constexpr uint8_t kListPending = 1;
constexpr uint8_t kListCurrent = 2;
constexpr uint8_t kListReleased = 3;
constexpr uint8_t kListDetached = 4;

constexpr uint16_t kPlayerKind = 0x4001;
}  // namespace obj

// ObjKindDesc fields the creation reads.
namespace kind {
constexpr uint32_t kDrawType = 0x20;  // u8 of the kind's header record
constexpr uint32_t kEntry = 0x44;     // the kind's entry routine
}  // namespace kind

// ObjPool header (12 bytes in the owner's data) and its 640-byte elements.
namespace pool {
constexpr uint32_t kInUse = 0x0;  // s16 elements in use
constexpr uint32_t kNumber = 0x2;  // s16 owner number (registry slot + 1)
constexpr uint32_t kCount = 0x4;
constexpr uint32_t kStorage = 0x8;
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kElementSize = 640;
// Element word +0 holds the pool header; the GameObject follows.
constexpr uint32_t kObjectOffset = 4;
}  // namespace pool

// ---------------------------------------------------------------------------
// ObjListSet and globals
// ---------------------------------------------------------------------------
namespace set {
constexpr uint32_t kListSet = 0x800F87F8;
constexpr uint32_t kPassRoutine = 0x00;
constexpr uint32_t kFreeRecords = 0x04;
constexpr uint32_t kCurrent = 0x18;
constexpr uint32_t kCurrentTable = 0x1C;
constexpr uint32_t kPlayer = 0x30;
constexpr uint32_t kPending = 0x34;
constexpr uint32_t kDetached = 0x48;
constexpr uint32_t kReleased = 0x5C;
constexpr uint32_t kDraw = 0x70;
constexpr uint32_t kPools = 0x84;
constexpr uint32_t kPoolTable = 0x88;
constexpr uint32_t kCategoryHeads = 0x9C;
constexpr uint32_t kCategoryTable = 0xAC;
constexpr uint32_t kParked = 0xFC;

constexpr uint32_t kCurrentListWord = 0x800F8810;
constexpr uint32_t kPlayerWord = 0x800F8828;
constexpr uint32_t kPendingList = 0x800F882C;
constexpr uint32_t kDetachedList = 0x800F8840;
constexpr uint32_t kReleasedList = 0x800F8854;
constexpr uint32_t kPoolRegistryWord = 0x800F887C;
constexpr uint32_t kCategoryHeadWords = 0x800F8894;
constexpr uint32_t kCategoryLists = 0x800F88A4;
constexpr uint32_t kParkedList = 0x800F88F4;

constexpr uint32_t kMainRecords = 0x800C88E0;
constexpr int kMainRecordCount = 100;
constexpr uint32_t kInUseCounter = 0x800A055C;

constexpr uint32_t kFreeSlots = 0x800D8158;
constexpr uint32_t kCurrentSlots = 0x800D82E8;
constexpr uint32_t kCategorySlots = 0x800D8540;  // + 600 k
constexpr uint32_t kPendingSlots = 0x800D8EA0;
constexpr uint32_t kDetachedSlots = 0x800D90F8;
constexpr uint32_t kReleasedSlots = 0x800D9350;
constexpr uint32_t kDrawSlots = 0x800D95A8;
constexpr uint32_t kPoolSlots = 0x800D9800;
constexpr uint32_t kParkedSlots = 0x800D9A58;
constexpr int16_t kListSlots = 150;
constexpr int16_t kParkedCapacity = 10;

constexpr uint32_t kChangeFlag = 0x800D8150;  // u8
constexpr uint32_t kPhaseResult = 0x800D8154;
constexpr uint32_t kPhase = 0x800A0550;
constexpr uint32_t kPhaseHandlers = 0x800A0554;
constexpr uint32_t kParentFirstRoutines = 0x800A0540;
constexpr uint32_t kChildrenFirstRoutines = 0x800A0548;
constexpr uint32_t kTeardownFlag = 0x800F8D4C;
constexpr uint32_t kReleaseHookEnabled = 0x800A6EB8;
}  // namespace set

namespace globals {
constexpr uint32_t kBase = 0x800F7EA0;
constexpr uint32_t kPassSelect = 0x5;  // u8
constexpr uint32_t kPlayIndex = 0x800F828C;  // GameGlobals +0x3EC, s16
constexpr uint32_t kPhaseHookA = 0xB24;
constexpr uint32_t kPhaseHookB = 0xED4;
constexpr uint32_t kDrawState = 0x800F9258;  // word: the draw-state record
}  // namespace globals

// Routines of neighbouring subsystems, called through their console
// addresses so that each subsystem builds and tests on its own.
namespace neighbour {
constexpr uint32_t kFill16 = 0x80065728;          // (dest, bytes, s16 value)
constexpr uint32_t kCopy16 = 0x80065528;          // (dest, src, bytes)
constexpr uint32_t kCopyVec3 = 0x80065490;        // (dest, src)
constexpr uint32_t kSinDeg = 0x80066DE4;          // f32 -> f32
constexpr uint32_t kCosDeg = 0x80066E88;          // f32 -> f32
constexpr uint32_t kStoreScreenPos = 0x800474B0;  // (object)
constexpr uint32_t kSaveVelocity = 0x80048EDC;    // (object)
constexpr uint32_t kReleaseSubtree = 0x80048BA0;  // (object) release hooks, children first
constexpr uint32_t kWriteBackRefs = 0x80048CC0;   // (object)
constexpr uint32_t kWriteBackRefsEnd = 0x80048CF8;
constexpr uint32_t kContactPass = 0x80060CF0;     // (slots, count)
constexpr uint32_t kCarrierPass = 0x800623C8;     // (slots, count)
constexpr uint32_t kPadManagerCreate = 0x8007C540;
constexpr uint32_t kPadRead = 0x80064920;
constexpr uint32_t kKindSlot = 0x80051100;        // (kind) -> slot address or 0
constexpr uint32_t kGfxCreate = 0x80045730;       // (object) -> non-zero on success
constexpr uint32_t kGfxTeardown = 0x80045414;     // (object)
constexpr uint32_t kProbesCreate = 0x80052B04;    // (object) -> 1 / 0
constexpr uint32_t kProbesRelease = 0x800528C8;   // (object)
constexpr uint32_t kIdleRoutine = 0x80065284;     // returns 0, does nothing
}  // namespace neighbour

template <class... Args>
inline gpr call_at(uint8_t* rdram, zadove_context* ctx, uint32_t addr, Args... args) {
    return game::call_addr(rdram, ctx, addr, args...);
}

}  // namespace game::objects

// ---------------------------------------------------------------------------
// Translated functions of the object core
// ---------------------------------------------------------------------------

// Heap

// Fixed pointer lists

// Object records, creation, work memory and pools

// Object lists and the per-frame run

// Identifiers and tree searches

// Hierarchy and positions

// Category lists

