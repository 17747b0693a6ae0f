// The 2D camera record, the view record's fields, the screen draw state, and
// the routines of the camera, projection and view-test stretch.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::coll_camera {

constexpr uint32_t kCameraPtr = 0x800F8318;    // word: the current CameraRecord
constexpr uint32_t kCameraRecords = 0x800F831C; // 256-byte records
constexpr uint32_t kCameraIndex = 0x800F828C;   // which record is created
constexpr uint32_t kCameraSize = 0x100;
constexpr uint32_t kViewPtr = 0x800F8294;       // word: the ViewRecord
constexpr uint32_t kStagePtr = 0x800F843C;      // word: the current StageRecord
constexpr uint32_t kChangeFlag = 0x800D8150;    // u8: the object set changed
constexpr uint32_t kCurrentList = 0x800F8810;   // word: the current object list
constexpr uint32_t kDirectionBits = 0x800A6140; // u8[4]: +x, -x, +y, -y bits
constexpr uint32_t kDefaultFollow = 0x80065284;

namespace cam {
constexpr uint32_t kX = 0x00, kY = 0x04, kZ = 0x08;
constexpr uint32_t kBottomLeft = 0x0C, kTopRight = 0x18, kBottomRight = 0x24;
constexpr uint32_t kCentre = 0x30, kPrevCentre = 0x3C, kSaved = 0x48, kSavedCentre = 0x78;
constexpr uint32_t kStart = 0x84;
constexpr uint32_t kHalfW = 0x90, kHalfH = 0x94;
constexpr uint32_t kScreenW = 0x9C, kScreenH = 0xA0;
constexpr uint32_t kMode = 0xA8, kDirection = 0xA9;
constexpr uint32_t kSpeed = 0xAC;
constexpr uint32_t kMovedX = 0xB8, kMovedY = 0xBC;
constexpr uint32_t kStage = 0xD8;
constexpr uint32_t kTargetPos = 0xDC, kTarget = 0xE8;
constexpr uint32_t kFollow = 0xEC, kSecond = 0xF4;
}  // namespace cam

namespace view {
constexpr uint32_t kScale = 0x04, kOrigin = 0x10, kOffsetX = 0x14, kOffsetY = 0x18;
constexpr uint32_t kDepthSpan = 0x5C;
}  // namespace view

namespace stage {
constexpr uint32_t kXMin = 0x44, kXMax = 0x48, kZMin = 0x4C, kZMax = 0x50, kYMin = 0x54, kYMax = 0x58;
constexpr uint32_t kFlags = 0x10C;
constexpr uint32_t kStartPos = 0x11C;
}  // namespace stage

// ScreenDrawState, the record that the word kDrawStatePtr names.
namespace draw_state {
constexpr uint32_t kPtr = 0x800F9258;
constexpr uint32_t kOverlayRoutine = 0x58, kOverlayOn = 0x5C, kOverlayLevel = 0x5D;
constexpr uint32_t kOverlayX = 0x60, kOverlayY = 0xC0;
constexpr uint32_t kSlots = 0x120;
constexpr int kSlotCount = 3;
constexpr uint32_t kColours = 0x800DB3F0, kSpareColour = 0x800DB438;
constexpr int kOverlayVertices = 24;
constexpr uint32_t kVertexOffset = 512;
}  // namespace draw_state

}  // namespace game::coll_camera

// Screen draw state.

// Camera record.

// Projection and view tests.

// Record blocks loaded by id.
