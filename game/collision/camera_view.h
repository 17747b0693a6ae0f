// The 2D camera record, the view record's fields, the screen draw state, and
// the routines of the camera, projection and view-test stretch.
#pragma once

#include <cstdint>

#include "zadove/translated.h"

namespace game::coll_camera {

// This is the address of a word that itself holds an address, so it must be read first; the cam
// offsets are then added to the value it yields.
constexpr uint32_t kCameraPtr = 0x800F8318;    // word: the current CameraRecord
constexpr uint32_t kCameraRecords = 0x800F831C; // 256-byte records
constexpr uint32_t kCameraIndex = 0x800F828C;   // which record is created
// The last offset named in cam, 0xF4, still leaves its word inside these 0x100 bytes.
constexpr uint32_t kCameraSize = 0x100;
constexpr uint32_t kViewPtr = 0x800F8294;       // word: the ViewRecord
constexpr uint32_t kStagePtr = 0x800F843C;      // word: the current StageRecord
constexpr uint32_t kChangeFlag = 0x800D8150;    // u8: the object set changed
constexpr uint32_t kCurrentList = 0x800F8810;   // word: the current object list
constexpr uint32_t kDirectionBits = 0x800A6140; // u8[4]: +x, -x, +y, -y bits
constexpr uint32_t kDefaultFollow = 0x80065284;

namespace cam {
constexpr uint32_t kX = 0x00, kY = 0x04, kZ = 0x08;
// With the vector at 0x00 these make four corners of three floats, 12 bytes apart and without
// gaps, the spacing camera_step_tiles_clear uses to walk its points.
constexpr uint32_t kBottomLeft = 0x0C, kTopRight = 0x18, kBottomRight = 0x24;
// The 0x30 bytes from kSaved to kSavedCentre have room for four 12-byte vectors, as many as the
// corners at the start of the record take.
constexpr uint32_t kCentre = 0x30, kPrevCentre = 0x3C, kSaved = 0x48, kSavedCentre = 0x78;
constexpr uint32_t kStart = 0x84;
constexpr uint32_t kHalfW = 0x90, kHalfH = 0x94;
constexpr uint32_t kScreenW = 0x9C, kScreenH = 0xA0;
// These are neighbouring bytes, so a wider access at kMode would also touch the direction.
constexpr uint32_t kMode = 0xA8, kDirection = 0xA9;
constexpr uint32_t kSpeed = 0xAC;
constexpr uint32_t kMovedX = 0xB8, kMovedY = 0xBC;
constexpr uint32_t kStage = 0xD8;
constexpr uint32_t kTargetPos = 0xDC, kTarget = 0xE8;
constexpr uint32_t kFollow = 0xEC, kSecond = 0xF4;
}  // namespace cam

namespace view {
// With a scale of 0.5 the eye distance is 120 / 0.5 = 240: at the origin's depth the half height
// is 120 and lengths keep their size, and 240 further on the half height is 240 and lengths halve.
constexpr uint32_t kScale = 0x04, kOrigin = 0x10, kOffsetX = 0x14, kOffsetY = 0x18;
constexpr uint32_t kDepthSpan = 0x5C;
}  // namespace view

namespace stage {
// The pairs run x, z, y rather than x, y, z, so a bound cannot be found by indexing with the axis
// number.
constexpr uint32_t kXMin = 0x44, kXMax = 0x48, kZMin = 0x4C, kZMax = 0x50, kYMin = 0x54, kYMax = 0x58;
constexpr uint32_t kFlags = 0x10C;
constexpr uint32_t kStartPos = 0x11C;
}  // namespace stage

// ScreenDrawState, the record that the word kDrawStatePtr names.
namespace draw_state {
constexpr uint32_t kPtr = 0x800F9258;
constexpr uint32_t kOverlayRoutine = 0x58, kOverlayOn = 0x5C, kOverlayLevel = 0x5D;
// Each list spans 0x60 bytes, which is kOverlayVertices (24) entries of four bytes; a larger count
// would run from x into y, and from y into kSlots.
constexpr uint32_t kOverlayX = 0x60, kOverlayY = 0xC0;
constexpr uint32_t kSlots = 0x120;
constexpr int kSlotCount = 3;
// Unlike the offsets around them, these are absolute addresses and are not added to the record's.
constexpr uint32_t kColours = 0x800DB3F0, kSpareColour = 0x800DB438;
constexpr int kOverlayVertices = 24;
constexpr uint32_t kVertexOffset = 512;
}  // namespace draw_state

}  // namespace game::coll_camera

