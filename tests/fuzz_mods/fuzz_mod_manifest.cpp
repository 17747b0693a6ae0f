// Manifest text in, every reader of its result exercised: parsing with a
// configuration, the option dependencies, and the storage document that a
// save would write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zadove/mods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    zadove::mods::ModManifest manifest;
    zadove::config::Config config;
    std::string error_param;
    zadove::mods::ModOpenError result = zadove::mods::parse_manifest(manifest, text, error_param, &config);
    (void)zadove::mods::error_to_string(result);
    if (result != zadove::mods::ModOpenError::Good) {
        return 0;
    }
    config.set_id(manifest.mod_id);
    config.derive_all_config_option_dependencies();
    nlohmann::json document = config.get_json_config();
    std::string dumped;
    zadove::config::dump_json(document, dumped);
    // Read the written storage back through the option readers.
    nlohmann::json* root = config.get_config_storage_root(&document);
    for (const zadove::config::ConfigOption& option : config.get_config_schema().options) {
        nlohmann::json member;
        if (root && root->is_object() && root->contains(option.id)) {
            member = (*root)[option.id];
        }
        config.set_option_value(option.id, config.parse_config_option_json_value(member, option));
    }
    return 0;
}
