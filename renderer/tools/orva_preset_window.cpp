#include "orva_preset_window.h"

#include <algorithm>
#include <cstring>

namespace Orva {

void copyPresetName(char (&buffer)[256], const std::string& name) {
    size_t length = std::min(name.size(), sizeof(buffer) - 1);
    if (length < name.size()) {
        // Back off continuation bytes (10xxxxxx) to the start of the cut
        // character: at most three, the most a character has, so that a
        // name that is not UTF-8 is still cut at the full length.
        size_t cut = length;
        while (cut > 0 && length - cut < 3 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) cut--;
        if ((static_cast<unsigned char>(name[cut]) & 0xC0) != 0x80) length = cut;
    }
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}

}  // namespace Orva
