// Constants of the game's data (doubles) that the catalogue and the table
// sounds read: the frequency scales they multiply by, each routine reading
// its own copies, and the volumes and frequencies of single sounds.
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

// Volumes and frequencies of single catalogue sounds, by sound ID.
struct SfxCatalogueConstants {
    static constexpr Global<double> sound_1_volume{0x800AD9C0};      // variant 10
    static constexpr Global<double> sound_2_volume{0x800ADA08};      // variant 10
    static constexpr Global<double> sound_3_volume{0x800ADA50};      // variant 10
    static constexpr Global<double> sound_29_freq_base{0x800ADB48};  // raised to the argument's power
    static constexpr Global<double> sound_36_freq_step{0x800ADB80};  // per unit of the argument
    static constexpr Global<double> sound_39_volume{0x800ADBA0};
    static constexpr Global<double> sound_45_freq{0x800ADBD8}, sound_46_freq{0x800ADBE8};        // while row 29 plays
    static constexpr Global<double> sound_129_volume{0x800ADEB8}, sound_130_volume{0x800ADEC8};  // switch on
    static constexpr Global<double> sound_140_freq{0x800ADF20};
    static constexpr Global<double> sound_168_freq_base{0x800AE000};
    static constexpr Global<double> sound_175_volume{0x800AE040};  // switch on
    static constexpr Global<double> sound_199_volume{0x800AE100};
    static constexpr Global<double> sound_208_volume{0x800AE150};
    static constexpr Global<double> sound_530_freq_base{0x800AE330};
    static constexpr Global<double> sound_557_freq_step{0x800AE448};
    static constexpr Global<double> sound_571_freq{0x800AE4C8};
    static constexpr Global<double> sound_573_volume{0x800AE4E0};
    static constexpr Global<double> sound_613_volume{0x800AE660};
    static constexpr Global<double> sound_628_volume{0x800AE6F8};
    static constexpr Global<double> sound_638_volume{0x800AE750};
};

// Volumes and frequencies of single table-sound rows: the start and the
// update each read their own.
struct TableSoundConstants {
    static constexpr Global<double> row_43_start_volume{0x800AECD8}, row_43_update_volume{0x800AEFB0};
    static constexpr Global<double> row_57_start_volume{0x800AECE0}, row_57_update_volume{0x800AEFB8};
    static constexpr Global<double> row_70_start_volume{0x800AECF0}, row_70_update_volume{0x800AEFC8};
    static constexpr Global<double> row_75_start_volume{0x800AECF8}, row_75_update_volume{0x800AEFD0};
    static constexpr Global<double> row_84_start_volume{0x800AED00}, row_84_update_volume{0x800AEFD8};
    static constexpr Global<double> row_86_start_volume{0x800AED10}, row_86_start_freq{0x800AED08};
    static constexpr Global<double> row_86_update_volume{0x800AEFE8}, row_86_update_freq{0x800AEFE0};
    static constexpr Global<double> row_93_start_volume{0x800AED18}, row_93_update_volume{0x800AEFF0};
    // The main music's volume above which row 106 plays its first effect.
    static constexpr Global<double> row_106_volume_threshold{0x800AED20};
};

}  // namespace game
