// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
};

}  // namespace game
