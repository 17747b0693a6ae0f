// Console memory for the handlers of the shared states and the routines
// they install: an object with its work record, a probe set and header,
// a service registry, a view and a camera; every behaviour routine that
// has no translation yet stands in as a fake that records its calls in one
// log, in the order they came.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/sound_args.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace handler_test {

using namespace game;
using zadove::test::FakeFunction;

inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }
inline float bitsf(uint32_t b) { return zadove_bits_to_float(b); }

// The constructor puts a recording fake at each address listed here, so adding a routine to this
// list is enough to have it faked, logged and open to result() and calls(). An address left out
// has no entry in the map that routine() searches.
constexpr uint32_t kRoutines[] = {game::function_address<slot_sound_parameter>,
                                  game::function_address<facing_set>,
                                  game::function_address<player_probe_offsets_of_form>,
                                  game::function_address<player_probe_offsets_fixed>,
                                  game::function_address<player_form_apply>,
                                  game::function_address<trail_history_phase>,
                                  game::function_address<behaviour_step_full>,
                                  game::function_address<behaviour_step_shared>,
                                  game::function_address<behaviour_step_held>,
                                  game::function_address<effect_burst_from_table>,
                                  game::function_address<effect_debris_from_hit>,
                                  game::function_address<motion_preset_drop>,
                                  game::function_address<motion_preset_settle>,
                                  game::function_address<motion_preset_fall_only>,
                                  game::function_address<motion_knock_back>,
                                  game::function_address<motion_preset_float>,
                                  game::function_address<motion_preset_braking>,
                                  game::function_address<motion_standard>,
                                  game::function_address<motion_plain>,
                                  game::function_address<speed_approach>,
                                  game::function_address<motion_step_height_lift>,
                                  game::function_address<step_counted_run>,
                                  game::function_address<step_chain_sub_state_start>,
                                  game::function_address<step_chain_start_on_block>,
                                  game::function_address<step_chain_pair_start>,
                                  game::function_address<step_chain_rerun>,
                                  game::function_address<step_second_block_rerun>,
                                  game::function_address<player_camera_install>,
                                  game::function_address<player_camera_fixed_install>,
                                  game::function_address<behaviour_parent_leave>,
                                  game::function_address<player_camera_still_install>,
                                  game::function_address<player_camera_hold>,
                                  game::function_address<freeze_objects_end>,
                                  game::function_address<player_camera_resume>,
                                  game::function_address<action_end_let_go>,
                                  game::function_address<action_end_let_go_hold_test>,
                                  game::function_address<pickup_collect>,
                                  game::function_address<gauge_hit_try>,
                                  game::function_address<mode_sub_state_set>,
                                  game::function_address<shared_wind_down>,
                                  game::function_address<held_mode_6_closing>,
                                  game::function_address<held_release_stand>,
                                  game::function_address<held_mode_7_closing>,
                                  game::function_address<held_release_airborne>,
                                  game::function_address<shared_launch_release>,
                                  game::function_address<shared_launch_release_rise>,
                                  game::function_address<takeover_fall>,
                                  game::function_address<takeover_fall_landed>,
                                  game::function_address<takeover_knock_back>,
                                  game::function_address<takeover_carried_off>,
                                  game::function_address<takeover_aim_closed>,
                                  game::function_address<knock_work_reset>,
                                  game::function_address<knock_stand>,
                                  game::function_address<knock_vertical>,
                                  game::function_address<knock_stand_delayed>,
                                  game::function_address<sub_state_switch_reset>,
                                  game::function_address<sub_state_from_support>,
                                  game::function_address<sub_state_land_in_action>,
                                  game::function_address<landing_flags_reset>,
                                  game::function_address<takeover_fly_off>,
                                  game::function_address<block_timer_countdown>,
                                  game::function_address<hit_state_runner>,
                                  game::function_address<jump_relaunch_watch>,
                                  game::function_address<motion_facing_turn>,
                                  game::function_address<dust_puffs_raise>,
                                  game::function_address<dust_puffs_emit>,
                                  game::function_address<aim_marker_attach_held>,
                                  game::function_address<aim_marker_release_now>,
                                  game::function_address<carried_pools_keep_children>,
                                  game::function_address<carried_pools_remove_live>,
                                  game::function_address<trail_effect_emit>,
                                  game::function_address<carried_free_copy_sound>,
                                  game::function_address<mode_restore_holding>,
                                  game::function_address<aiming_frame>,
                                  game::function_address<alternative_frame>,
                                  game::function_address<reach_end_offsets>,
                                  game::function_address<reach_send_out>,
                                  game::function_address<reach_rest>,
                                  game::function_address<reach_end_check>,
                                  game::function_address<hidden_flag_set_subtree>,
                                  game::function_address<shrink_put_down>,
                                  game::function_address<spit_launch>,
                                  game::function_address<follower_line_drop_kinds>,
                                  game::function_address<follower_spawn_new>,
                                  game::function_address<stage_end_tally>,
                                  game::function_address<hold_put_back_interrupted>,
                                  game::function_address<facing_switch_turned>,
                                  game::function_address<facing_switch_if_other>,
                                  game::function_address<turn_angle_approach>,
                                  game::function_address<sway_start_from_rise>,
                                  game::function_address<sway_step>,
                                  game::function_address<carry_follow_up_check>,
                                  game::function_address<follow_ring_frame>,
                                  game::function_address<shared_state_run_pending>,
                                  game::function_address<own_behaviour_may_run>,
                                  game::function_address<pose_loop_sounds>,
                                  game::function_address<frame_services_restored>,
                                  game::function_address<restored_mode_frame>,
                                  game::function_address<carrier_own_frame>,
                                  game::function_address<view_routine_dispatch>};

