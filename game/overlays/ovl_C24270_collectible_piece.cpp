// A collectible piece thrown out in a burst of five: it grows, hops toward
// the player glinting while airborne, and shrinks away after a while. The
// pieces of a burst share one counter; the fifth collected drops a reward.
#define GAME_SECTION_ROM 0xC24270u
// The section's RAM base is also the address of the first routine below. The routines are packed
// without gaps, each starting where the last ends: 0x804C4F40 + 0x28 gives 0x804C4F68.
#define GAME_SECTION_RAM 0x804C4F40u
#include "game/function.h"
#include "game/records/collectible_piece.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::BonusSpawnRecord;
using game::CollectiblePieceOverlay;
using game::CollectiblePieceWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::StepChain;

GAME_OVERLAY_SECTION(CollectiblePieceOverlay::kCodeSize);

namespace {

// The count is a word inside the overlay itself, not in a piece's work record, so the pieces all
// read and write the same one.
uint32_t counter() { return overlay_base() + CollectiblePieceOverlay::kCounter; }

// Steps components 0 and 1 only; component 2 of the velocity is left as it is.
void speed_step(const game::Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
}

// After a landing the mode the byte holds now takes over.
void land(const game::Frame& f, uint32_t o, uint8_t mode) {
    // Without this clear the piece would count as landed again on the next frame, and its mode and
    // pose would restart every frame.
    f.set(work_of(f, o), CollectiblePieceWork::landed, 0);
    f.call<collectible_piece_set_mode>(o, mode);
}

// The flag is raised by the ground bounce earlier in the same frame. The mode routines test it
// last, once speed and pose have been stepped.
bool landed(const game::Frame& f, uint32_t o) { return f.get(work_of(f, o), CollectiblePieceWork::landed) != 0; }

void puff(const game::Frame& f, uint32_t o) {
    game::kinds::call_service(f, CollectiblePieceOverlay::kEffectSlot, uint32_t{CollectiblePieceOverlay::kEffectKind},
                              GameObject::local_pos.at(o, 0), 0u);
}

}  // namespace

// Entry: the counter made known and cleared, the one kind's init.
GAME_FUNC(0x804C4F40, 0x28, collectible_piece_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::overlay_shared_word, counter());
    f.wr<int32_t>(counter(), 0);
    // The init routine's address is returned here, not called.
    f.ret(game::address_of<collectible_piece_init>());
}

GAME_FUNC(0x804C4F68, 0x18, collectible_piece_set_contact) {
    Frame f(rdram, ctx);
    // The routine goes into the header behind the probe set, not into the object. Neither pointer
    // is checked, so both must be in place before this is called.
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<collectible_piece_contact>());
}

// Init: the launch index (from the spawner) picks the throw; the word then
// becomes the life timer.
GAME_FUNC(0x804C4F80, 0x134, collectible_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + CollectiblePieceOverlay::kGraphics);
    f.set(o, GameObject::hidden, 0);
    // Has to be read before the next line, which reuses the same word for the life timer.
    const auto launch = static_cast<uint32_t>(f.get(o, GameObject::kind_word));
    f.set(o, GameObject::kind_word, CollectiblePieceOverlay::kLifeFrames);
    const float scale = overlay_f32(f, CollectiblePieceOverlay::kInitialScale);
    GameObject::local_scale.set(rdram, o, 0, scale);
    GameObject::local_scale.set(rdram, o, 1, scale);
    // Smaller launch indices leave the pose untouched. The pose doubles as the direction number
    // passed to the motion setup further down.
    if (static_cast<int32_t>(launch) >= CollectiblePieceOverlay::kFacingRightFrom) f.set(o, GameObject::pose, 1);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, CollectiblePieceOverlay::kWorkSize));
    f.set(w, CollectiblePieceWork::landed, 0);
    f.set(w, CollectiblePieceWork::glint, CollectiblePieceOverlay::kGlintFrames);
    f.set(w, CollectiblePieceWork::parent, f.get(o, GameObject::parent));
    f.set(w, CollectiblePieceWork::collected, 0);
    f.call<collectible_piece_set_mode>(o, CollectiblePieceOverlay::kGrow);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    // Must come before the two speed writes below: it hands the whole velocity vector to the
    // clearing routine, which would wipe out the launch speed.
    f.call<collectible_piece_set_motion>(o, f.get(o, GameObject::pose));
    // The launch index picks a 4-byte float, so launch 3 reads 12 bytes into the table. The factor
    // is applied only here; when the piece later turns to face the player, the descriptor is
    // loaded again without it.
    GameObject::target_velocity.set(rdram, o, 0,
                                    GameObject::target_velocity.get(rdram, o, 0) *
                                        overlay_f32(f, CollectiblePieceOverlay::kSpeedFactors + 4 * launch));
    // Negative vertical speed is upward, hence the minus sign on the throw.
    GameObject::velocity.set(rdram, o, 1,
                             -(overlay_f32(f, CollectiblePieceOverlay::kLaunchFactors + 4 * launch) *
                               CollectiblePieceOverlay::kLaunchScale));
    f.call<collectible_piece_set_contact>(o);
    f.set(o, GameObject::message_routine, game::address_of<collectible_piece_message>());
    f.call<object_join_contact_lists>(o);
    f.set(ObjectRun::change_flag, 1);
}

