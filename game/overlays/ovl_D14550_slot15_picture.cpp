// The animated picture of table slot 15: three frames of a 328 x 384
// colour-indexed image, put on screen as 77 textured strips, since a frame
// is far larger than the texture memory a colour-indexed texture may fill
// beside its palette.
#define GAME_SECTION_ROM 0xD14550u
#define GAME_SECTION_RAM 0x805EC200u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageCtlWork;
using game::StageDataOverlayD14550;
namespace scenery = game::scenery;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(StageDataOverlayD14550::kCodeSize);

namespace {

using Data = StageDataOverlayD14550;
constexpr uint32_t kRowBytes = Data::kFrameWidth;               // one byte a texel
constexpr uint32_t kStripBytes = Data::kStripRows * kRowBytes;  // 1640: strips start five rows apart

}  // namespace

// Entry: r2 = the model of the image as loaded.
GAME_FUNC(0x805EC200, 0xC, slot15_picture_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + Data::kStageDataTable);
}

// Scale hook: (3.0, 3.0, 3.0) whatever it is given.
GAME_FUNC(0x805EC20C, 0x24, slot15_picture_triple_scale) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    scenery::write_scale(f, vec, 3.0f, 3.0f, 3.0f);
}

// Draw hook: the palette and render state once, then the frame the stage
// controller names as strips that each load six rows and advance by five,
// so the filter finds its neighbour row at every seam.
GAME_FUNC(0x805EC230, 0x440, slot15_picture_draw_frame) {
    Frame f(rdram, ctx);
    const uint32_t base = overlay_base();
    // The stage controller keeps the frame index in 0-2; one outside them
    // would read past the picture, so it shows the first frame instead.
    int32_t frame = f.get(scenery::stage_work(f, f.arg_u32(3)), StageCtlWork::picture_frame);
    if (frame < 0 || frame >= static_cast<int32_t>(Data::kFrameCount)) frame = 0;
    game::gfx::DisplayList dl(rdram, f.arg_u32(0));
    dl.pipe_sync();
    dl.put(0xFD100000u, base + Data::kPalette);
    dl.tile_sync();
    dl.put(0xF5000100u, 0x07000000u);
    dl.load_sync();
    dl.put(0xF0000000u, 0x073FC000u);
    dl.pipe_sync();
    dl.put(gbi::clear_geometry_mode(0x001F3205u));
    dl.put(gbi::set_geometry_mode(0x00002205u));
    dl.put(0xBA000018u, 0x0008AC00u);
    dl.put(0xB9000003u, 0x00552078u);
    dl.put(0xB900031Du, 0x00552078u);
    dl.put(0xFCFFFFFFu, 0xFFFCF279u);
    dl.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    const uint32_t pixels = base + Data::kFrames + static_cast<uint32_t>(frame) * Data::kFrameSize;
    for (uint32_t i = 0; i < Data::kStrips; i++) {
        const bool last = i == Data::kStrips - 1;
        dl.put(0xFD500000u, pixels + kStripBytes * i);
        dl.put(0xF5500000u, 0x07000000u);
        dl.load_sync();
        dl.put(0xF3000000u, last ? 0x0728F032u : 0x073D7032u);
        dl.pipe_sync();
        dl.put(0xF5485200u, 0x00000000u);
        dl.put(0xF2000000u, last ? 0x0051C00Cu : 0x0051C014u);
        dl.put(0x0400103Fu, base + Data::kStripVertices + Data::kStripVerticesSize * i);
        dl.put(0xB1020406u, 0x00020600u);
    }
    dl.store();
}
