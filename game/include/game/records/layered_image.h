// game/include/game/records/layered_image.h
// The layered image burst: an animation of five stacked screen-image
// layers. The data of its overlay (offsets in its image, whose contents
// come with it, and the two pools in the storage past it) and the work
// records of the animation and of a layer.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LayeredImageOverlay {
    static constexpr uint32_t kCodeSize = 0xB80;
    // u32 words, 0 in the image: 1 once the animations' / layers' pool exists.
    static constexpr uint32_t kAnimationPoolReady = 0xB80, kLayerPoolReady = 0xB84;
    // Part records, five a frame id (one per layer).
    static constexpr uint32_t kParts = 0xB88, kPartSize = 20;
    // Animation entries by set byte (24 bytes each).
    static constexpr uint32_t kAnimations = 0x18D4, kAnimationSize = 24;
    static constexpr uint32_t kLayerGraphics = 0x1904;  // a layer's ObjGfx word 0
    static constexpr uint32_t kImage = 0x190C;          // image descriptor of a layer's image block
    static constexpr uint32_t kStateTable = 0x191C;     // routine word per set byte
    // f32: depth of a spawned animation, of layer 0, and the step from one
    // layer to the next.
    static constexpr uint32_t kSpawnDepth = 0x195C, kLayerDepth = 0x1960, kLayerDepthStep = 0x1964;
    // The pools in the zero-filled storage past the image.
    static constexpr uint32_t kAnimationPool = 0x1A90, kLayerPool = 0x1AA0;
    static constexpr uint32_t kAnimationStorage = 0x1AB0, kLayerStorage = 0x1FB0;
    static constexpr uint32_t kAnimationElements = 2, kLayerElements = 10;

    static constexpr uint32_t kServiceSlot = 39;
    static constexpr uint16_t kAnimationKind = 0x4620, kLayerKind = 0x4627;
    static constexpr uint16_t kIdLow = 0x2000;
    static constexpr uint32_t kLayers = 5;
    static constexpr uint8_t kMode = 1, kAnimationSet = 0, kLayerSet = 1;
    // The image block a layer is drawn from: 32 wide, one column of six
    // rows of four.
    static constexpr uint32_t kImageWidth = 0x20, kImageColumns = 1, kImageRows = 6, kImageCell = 4;
    static constexpr uint16_t kHiddenFrame = 8;  // a layer showing this image frame is not drawn
    // Colour variants: the two colours of the layers, the second darkened
    // (and drawn with the other blend) for variant 2.
    static constexpr int32_t kVariantBlue = 1, kVariantDark = 2;
    // Frame timer results.
    static constexpr int32_t kSameFrame = 0, kNextFrame = 1, kWrapped = 2;
};

// The 24-byte animation entry.
struct LayeredImageAnimation {
    static constexpr Field<uint32_t> durations{0x0};  // u8 frames per frame
    static constexpr Field<uint8_t> frame_count{0x4};
    static constexpr Field<uint32_t> frame_ids{0x8};  // s16 per frame
};

// The 20-byte part record: where and how one layer shows in a frame.
struct LayeredImagePart {
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr Field<float> scale_x{0x4}, scale_y{0x8};
    static constexpr Field<int16_t> angle{0xC};
    static constexpr Field<int16_t> image_frame{0x10};
};

// The animation's work (32 bytes, in the object).
struct LayeredImageWork {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint16_t> cleared{0x0};
    static constexpr Field<uint16_t> variant{0x2};
    static constexpr Field<int32_t> frame{0x4};
    static constexpr Field<int32_t> ticks{0x8};  // spent on the current frame
    static constexpr ArrayField<uint32_t, 5> layers{0xC};
};

// A layer's work (4 bytes, in the object).
struct ImageLayerWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> block{0x0};  // its image block, 0 when none could be built
};

}  // namespace game
