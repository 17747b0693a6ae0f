#include "orva_preset_window.h"

#include <algorithm>
#include <cstring>

namespace Orva {

void copyPresetName(char (&buffer)[256], const std::string& name) {
    size_t length = std::min(name.size(), sizeof(buffer) - 1);
    if (length < name.size()) {
        // Back off continuation bytes (10xxxxxx) to the start of the cut character.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) length--;
    }
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}

}  // namespace Orva
