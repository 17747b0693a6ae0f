// The one name the frame-thread tests still read, spelled through the
// interrupt manager's record; kept until they read the record themselves.
// Everything else once declared here is in game/functions.h and
// game/include/game/records/.
#pragma once

#include "game/function.h"
#include "game/os.h"
#include "game/records/irq_manager.h"

namespace game::sysio::irq {

constexpr uint32_t kFirstClient = IrqMgr::first_client.offset;

}  // namespace game::sysio::irq
