// The fatal stops of the object code's checks: the source-file name each
// reports (text in game data, a copy per check) and its line.
#pragma once

#include "game/records/fault.h"

namespace game {

// The object lists around the current list and the per-frame run.
struct ObjListStops {
    // File-name strings of the object manager's checks, one per check.
    static constexpr FatalStop kBadMagic{0x800B0340, 274};
    static constexpr FatalStop kFixedSlotTaken{0x800B0350, 528};
    static constexpr FatalStop kFixedSlotRange{0x800B0360, 539};
    static constexpr FatalStop kPutListed{0x800B0370, 573};
    static constexpr FatalStop kPutRefused{0x800B0380, 585};
    static constexpr FatalStop kEndBadAddress{0x800B0390, 609};
    static constexpr FatalStop kEndUnlisted{0x800B03A0, 619};
    static constexpr FatalStop kRingFull{0x800B03B0, 683};
    static constexpr FatalStop kPreOrderAddress{0x800B03C0, 729};
    static constexpr FatalStop kPostOrderAddress{0x800B03D0, 758};
    static constexpr FatalStop kEmptyBadItem{0x800B03E0, 801};
    static constexpr FatalStop kEnterAddress{0x800B03F0, 912};
    static constexpr FatalStop kEnterMagic{0x800B0400, 922};
    static constexpr FatalStop kPendingListed{0x800B0410, 957};
    static constexpr FatalStop kPendingFull{0x800B0420, 969};
    static constexpr FatalStop kPendingEmpty{0x800B0430, 1009};
    static constexpr FatalStop kPendingLeft{0x800B0440, 1020};
    static constexpr FatalStop kDetachedListed{0x800B0450, 1104};
    static constexpr FatalStop kDetachedFull{0x800B0460, 1115};
    static constexpr FatalStop kDetachedEmpty{0x800B0470, 1151};
    static constexpr FatalStop kLeaveUnlisted{0x800B0480, 1186};
    static constexpr FatalStop kLeaveNotCurrent{0x800B0490, 1196};
    static constexpr FatalStop kLeaveHasParent{0x800B04A0, 1205};
    static constexpr FatalStop kCountdownAddress{0x800B0540, 1421};
    static constexpr FatalStop kReleasedEmpty{0x800B0550, 1433};
    static constexpr FatalStop kRunNoList{0x800B0560, 1565};
    static constexpr FatalStop kPhaseNoList{0x800B05D8, 1623};
    static constexpr FatalStop kParkNull{0x800B05E8, 1719};
    static constexpr FatalStop kParkVacated{0x800B05F8, 1726};
};

// Object records and their work memory.
struct ObjRecordStops {
    static constexpr FatalStop kDestroyNull{0x800B04B0, 1236};
    static constexpr FatalStop kDestroyAddress{0x800B04C0, 1245};
    static constexpr FatalStop kDestroyMagic{0x800B04D0, 1254};
    static constexpr FatalStop kReleaseNull{0x800B04E0, 1280};
    static constexpr FatalStop kReleaseAddress{0x800B04F0, 1288};
    static constexpr FatalStop kReleaseMagic{0x800B0500, 1297};
    static constexpr FatalStop kReleasePending{0x800B0510, 1306};
    static constexpr FatalStop kReleaseTwice{0x800B0520, 1324};
    static constexpr FatalStop kReleasedFull{0x800B0530, 1344};
    // The work-memory and state-byte checks belong to a source file whose name
    // string lies among the object core's strings; its exact address is not
    // known, so they share one. The lines are the game's.
    static constexpr FatalStop kWorkReleaseNone{0x800B0610, 540};
    static constexpr FatalStop kWorkAddress{0x800B0610, 582};
    static constexpr FatalStop kWorkTaken{0x800B0610, 591};
    static constexpr FatalStop kStateOfFreeRecord{0x800B0610, 0};
};

// The display selectors.
struct DisplaySelectorStops {
    // The check belongs to a source file whose name string lies among the
    // object core's strings; its exact address and line are not known, so it
    // shares the object core's record.
    static constexpr FatalStop kNotConvertible{0x800B0610, 0};
    // A palette selected for a display record outside the cached segment:
    // the object manager's file, its line.
    static constexpr FatalStop kSelectorRecord{0x800B0610, 435};
};

// Parents and children of objects.
struct ObjHierarchyStops {
    static constexpr FatalStop kParentFull{0x800B07A0, 2406};
    static constexpr FatalStop kHasParent{0x800B07B0, 2416};
    static constexpr FatalStop kNoFreeChildSlot{0x800B07C0, 2432};
    static constexpr FatalStop kRemoveNoParent{0x800B07D0, 2453};
    static constexpr FatalStop kAdoptHasParent{0x800B07E0, 2498};
    static constexpr FatalStop kDetachNoParent{0x800B07F0, 2546};
    static constexpr FatalStop kNoRoutine{0x800B0820, 3006};
    static constexpr FatalStop kMirrorNull{0x800B0860, 3561};
};

// The object routines: states, copies and draw types.
struct ObjRoutineStops {
    static constexpr FatalStop kNoState{0x800B0830, 3066};
    static constexpr FatalStop kNoStateOverride{0x800B0840, 3096};
    static constexpr FatalStop kNoRemoval{0x800B0850, 3141};
    static constexpr FatalStop kCopyNoDest{0x800B0800, 2761};
    static constexpr FatalStop kCopyNoSource{0x800B0810, 2768};
    static constexpr FatalStop kDrawType{0x800B0870, 3630};
};

// The checked fill and copy.
struct ObjUtilityStops {
    // Source files and lines the checked routines stop with.
    static constexpr FatalStop kCopyHalf{0x800B0DAC, 456};
    static constexpr FatalStop kCopyByte{0x800B0DB8, 484};
    static constexpr FatalStop kFillHalf{0x800B0DC4, 583};
    static constexpr FatalStop kFillByte{0x800B0DD0, 612};
};

// The heap.
struct HeapStops {
    static constexpr FatalStop kFillCheck{0x800B0DA0, 53};
};

// The pointer lists.
struct PointerListStops {
    static constexpr FatalStop kEnqueueUnclean{0x800B0B60, 214};
};

// The load registry.
struct LoadRegistryStops {
    static constexpr FatalStop kNullKeyEntry{0x800B09B0, 82};
    static constexpr FatalStop kNullRamEntry{0x800B09C0, 100};
    // The use count is one byte: one more user than 255 would wrap it to 0 and
    // free a block in use.
    static constexpr FatalStop kTooManyUses{0x800B09B0, 127};
    static constexpr FatalStop kRegistryFull{0x800B09D0, 181};
    static constexpr FatalStop kReleaseRomReference{0x800B09E0, 247};
    // A key looked up, or a copy released, that was never registered.
    static constexpr FatalStop kNotRegistered{0x800B09E0, 300};
    static constexpr FatalStop kNoOverlayMemory{0x800B09F0, 424};
};

// The resource sets.
struct ResourceSetStops {
    static constexpr FatalStop kLookupNoKind{0x800B0A30, 149};
    static constexpr FatalStop kLookupNotInSet{0x800B0A40, 161};
    static constexpr FatalStop kNoEntryRoutine{0x800B0A7C, 588};
    static constexpr FatalStop kEntriesOutOfSlots{0x800B0A8C, 607};
    static constexpr FatalStop kTooManyNewKinds{0x800B0A9C, 655};
    static constexpr FatalStop kNoRecordMemory{0x800B0AAC, 665};
};

// The kind records.
struct KindRecordStops {
    static constexpr FatalStop kKindNotInTable{0x800B0A00, 590};
    static constexpr FatalStop kFirstBlockFailed{0x800B0A10, 652};
    static constexpr FatalStop kSecondBlockFailed{0x800B0A20, 673};
    static constexpr FatalStop kRecordWithoutKind{0x800B0A50, 315};
    static constexpr FatalStop kNoTypeData{0x800B0C50, 495};
    static constexpr FatalStop kTypeInitFailed{0x800B0C60, 511};
};

// The kind resources.
struct KindResourceStops {
    // The heap had no room for a kind's arrays or its data record: the loads
    // would otherwise read into a null block.
    static constexpr FatalStop kNoPartMemory{0x800B0C50, 620};
    static constexpr FatalStop kNoHeaderMemory{0x800B0A00, 540};
    static constexpr FatalStop kNoKindDataMemory{0x800B0A00, 700};
};

// The image resources.
struct ImageResourceStops {
    static constexpr FatalStop kNoFrameMemory{0x800B0C00, 52};
    static constexpr FatalStop kNoBlockMemory{0x800B0C10, 86};
    static constexpr FatalStop kNoTileImageMemory{0x800B0C20, 255};
    static constexpr FatalStop kNoGrownImageMemory{0x800B0C30, 313};
    static constexpr FatalStop kImageFailed{0x800B0C40, 416};
};

}  // namespace game
