// A display group that shows what the flag word holds: its controller
// makes, once, a child per set flag bit 0..7, a row of up to seven
// markers counted by bits 14..16 and a mark hung on the first child. The
// other kinds of the group only take their pose from the pose option of
// the saved options.
#define GAME_SECTION_ROM 0xCB3ED0u
#define GAME_SECTION_RAM 0x8057D740u
#include <bit>

#include "game/function.h"
#include "game/records/flag_display_group.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/save_data.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using Data = game::FlagDisplayGroupOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// A new object of the id at (x, y, z) attached to `parent`, free of it
// when `free`; 0 when none could be made, and nothing attached.
uint32_t make_attached(const game::Frame& f, uint32_t parent, uint32_t id, float x, float y, uint32_t z, bool free) {
    const uint32_t o = U32(f.call<object_create>(id, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), z));
    if (o == 0) return 0;
    f.call<object_child_attach>(parent, o);
    if (free) f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    return o;
}

uint32_t flag_word(const game::Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::stage_flags); }
bool suppressed(const game::Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::record_mode) != 0; }

}  // namespace

// Entry: every kind id gets the one init.
GAME_FUNC(0x8057D740, 0x10, flag_display_group_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<flag_display_group_init>());
}

// Child of flag bit k: r5 = k, r6 = z (f32 bits); the bit's kind at the
// bit's place, standing where it is made. r2 = the child, 0 when none
// could be made.
GAME_FUNC(0x8057D750, 0x80, flag_display_group_make_flag_child) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), k = f.arg_u32(1), z = f.arg_u32(2);
    const uint32_t kind = f.rd<uint16_t>(overlay_base() + Data::kFlagKinds + 2 * k);
    f.ret(make_attached(f, c, kind << 16 | (Data::kFirstInstance + k), overlay_f32(f, Data::kFlagX + 4 * k),
                        overlay_f32(f, Data::kFlagY + 4 * k), z, true));
}

// Build: the flag children (bits 6 and 7 not while the mode word is set),
// then, when the first child slot holds one, the row (not while the mode
// word is set) and the mark on that child. A creation that fails ends the
// build: what was made stays.
GAME_FUNC(0x8057D7D0, 0x1C4, flag_display_group_build) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const uint32_t z = std::bit_cast<uint32_t>(f.get(c, GameObject::local_pos[2]));
    const uint32_t flags = flag_word(f);
    for (uint32_t k = 0; k < Data::kFlagBits; k++) {
        if ((flags >> k & 1) == 0) continue;
        if (k >= Data::kSuppressedFrom && suppressed(f)) continue;
        if (f.call<flag_display_group_make_flag_child>(c, k, z) == 0) return;
    }
    const uint32_t first = f.get(c, GameObject::children[0]);
    if (first == 0) return;
    if (!suppressed(f)) {
        const uint32_t n = flags >> Data::kRowShift & Data::kRowMask;
        for (uint32_t j = 0; j < n; j++) {
            const uint32_t id = uint32_t{Data::kRowKind} << 16 | (Data::kFirstInstance + j);
            if (make_attached(f, c, id, Data::kRowX, Data::kRowY, z, true) == 0) return;
        }
    }
    make_attached(f, first, uint32_t{Data::kMarkKind} << 16 | Data::kFirstInstance, 0.0f, 0.0f, z, false);
}

// Init of every kind: the controller builds its group and lifts the
// freeze; the others take their pose from the option (0 or 1; 2 and 3
// leave it). All then stand in mode 1.
GAME_FUNC(0x8057D994, 0xB0, flag_display_group_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameGlobals::kAddress, GameGlobals::reveal_target, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    if (f.get(o, GameObject::kind_code) == Data::kControllerKind) {
        f.call<flag_display_group_build>(o);
        f.set(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{0});
        f.set(GameGlobals::kAddress, GameGlobals::freeze_flag, uint8_t{0});
    } else {
        const uint32_t option =
            f.get(game::SaveArea::kAddress, game::SaveArea::option_word) >> Data::kPoseShift & Data::kPoseMask;
        if (option < 2) f.set(o, GameObject::frame_id, static_cast<uint16_t>(option));
    }
    f.call<flag_display_group_set_mode>(o, Data::kMode);
    f.set(game::ObjectRun::change_flag, 1);
}

// State: nothing.
GAME_FUNC(0x8057DA44, 0x8, flag_display_group_state_stand) {}

// Mode setter: r5 = mode (a byte); its routine.
GAME_FUNC(0x8057DA4C, 0x24, flag_display_group_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + Data::kStateTable);
}