// Ground bounce: falling onto ground sends it up again with a puff.
GAME_FUNC(0x804C50B4, 0xA4, collectible_piece_ground_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Positive is downward. A piece that is rising or has no vertical speed leaves here, so
    // touching ground on the way up gives no second bounce, puff or sound.
    if (!(GameObject::velocity.get(rdram, o, 1) > 0.0f)) return;
    if ((f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) & CollectiblePieceOverlay::kGroundContact) == 0)
        return;
    GameObject::velocity.set(rdram, o, 1, CollectiblePieceOverlay::kBounceSpeed);
    // Only a note for the calling mode routine, which still has to step speed and pose this frame
    // before it acts on the landing.
    f.set(work_of(f, o), CollectiblePieceWork::landed, 1);
    puff(f, o);
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(CollectiblePieceOverlay::kBounceSound, args);
}

// Collect: once per piece and at most five to a burst; the fifth drops the
// reward and starts the count again.
GAME_FUNC(0x804C5158, 0x10C, collectible_piece_collect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t count = f.rd<int32_t>(counter());
    // The flag in the work record stops a piece from counting twice, for instance when the collect
    // event reaches it first and the player touches it later.
    if (count >= CollectiblePieceOverlay::kBurst || f.get(w, CollectiblePieceWork::collected) != 0) return;
    f.set(w, CollectiblePieceWork::collected, 1);
    f.wr<int32_t>(counter(), count + 1);
    const auto pickups = GameGlobals::tallies[GameGlobals::kTallyPickups];
    f.set(GameGlobals::kAddress, pickups, f.get(GameGlobals::kAddress, pickups) + 1);
    // The sound gets the number of this piece in the burst, from 1 for the first to 5 for the
    // last.
    const auto args = static_cast<uint32_t>(
        f.call<sound_args_pan_param>(count + 1, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(CollectiblePieceOverlay::kCountSound, args);
    // With four already counted, count + 1 is 5 and the reward follows; lower counts end here.
    if (count + 1 != CollectiblePieceOverlay::kBurst) return;
    const uint32_t reward = f.get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
    // The record must be filled before the call through its routine pointer below, since only the
    // position is passed along with it.
    f.set(reward, BonusSpawnRecord::kind, CollectiblePieceOverlay::kRewardKind);
    f.set(reward, BonusSpawnRecord::offset_x, 0.0f);
    f.set(reward, BonusSpawnRecord::offset_y, -4.0f);
    f.call_addr(f.get(reward, BonusSpawnRecord::routine), GameObject::world_pos.at(o, 0), 0u);
    f.call<sound_request_effect>(
        CollectiblePieceOverlay::kRewardSound,
        static_cast<uint32_t>(f.call<sound_args_level_set>(CollectiblePieceOverlay::kRewardSoundLevel)));
    f.wr<int32_t>(counter(), 0);
}

// collectible_piece_contact: contact handler (piece, toucher): the player takes it.
GAME_FUNC(0x804C5264, 0x3C, collectible_piece_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    // This only installs the removal routine; the object is released when that routine runs. The
    // collect call below can therefore still use the work record and position.
    f.call<collectible_piece_set_mode>(o, CollectiblePieceOverlay::kRemove);
    f.call<collectible_piece_collect>(o);
}

// Message routine: the collect event counts it where it is.
GAME_FUNC(0x804C52A0, 0x30, collectible_piece_message) {
    Frame f(rdram, ctx);
    // Unlike a touch, the event leaves the mode alone: the piece is counted but goes on hopping,
    // and a later touch removes it without counting it again.
    if (f.arg_u32(1) == CollectiblePieceOverlay::kCollectEvent) f.call<collectible_piece_collect>(f.arg_u32(0));
    f.ret(0);
}

// collectible_piece_set_motion: (object, direction): the direction's motion descriptor.
GAME_FUNC(0x804C52D0, 0x50, collectible_piece_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), direction = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(direction));
    // The descriptors lie one after another, and direction is the pose value: 0 takes the first, 1
    // the second. The index is not checked.
    f.call<object_motion_params_load>(
        o, overlay_base() + CollectiblePieceOverlay::kMotions + game::MotionDescriptor::kSize * direction);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// collectible_piece_start_pose: (object, pose number): its step entry, started, and the pose of the step.
GAME_FUNC(0x804C5320, 0x5C, collectible_piece_start_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), pose = f.arg_u32(1);
    const uint32_t entry = f.rd<uint32_t>(overlay_base() + CollectiblePieceOverlay::kPoseEntries + 4 * pose);
    // The entry is stored before its start routine runs and the pose is shown, because the
    // stepping code finds its frame and step counts through this pointer.
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    f.call_addr(f.get(entry, ObjStateEntry::start_routine), o);
    game::kinds::show_step_pose(f, o);
}

