// game/include/game/records/screen_picture.h
// The animated screen picture: the data of its overlay (offsets in its
// image, whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ScreenPictureOverlay {
    static constexpr uint32_t kCodeSize = 0x370;
    static constexpr uint32_t kGraphics = 0x434;    // the kind's display descriptor
    static constexpr uint32_t kImage = 0x43C;       // image description for the quad mesh
    static constexpr uint32_t kStateTable = 0x45C;  // routine word at 4 x mode + 4 x variant
    static constexpr uint32_t kStateStride = 4;
    static constexpr uint32_t kMotionLists = 0x4BC;  // per variant: address of its 44-byte descriptors
    static constexpr uint32_t kPoseEntries = 0x4D4;  // 20-byte step entries by GameObject +0x134
    // The image mesh the screen-image service builds: 64 wide, one strip
    // across, eight by eight.
    static constexpr uint32_t kMeshWidth = 64, kMeshColumns = 1, kMeshRows = 8, kMeshCell = 8;
};

struct ScreenPictureWork {
    static constexpr uint32_t kSize = 28;
    static constexpr Field<uint32_t> mesh{0x00};  // image mesh block, 0 when none was made
    static constexpr Field<int32_t> frame_count{0x04};
    static constexpr Field<int32_t> frame{0x08};
    static constexpr Field<uint32_t> ticks{0x0C};      // spent in the current frame
    static constexpr Field<uint32_t> poses{0x14};      // u16 pose number per frame
    static constexpr Field<uint32_t> durations{0x18};  // u32 ticks per frame
};

}  // namespace game
