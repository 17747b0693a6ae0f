// Names that stage/stage_start.cpp and its test still read, now spelled through the
// records; kept until it reads GameGlobals itself. Everything else once
// declared here is in game/functions.h and game/records/game_globals.h.
#pragma once

#include "game/function.h"
#include "game/os.h"
#include "game/records/game_globals.h"

namespace game::boot {

constexpr uint32_t kGameGlobals = GameGlobals::kAddress;

namespace gg {
constexpr uint32_t kRequestedCode = GameGlobals::requested_mode.offset;
constexpr uint32_t kCamera = GameGlobals::camera.offset;
constexpr uint32_t kStageNumber = GameGlobals::last_stage_number.offset;
constexpr uint32_t kPendingEntry = GameGlobals::pending_entry.offset;
constexpr uint32_t kStateRoutine = GameGlobals::state_routine.offset;
constexpr uint32_t kPlayLists = GameGlobals::play_lists.offset;
constexpr uint32_t kTeardown = GameGlobals::teardown.offset;
constexpr uint32_t kSetUp = GameGlobals::set_up.offset;
constexpr uint32_t kFinish = GameGlobals::finish.offset;
}  // namespace gg

constexpr uint32_t kNothingRoutine = function_address<&func_80065284>;

}  // namespace game::boot