// collectible_piece_pose_step: (step block): one frame on; past the entry's frames the next step, the
// last one held.
GAME_FUNC(0x804C537C, 0x48, collectible_piece_pose_step) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), entry = f.get(block, ObjStepBlock::chain);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, tick);
    // The comparison lets the limit itself pass, so a step lasts one call longer than its number:
    // with 3, ticks 1, 2 and 3 return and the fourth call moves on.
    if (tick <= f.get(entry, StepChain::ticks_per_step)) return;
    f.set(block, ObjStepBlock::tick, 0u);
    const uint32_t next = static_cast<uint32_t>(f.get(block, ObjStepBlock::step)) + 1;
    // At the last step the index stays put while the tick count keeps restarting, so the animation
    // does not loop.
    if (next < f.get(entry, StepChain::step_count)) f.set(block, ObjStepBlock::step, static_cast<int32_t>(next));
}

// collectible_piece_animate_rising: animated while rising; the first pose again once falling.
GAME_FUNC(0x804C53C4, 0x6C, collectible_piece_animate_rising) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!(GameObject::velocity.get(rdram, o, 1) < 0.0f)) {
        // Runs on every frame without upward speed, so the chain is started afresh each time and
        // the animation begins from its start at the next rise.
        f.call<collectible_piece_start_pose>(o, 0);
        return;
    }
    f.call<collectible_piece_pose_step>(GameObject::step_block.at(o));
    game::kinds::show_step_pose(f, o);
}

// collectible_piece_face_player: faces the player and takes that direction's descriptor.
GAME_FUNC(0x804C5430, 0x58, collectible_piece_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    // With no player found, the piece keeps its direction and motion.
    if (player == 0) return;
    // Equal x positions count as the player being to the right.
    const bool right = GameObject::local_pos.get(rdram, o, 0) <= GameObject::world_pos.get(rdram, player, 0);
    f.set(o, GameObject::pose, right ? 1 : 0);
    f.call<collectible_piece_set_motion>(o, f.get(o, GameObject::pose));
}

