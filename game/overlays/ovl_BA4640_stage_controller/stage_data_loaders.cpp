// The stage-data overlays of the lanes and the fixed companions: a loader
// brings one in by its descriptor and records its base and its
// StageDataTable; a lane's release gives its overlay up.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// Descriptor k, the base word it fills and the table slot that receives
// the overlay's StageDataTable.
struct StageDataLoad {
    // These are three separate indices, not addresses, because they do not run in step: lane 5
    // uses descriptor 9 but base word 5 and table slot 5.
    uint32_t descriptor, base_word, table_slot;
};

// The controller object comes from the caller's first argument. The steps are to copy the
// descriptor to the stack, load the overlay, record its base, call into it and store the table
// address it returns.
void load_stage_data(const Frame& f, StageDataLoad load) {
    const uint32_t object = f.arg_u32(0);
    // The descriptor copy lives in this frame and its address goes to overlay_load_shared, so the
    // frame must stay in scope until that call has returned.
    ZadoveStackFrame frame(f.ctx, StageCtlOverlay::kStageDataDescSize);
    const uint32_t desc =
        overlay_base() + StageCtlOverlay::stage_data_descs + StageCtlOverlay::kStageDataDescSize * load.descriptor;
    // The copy moves whole words, so the descriptor size has to be a multiple of 4; otherwise the
    // last write would run past the room reserved above.
    for (uint32_t i = 0; i < StageCtlOverlay::kStageDataDescSize; i += 4)
        f.wr<uint32_t>(frame.addr(i), f.rd<uint32_t>(desc + i));
    const uint32_t work = f.get(object, GameObject::work);
    const uint32_t tables = f.get(work, StageCtlWork::stage_data_tables);
    // r5 keeps the object, as the game's call leaves it.
    const uint32_t base = static_cast<uint32_t>(f.call<overlay_load_shared>(frame.addr(), object));
    // The base is stored before the overlay's own code runs, so the work record already names the
    // overlay during the call below.
    f.set(work, StageCtlWork::overlay_bases[load.base_word], base);
    // The start of the loaded overlay is itself a function; calling it returns the address of its
    // StageDataTable.
    const uint32_t table = static_cast<uint32_t>(f.call_addr(base));
    // Table entries are 4 bytes wide, so slot 12 is written at tables + 48.
    f.wr<uint32_t>(tables + 4 * load.table_slot, table);
}

void release_lane(const Frame& f, uint32_t lane) {
    const uint32_t work = f.get(f.arg_u32(0), GameObject::work);
    const uint32_t base = f.get(work, StageCtlWork::overlay_bases[lane]);
    // A zero base means that the lane holds no overlay, so releasing a lane that was not loaded,
    // or releasing it twice, does nothing.
    if (base == 0) return;
    f.call<load_registry_address_release>(base);
    // Clearing the word is what makes a second release harmless. The table slot is not touched and
    // keeps its old address until the next load, so the base word, not the slot, tells whether the
    // lane is loaded.
    f.set(work, StageCtlWork::overlay_bases[lane], 0u);
}

}  // namespace

