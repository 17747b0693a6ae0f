// Stand-in definitions until the implementation lands.
#include "orva_command_warning.h"

namespace Orva {

CommandWarning CommandWarning::format(const char*, ...) { return {}; }

}  // namespace Orva
