// Frequency scales of the game's constant data (doubles) that the catalogue
// and the table sounds multiply by; each routine reads its own copies.
#pragma once

#include "game/record.h"

namespace game {

struct SfxCatalogueScales {
    static constexpr Global<double> pitch_shift{0x800AEA58};
    static constexpr Global<double> class_2{0x800AEAE0};  // classes 2 and 128
    static constexpr Global<double> class_4{0x800AEA50};  // classes 4 and 16
    static constexpr Global<double> class_32{0x800AEAF0};
    static constexpr Global<double> class_64{0x800AEAE8};
};

struct TableSoundStartScales {
    static constexpr Global<double> pitch_shift{0x800AED28};
    static constexpr Global<double> class_2{0x800AEDB0};
    static constexpr Global<double> class_4{0x800AEDB8};
    static constexpr Global<double> class_32{0x800AEDC8};
    static constexpr Global<double> class_64{0x800AEDC0};
};

struct TableSoundUpdateScales {
    static constexpr Global<double> pitch_shift{0x800AF000};
    static constexpr Global<double> class_2{0x800AF088};
    static constexpr Global<double> class_4{0x800AF090};
    static constexpr Global<double> class_32{0x800AF0A0};
    static constexpr Global<double> class_64{0x800AF098};
};

}  // namespace game
