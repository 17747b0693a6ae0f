#include "orva_configuration_writer.h"

#include <cerrno>

#include "didurarizod/refusals.h"
#include "safe_file/safe_file.h"

namespace Orva {

namespace {
constexpr auto kRefused = didurarizod::error_handling::Refused::RendererConfigurationWrite;
}  // namespace

ConfigurationWriter::ConfigurationWriter() : behind("Orva Config", "renderer's configuration", kRefused) {}

ConfigurationWriter& ConfigurationWriter::shared() {
    static auto* writer = new ConfigurationWriter;
    return *writer;
}

void ConfigurationWriter::write(const std::filesystem::path& path, const UserConfiguration& config) {
    // After a crash nothing begins a write, the developer tools' changes'
    // neither: asked before `config` is copied, with nothing allocated.
    if (didurarizod::error_handling::refused_after_a_crash(kRefused)) return;
    behind.hand_over(path, [config](const std::filesystem::path& to) -> std::string {
        errno = 0;
        if (ConfigurationJSON::save(to, config)) return {};
        // A write the disk refused sets errno; one that left it untouched
        // failed before the disk, as the replacement database's does.
        return errno != 0 ? safe_file::why_write_failed(errno) : "its settings could not be written as JSON";
    });
}

void ConfigurationWriter::userChanged() { behind.user_changed(); }

didurarizod::error_handling::WriteBehind& ConfigurationWriter::writes() { return behind; }

}  // namespace Orva
