// A mod's configuration file in, read through the storage reader into a
// schema with one option of each type, as a mod's options are read at start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zadove/config.h"
#include "scratch_folder.h"
#include "zadove/mods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zadove::config::Config config;
    config.set_id("fuzz.mod");
    config.set_directory(scratch_folder());
    config.add_enum_option("mode", "Mode", "", {{0, "off", "Off"}, {1, "on", "On"}, {2, "auto", "Auto"}}, 0, false);
    config.add_number_option("speed", "Speed", "", -10.0, 10.0, 0.5, 1, false, 1.0, false);
    config.add_percent_number_option("volume", "Volume", "", 50.0, false);
    config.add_string_option("name", "Name", "", "none", false);
    config.add_bool_option("enabled", "Enabled", "", true, false);
    std::ofstream(config.get_config_file_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (zadove::mods::parse_mod_config_storage("fuzz.mod", config)) {
        for (const zadove::config::ConfigOption& option : config.get_config_schema().options) {
            (void)config.get_option_value(option.id);
        }
        // Loaded values can be stored again.
        std::string text;
        (void)zadove::config::dump_json(config.get_json_config(), text);
    }
    return 0;
}
