// Stand-in definitions until the implementation lands.
#include "orva_draw_call.h"

#include <type_traits>

namespace Orva {

std::string DrawCall::attributeName(uint32_t/*attribute*/) { return {}; }
bool DrawCall::identityRectScale() const { return {}; }

}  // namespace Orva