// Construction has two halves: the fakes go in first, then the records are laid out in console
// memory and linked by their addresses. A derived test adjusts single fields with put, chooses
// return values with result(), runs a handler and then reads the log, the call counts and the
// memory.
class HandlerTest : public zadove::test::GameTest {
protected:
    // Fixed addresses, spaced so that the records don't overlap. The ones from the set up to the
    // scale lie 0x100 bytes apart, so data placed at one of them must stay within 0x100 bytes or
    // it runs into the next.
    static constexpr uint32_t kObject = 0x80200000, kWork = 0x80202000, kSet = 0x80204000, kHeader = 0x80204100;
    static constexpr uint32_t kYOffsets = 0x80204200, kPoints = 0x80204300, kScale = 0x80204400;
    // The slot table has 0x100 bytes before the view begins, room for 64 four-byte entries. Slot
    // 63 ends at 0x80205200; slot 64 would write over the first word of the view.
    static constexpr uint32_t kRegistry = 0x80205000, kSlots = 0x80205100, kView = 0x80205200, kCamera = 0x80205400;
    // The pad and the box are linked during construction, but nothing in this fixture points at
    // kStageDesc. A test that needs it has to store the address where its handler looks for it.
    static constexpr uint32_t kPad = 0x80205600, kBox = 0x80205700, kStageDesc = 0x80205800;
    static constexpr uint32_t G = GameGlobals::kAddress;
    // Both faked sound argument routines return this address, so a handler that follows the
    // returned pointer lands in console memory at a known place.
    static constexpr uint32_t kSoundArgs = 0x800F95B0;

    // The order matters inside the constructor: the map of fakes must be filled before the loop
    // that gives each of them its behaviour.
    HandlerTest() {
        // Translated or not, the neighbours stand in: the handlers are tested
        // apart from the routines they call.
        for (uint32_t a : kRoutines) fakes_[a] = &replace(a, "routine " + std::to_string(a));
        for (auto& [a, fk] : fakes_) {
            // A plain copy of the key, because C++ before C++20 does not let a lambda capture a
            // structured binding. Captured by value, it also stays valid after the loop has ended.
            const uint32_t addr = a;
            fk->does([this, addr](uint8_t*, zadove_context* ctx) {
                // All listed routines share this one log, which is what lets a test check their
                // order across different routines. The sound fakes and the services do not write
                // to it; their calls are kept in their own fakes.
                log.push_back(addr);
                // The value is looked up at the time of the call, so result() may change it in the
                // middle of a test, and a routine without a chosen value returns 0. The cast
                // through int32_t sign-extends as the console does for 32-bit values: in a 64-bit
                // register 0x80200000 becomes 0xFFFFFFFF80200000, while 1 stays 1.
                ctx->r2 = static_cast<gpr>(static_cast<int32_t>(results_[addr]));
            });
        }
        // Kept outside the map of routines, so routine() and calls() do not find it; sounds()
        // reads its recorded calls instead.
        sound = &replace<sound_request_effect>("sound");
        sound_args = &replace<sound_args_pan_class>("sound args").returns(kSoundArgs);
        // Returns the same address as the fake above, so the pointer a handler passes on does not
        // show which of the two supplied it. The call counts of the two fakes do.
        level_args = &replace<sound_args_pan_x_class_variant>("level args").returns(kSoundArgs);
        // A separate fake from the effect requests: a sound started through the table does not
        // appear in sounds().
        table_sound = &replace<sound_request_table_start>("table sound");
        // Each test starts with this one object already linked. Further objects need another call
        // with addresses of their own.
        make_object(kObject, kWork);
        put(G, GameGlobals::service_registry, kRegistry);
        // Only the pointer to the table is set here. The entries themselves are filled one at a
        // time by service_slot().
        put(kRegistry, ObjList::slots, kSlots);
        // This and the next two lines store pointers only. The fields of the view, the camera and
        // the pad are left for the test to set.
        put(G, GameGlobals::view, kView);
        put(G, GameGlobals::camera, kCamera);
        put(G, GameGlobals::pad_state, kPad);
    }

