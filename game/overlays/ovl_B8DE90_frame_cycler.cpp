// A kind whose objects each show one picture of a 64-picture strip and step
// backwards through it, one per frame; all of them share a table of
// counters, and at most 20 live at a time.
#define GAME_SECTION_ROM 0xB8DE90u
#define GAME_SECTION_RAM 0x8042DC20u
#include "game/function.h"
#include "game/records/frame_cycler.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;

GAME_OVERLAY_SECTION(FrameCyclerOverlay::kCodeSize);

// frame_cycler_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x8042DC20, 0x10, frame_cycler_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<frame_cycler_init>());
}

// frame_cycler_init(object): init. The shared table is zeroed when it is made,
// and an object that cannot have a counter in it (no table, or the 21st)
// destroys itself; the count it took is given back by its release routine.
GAME_FUNC(0x8042DC30, 0x128, frame_cycler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_table_kind(f, o, overlay_base() + FrameCyclerOverlay::kGfxRecord);
    f.set(o, GameObject::work_release, address_of<frame_cycler_work_release>());
    const uint32_t w = U32(f.call<object_work_alloc>(o, FrameCyclerWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t count_addr = overlay_base() + FrameCyclerOverlay::kLiveCount;
    const uint32_t table_addr = overlay_base() + FrameCyclerOverlay::kCounterTable;
    const int32_t count = f.rd<int32_t>(count_addr);
    if (count == 0) {
        const uint32_t table = U32(f.call<heap_alloc>(FrameCyclerOverlay::kTableSize));
        for (uint32_t i = 0; table != 0 && i < FrameCyclerOverlay::kTableSize; i += 4) f.wr<uint32_t>(table + i, 0);
        f.wr<uint32_t>(table_addr, table);
    }
    const uint32_t table = f.rd<uint32_t>(table_addr);
    f.set(w, FrameCyclerWork::live_count, count_addr);
    f.set(w, FrameCyclerWork::table, table);
    f.set(w, FrameCyclerWork::counter, table + 2u * static_cast<uint32_t>(count));
    const int32_t live = count + 1;
    f.wr<int32_t>(count_addr, live);
    if (live > FrameCyclerOverlay::kMaxLive || table == 0) {
        f.call<object_destroy>(o);
        return;
    }
    // The counter after this object's; the last object's has none inside
    // the table.
    if (live < FrameCyclerOverlay::kMaxLive) f.wr<int16_t>(table + 2u * static_cast<uint32_t>(live), 0);
    f.call<frame_cycler_set_state>(o, 1, 1, 0);
}

// frame_cycler_set_motion(object, direction): the motion of the sub-state.
GAME_FUNC(0x8042DD58, 0x5C, frame_cycler_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + FrameCyclerOverlay::kMotions);
}

// frame_cycler_start_entry(object): the state entry.
GAME_FUNC(0x8042DDB4, 0x78, frame_cycler_start_entry) {
    Frame f(rdram, ctx);
    start_table_entry(f, overlay_base() + FrameCyclerOverlay::kEntries);
}

// frame_cycler_run_step(object): the step routine and the pose it reached.
GAME_FUNC(0x8042DE2C, 0x5C, frame_cycler_run_step) {
    Frame f(rdram, ctx);
    run_table_step(f);
}

// frame_cycler_state_cycle(object): per frame, shows the counter's picture and counts
// down through 64.
GAME_FUNC(0x8042DE88, 0x6C, frame_cycler_state_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<frame_cycler_run_step>(o);
    const uint32_t counter = f.get(f.get(o, GameObject::work), FrameCyclerWork::counter);
    const int16_t c = f.rd<int16_t>(counter);
    f.call<image_holder_strip_select>(ObjKindDesc::type_record.at(f.get(o, GameObject::kind_desc)),
                                      static_cast<uint32_t>(c) & 0xFF);
    f.wr<int16_t>(counter, static_cast<int16_t>((c - 1) & FrameCyclerOverlay::kFrameMask));
}

// frame_cycler_work_release(work): gives back the object's count; the last frees the table.
GAME_FUNC(0x8042DEF4, 0x40, frame_cycler_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t count_addr = f.get(w, FrameCyclerWork::live_count);
    const int32_t live = f.rd<int32_t>(count_addr) - 1;
    f.wr<int32_t>(count_addr, live);
    if (live == 0) f.call<heap_release>(f.get(w, FrameCyclerWork::table));
}

// frame_cycler_set_state: frame_cycler_set_state(object, mode, state, direction).
GAME_FUNC(0x8042DF34, 0x98, frame_cycler_set_state) {
    Frame f(rdram, ctx);
    set_table_state<frame_cycler_set_motion, frame_cycler_start_entry>(
        f, overlay_base() + FrameCyclerOverlay::kRoutines, FrameCyclerOverlay::kRoutineRow);
}
