// Names that objects/rotating_block.cpp and the frame-thread tests still
// read, now spelled through the records; kept until they read the records
// themselves. Everything else once declared here is in game/functions.h and
// game/include/game/records/.
#pragma once

#include "game/function.h"
#include "game/os.h"
#include "game/records/boot.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/irq_manager.h"

namespace game::sysio {

namespace irq {
constexpr uint32_t kFirstClient = IrqMgr::first_client.offset;
}  // namespace irq

namespace camera {
constexpr uint32_t kRecordPtr = GameGlobals::camera.offset + GameGlobals::kAddress;
constexpr uint32_t kFlag = CameraRecord::landed.offset;
}  // namespace camera

// The rotating block's GameObject and probe words.
namespace block {
constexpr uint32_t kScreenX = 0x34, kScreenY = 0x38;
constexpr uint32_t kKindRecord = 0x168, kFrameBase = 0x88;
constexpr uint32_t kProbeSet = 0x174, kProbeHeader = 0x00, kEdgeA = 0x18, kEdgeB = 0x1A;
constexpr uint32_t kState = 0x1EC;
constexpr int32_t kScreenW = 320, kScreenH = 240;
constexpr uint32_t kSound = 618;
constexpr uint32_t kSetSelector = UntranslatedRoutines::kBlockFrameSelect;
}  // namespace block

}  // namespace game::sysio