// Mode 0: grows to full size, glinting while airborne.
GAME_FUNC(0x804C5488, 0x180, collectible_piece_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<collectible_piece_ground_bounce>(o);
    const float growth = overlay_f32(f, CollectiblePieceOverlay::kGrowth);
    const float x = GameObject::local_scale.get(rdram, o, 0) + growth,
                y = GameObject::local_scale.get(rdram, o, 1) + growth;
    const float full = GameObject::base_scale.get(rdram, o, 0);
    // Only x is tested, and once it passes the limit both axes take the full x scale. With a full
    // scale of 1.0, a step to 1.05 is cut to 1.0; landing exactly on 1.0 counts as grown a frame
    // later.
    const bool grown = full < x;
    GameObject::local_scale.set(rdram, o, 0, grown ? full : x);
    GameObject::local_scale.set(rdram, o, 1, grown ? full : y);
    // Writes the mode byte alone. This routine keeps running, glints included, until the piece
    // lands and the byte's mode is installed.
    if (grown) f.set(o, GameObject::mode, CollectiblePieceOverlay::kHop);
    speed_step(f, o);
    f.call<collectible_piece_animate_rising>(o);
    if (landed(f, o)) {
        f.call<collectible_piece_face_player>(o);
        // If the piece is not yet full size, the byte still holds the grow mode, which simply
        // starts over.
        land(f, o, f.get(o, GameObject::mode));
        return;
    }
    const int32_t glint = f.get(w, CollectiblePieceWork::glint) - 1;
    f.set(w, CollectiblePieceWork::glint, glint);
    if (glint != 0) return;
    f.set(w, CollectiblePieceWork::glint, CollectiblePieceOverlay::kGlintFrames);
    // The request is nine floats, 36 of these 40 bytes: position, two sizes and four zeros. It
    // lives on the stack, so it is valid only during this routine.
    ZadoveStackFrame locals(f.ctx, 40);
    const uint32_t request = locals.addr(0);
    const float size = overlay_f32(f, CollectiblePieceOverlay::kGlintSize);
    const float sx = GameObject::local_scale.get(rdram, o, 0), sy = GameObject::local_scale.get(rdram, o, 1);
    f.wr<float>(request, GameObject::local_pos.get(rdram, o, 0));
    f.wr<float>(request + 4, GameObject::local_pos.get(rdram, o, 1) + CollectiblePieceOverlay::kGlintHeight * sy);
    f.wr<float>(request + 8, GameObject::local_pos.get(rdram, o, 2) + 1.0f);
    f.wr<float>(request + 12, sx * size);
    f.wr<float>(request + 16, sy * size);
    for (uint32_t i = 5; i < 9; i++) f.wr<float>(request + 4 * i, 0.0f);
    game::kinds::call_service(f, CollectiblePieceOverlay::kGlintSlot, request);
}

// Mode 1: hops until its life runs out.
GAME_FUNC(0x804C5608, 0x8C, collectible_piece_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t life = f.get(o, GameObject::kind_word);
    if (life == 0) {
        // Moves the timer past zero, so later frames count on downward and do not meet the zero
        // case again while the piece waits to land.
        f.set(o, GameObject::kind_word, -1);
        // Again only the byte: the piece finishes its hop and starts to shrink when it touches
        // ground.
        f.set(o, GameObject::mode, CollectiblePieceOverlay::kShrinkMode);
    } else {
        f.set(o, GameObject::kind_word, life - 1);
    }
    f.call<collectible_piece_ground_bounce>(o);
    speed_step(f, o);
    f.call<collectible_piece_animate_rising>(o);
    if (landed(f, o)) land(f, o, f.get(o, GameObject::mode));
}

// Mode 2: shrinks while hopping; too small, it goes.
GAME_FUNC(0x804C5694, 0xC4, collectible_piece_state_shrink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<collectible_piece_ground_bounce>(o);
    const float shrink = overlay_f32(f, CollectiblePieceOverlay::kShrink);
    const float x = GameObject::local_scale.get(rdram, o, 0) - shrink,
                y = GameObject::local_scale.get(rdram, o, 1) - shrink;
    // Tested before the scale is written, so a size below the limit is never stored. Nobody is
    // credited: this path goes to removal without the collect routine.
    if (x < overlay_f32(f, CollectiblePieceOverlay::kSmallestScale)) {
        f.call<collectible_piece_set_mode>(o, CollectiblePieceOverlay::kRemove);
        return;
    }
    GameObject::local_scale.set(rdram, o, 0, x);
    GameObject::local_scale.set(rdram, o, 1, y);
    speed_step(f, o);
    f.call<collectible_piece_animate_rising>(o);
    if (landed(f, o)) land(f, o, CollectiblePieceOverlay::kShrinkMode);
}

// Mode 3: a puff, and it is gone.
GAME_FUNC(0x804C5758, 0x54, collectible_piece_state_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Comes before the release because it reads the object's position.
    puff(f, o);
    f.call<object_release>(o);
    f.set(ObjectRun::change_flag, 1);
}

// collectible_piece_set_mode: (object, mode): the mode's routine and pose 0.
GAME_FUNC(0x804C57AC, 0x44, collectible_piece_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, mode);
    // Each table entry is a 4-byte routine address, so mode 2 reads 8 bytes in. The mode is not
    // checked against the table's length. Storing the routine is what makes a mode take effect.
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + CollectiblePieceOverlay::kStateTable + 4u * mode));
    f.call<collectible_piece_start_pose>(o, 0);
}