    // An object with its work record, probe set and header.
    void make_object(uint32_t o, uint32_t w, uint32_t set = kSet, uint32_t header = kHeader) {
        put(o, GameObject::magic, GameObject::kMagic);
        put(o, GameObject::work, w);
        // With the default arguments a second object shares its probe set and header with the
        // first, so a change to one object's probes shows in the other's. Pass separate addresses
        // when they must differ.
        put(o, GameObject::probe_set, set);
        put(set, ObjProbeSet::header, header);
        // These four links go to the same records whichever header is passed in. Two objects with
        // separate headers still share offsets, points, scale and box until a test relinks them.
        put(header, ProbeHeader::y_offsets, kYOffsets);
        put(header, ProbeHeader::kind_data, kPoints);
        put(header, ProbeHeader::scale, kScale);
        put(header, ProbeHeader::box_record, kBox);
    }

    // The lookup uses at(), so an address that is not in kRoutines throws std::out_of_range
    // instead of adding a null pointer that would be followed.
    FakeFunction& routine(uint32_t addr) { return *fakes_.at(addr); }
    // What a routine returns from now on.
    void result(uint32_t addr, uint32_t value) { results_[addr] = value; }
    // Counts from the start of the test, not from a mark. To count calls after a certain point,
    // take the difference of two readings or use log_since().
    size_t calls(uint32_t addr) { return routine(addr).call_count(); }
    // The routines called, in order, from the mark on.
    std::vector<uint32_t> log_since(size_t mark) const { return {log.begin() + static_cast<long>(mark), log.end()}; }

    // Takes the first argument of each effect request, in the order the requests came. The result
    // is empty when there were none, and a sound requested twice appears twice.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    // Gives a slot a callable service: a fake at an address derived from the slot number, and that
    // address stored in the slot table. Slot 3 gets 0x807F0300, written at 0x8020510C, which is
    // kSlots + 12.
    uint32_t service_slot(uint32_t slot, std::string name) {
        const uint32_t addr = 0x807F0000 + 0x100 * slot;
        // A handler that reads its service from the table and calls it reaches the fake through
        // this entry.
        mem().write<uint32_t>(kSlots + 4 * slot, addr);
        services_.push_back(&fake(addr, std::move(name)));
        return addr;
    }
    // The service added latest. At least one service_slot() call must come first, since back() on
    // an empty vector is undefined.
    FakeFunction& last_service() { return *services_.back(); }
    // The address of the stick record inside the globals, not a reading of it; a test writes the
    // stick's fields relative to this address.
    uint32_t stick() const { return GameGlobals::stick.at(G); }

    // Its size at a given moment serves as the mark for log_since(): with two entries logged
    // before the handler runs, a mark of 2 leaves out those two and returns the rest. A mark must
    // not exceed the current size.
    std::vector<uint32_t> log;
    FakeFunction *sound = nullptr, *sound_args = nullptr, *level_args = nullptr, *table_sound = nullptr;

private:
    // Plain pointers to fakes that replace() handed out by reference; this class does not delete
    // them.
    std::map<uint32_t, FakeFunction*> fakes_;
    std::map<uint32_t, uint32_t> results_;
    std::vector<FakeFunction*> services_;
};

}  // namespace handler_test