extern "C" {
// Screen draw state.
void func_800582CC(uint8_t* rdram, zadove_context* ctx);
void func_800582D8(uint8_t* rdram, zadove_context* ctx);
void func_800582E4(uint8_t* rdram, zadove_context* ctx);
void func_800587A0(uint8_t* rdram, zadove_context* ctx);
void func_80058924(uint8_t* rdram, zadove_context* ctx);
void func_80058958(uint8_t* rdram, zadove_context* ctx);
void func_8005896C(uint8_t* rdram, zadove_context* ctx);
void func_80058A14(uint8_t* rdram, zadove_context* ctx);
void func_80058B18(uint8_t* rdram, zadove_context* ctx);
void func_80058B44(uint8_t* rdram, zadove_context* ctx);
void func_80058B98(uint8_t* rdram, zadove_context* ctx);
void func_80058C10(uint8_t* rdram, zadove_context* ctx);
void func_80058C7C(uint8_t* rdram, zadove_context* ctx);

// Camera record.
void func_8005A4AC(uint8_t* rdram, zadove_context* ctx);
void func_8005A52C(uint8_t* rdram, zadove_context* ctx);
void func_8005A6E4(uint8_t* rdram, zadove_context* ctx);
void func_8005A71C(uint8_t* rdram, zadove_context* ctx);
void func_8005A824(uint8_t* rdram, zadove_context* ctx);
void func_8005A874(uint8_t* rdram, zadove_context* ctx);
void func_8005A894(uint8_t* rdram, zadove_context* ctx);
void func_8005A938(uint8_t* rdram, zadove_context* ctx);
void func_8005A994(uint8_t* rdram, zadove_context* ctx);
void func_8005A9BC(uint8_t* rdram, zadove_context* ctx);
void func_8005AA68(uint8_t* rdram, zadove_context* ctx);

// Projection and view tests.
void func_80058CC0(uint8_t* rdram, zadove_context* ctx);
void func_80058D2C(uint8_t* rdram, zadove_context* ctx);
void func_80058D60(uint8_t* rdram, zadove_context* ctx);
// A half width of 200 with a zero x offset gives (200 * 2 - 320) * 0.5 = 40.
void func_80058D94(uint8_t* rdram, zadove_context* ctx);
void func_80058E08(uint8_t* rdram, zadove_context* ctx);
void func_80058E70(uint8_t* rdram, zadove_context* ctx);
void func_80058EEC(uint8_t* rdram, zadove_context* ctx);
void func_80058F68(uint8_t* rdram, zadove_context* ctx);
// It overwrites the eye depth in the shared view record for the projection and then restores it,
// because the margins and the scale both read it from there.
void func_80059040(uint8_t* rdram, zadove_context* ctx);
void func_800590A4(uint8_t* rdram, zadove_context* ctx);
void func_800591B4(uint8_t* rdram, zadove_context* ctx);
void func_800591D0(uint8_t* rdram, zadove_context* ctx);
// On a screen 320 wide, a half width of 16 passes x from -15 to 335; -16 and 336 only touch the
// border and fail.
void func_800591EC(uint8_t* rdram, zadove_context* ctx);
void func_80059278(uint8_t* rdram, zadove_context* ctx);
void func_800592AC(uint8_t* rdram, zadove_context* ctx);
void func_80059300(uint8_t* rdram, zadove_context* ctx);
void func_8005934C(uint8_t* rdram, zadove_context* ctx);
// The size is halved with a shift, so a width of 15 counts as 7 on either side of the position.
void func_80059398(uint8_t* rdram, zadove_context* ctx);
void func_80059448(uint8_t* rdram, zadove_context* ctx);
void func_800594F8(uint8_t* rdram, zadove_context* ctx);
void func_800595A8(uint8_t* rdram, zadove_context* ctx);
void func_8005965C(uint8_t* rdram, zadove_context* ctx);
void func_80059700(uint8_t* rdram, zadove_context* ctx);
void func_800597A4(uint8_t* rdram, zadove_context* ctx);
void func_80059848(uint8_t* rdram, zadove_context* ctx);
// The comparisons include equality, so an edge exactly on the view's border still counts as
// inside.
void func_800598F0(uint8_t* rdram, zadove_context* ctx);
void func_80059A40(uint8_t* rdram, zadove_context* ctx);
void func_80059B78(uint8_t* rdram, zadove_context* ctx);
void func_80059BB0(uint8_t* rdram, zadove_context* ctx);
void func_80059BE8(uint8_t* rdram, zadove_context* ctx);
void func_80059CA4(uint8_t* rdram, zadove_context* ctx);
// Both bounds are compared with the top-left corner's depth, and a step from the low to the high
// threshold, ends included, returns 0 without a bound test.
void func_80059D60(uint8_t* rdram, zadove_context* ctx);
// Both components must be small to skip the map; if either is large, the points are queried in
// turn with the full step, and the first one refused ends the test with 0.
void func_80059DEC(uint8_t* rdram, zadove_context* ctx);

// Record blocks loaded by id.
void func_80064830(uint8_t* rdram, zadove_context* ctx);
void func_80064850(uint8_t* rdram, zadove_context* ctx);
void func_800648A4(uint8_t* rdram, zadove_context* ctx);
void func_800648DC(uint8_t* rdram, zadove_context* ctx);
}