// stage_controller_lane_0_load: lanes 0 to 4 (descriptors 0 to 4).
GAME_FUNC(0x8044A5CC, 0x78, stage_controller_lane_0_load) { load_stage_data(Frame(rdram, ctx), {0, 0, 0}); }
GAME_FUNC(0x8044A644, 0x40, stage_controller_lane_0_release) { release_lane(Frame(rdram, ctx), 0); }
GAME_FUNC(0x8044A6F4, 0x78, stage_controller_lane_1_load) { load_stage_data(Frame(rdram, ctx), {1, 1, 1}); }
GAME_FUNC(0x8044A76C, 0x40, stage_controller_lane_1_release) { release_lane(Frame(rdram, ctx), 1); }
GAME_FUNC(0x8044A81C, 0x78, stage_controller_lane_2_load) { load_stage_data(Frame(rdram, ctx), {2, 2, 2}); }
GAME_FUNC(0x8044A894, 0x40, stage_controller_lane_2_release) { release_lane(Frame(rdram, ctx), 2); }
GAME_FUNC(0x8044A944, 0x78, stage_controller_lane_3_load) { load_stage_data(Frame(rdram, ctx), {3, 3, 3}); }
GAME_FUNC(0x8044A9BC, 0x40, stage_controller_lane_3_release) { release_lane(Frame(rdram, ctx), 3); }
GAME_FUNC(0x8044AA6C, 0x78, stage_controller_lane_4_load) { load_stage_data(Frame(rdram, ctx), {4, 4, 4}); }
GAME_FUNC(0x8044AAE4, 0x40, stage_controller_lane_4_release) { release_lane(Frame(rdram, ctx), 4); }
// stage_controller_slot_12_load: the four companions of the common set-up (descriptors 5 to 8).
GAME_FUNC(0x8044AB94, 0x78, stage_controller_slot_12_load) {
    // Descriptor order is not slot order for the companions: descriptors 5, 6, 7 and 8 fill table
    // slots 12, 16, 17 and 13. Each has its own base word constant, which must not overlap the
    // lanes' words 0 to 11.
    load_stage_data(Frame(rdram, ctx), {5, StageCtlWork::kCompanionBase5, 12});
}
GAME_FUNC(0x8044AC0C, 0x78, stage_controller_slot_16_load) {
    load_stage_data(Frame(rdram, ctx), {6, StageCtlWork::kCompanionBase6, 16});
}
GAME_FUNC(0x8044AC84, 0x78, stage_controller_slot_17_load) {
    load_stage_data(Frame(rdram, ctx), {7, StageCtlWork::kCompanionBase7, 17});
}
GAME_FUNC(0x8044ACFC, 0x78, stage_controller_slot_13_load) {
    load_stage_data(Frame(rdram, ctx), {8, StageCtlWork::kCompanionBase8, 13});
}
// stage_controller_lane_5_load: lanes 5 to 11 (descriptors 9 to 15).
GAME_FUNC(0x8044AD74, 0x78, stage_controller_lane_5_load) { load_stage_data(Frame(rdram, ctx), {9, 5, 5}); }
// From lane 5 on, the descriptor is the lane number plus 4, as 5 to 8 belong to the companions,
// but a release still goes by the lane number, which is also the index of the base word.
GAME_FUNC(0x8044ADEC, 0x40, stage_controller_lane_5_release) { release_lane(Frame(rdram, ctx), 5); }
GAME_FUNC(0x8044AE9C, 0x78, stage_controller_lane_6_load) { load_stage_data(Frame(rdram, ctx), {10, 6, 6}); }
GAME_FUNC(0x8044AF14, 0x40, stage_controller_lane_6_release) { release_lane(Frame(rdram, ctx), 6); }
GAME_FUNC(0x8044AFC4, 0x78, stage_controller_lane_7_load) { load_stage_data(Frame(rdram, ctx), {11, 7, 7}); }
GAME_FUNC(0x8044B03C, 0x40, stage_controller_lane_7_release) { release_lane(Frame(rdram, ctx), 7); }
GAME_FUNC(0x8044B0EC, 0x78, stage_controller_lane_8_load) { load_stage_data(Frame(rdram, ctx), {12, 8, 8}); }
GAME_FUNC(0x8044B164, 0x40, stage_controller_lane_8_release) { release_lane(Frame(rdram, ctx), 8); }
GAME_FUNC(0x8044B214, 0x78, stage_controller_lane_9_load) { load_stage_data(Frame(rdram, ctx), {13, 9, 9}); }
GAME_FUNC(0x8044B28C, 0x40, stage_controller_lane_9_release) { release_lane(Frame(rdram, ctx), 9); }
GAME_FUNC(0x8044B33C, 0x78, stage_controller_lane_10_load) { load_stage_data(Frame(rdram, ctx), {14, 10, 10}); }
GAME_FUNC(0x8044B3B4, 0x40, stage_controller_lane_10_release) { release_lane(Frame(rdram, ctx), 10); }
GAME_FUNC(0x8044B464, 0x78, stage_controller_lane_11_load) { load_stage_data(Frame(rdram, ctx), {15, 11, 11}); }
GAME_FUNC(0x8044B4DC, 0x40, stage_controller_lane_11_release) { release_lane(Frame(rdram, ctx), 11); }
// stage_controller_slot_14_load: the picture companions of the load step (descriptors 16 and 17).
GAME_FUNC(0x8044B58C, 0x78, stage_controller_slot_14_load) {
    // Slots 14 and 15 complete the table: the lanes hold 0 to 11 and the other companions 12, 13,
    // 16 and 17.
    load_stage_data(Frame(rdram, ctx), {16, StageCtlWork::kCompanionBase16, 14});
}
GAME_FUNC(0x8044B604, 0x78, stage_controller_slot_15_load) {
    load_stage_data(Frame(rdram, ctx), {17, StageCtlWork::kCompanionBase17, 15});
}
