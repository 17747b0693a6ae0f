// "settings.ini" text in: the reader, then the record written and read back.
// Once written, the text must be a fixed point: what the writer keeps, the
// reader gives back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "launcher.h"
#include "zadove_test/settings_written.h"
#include "scratch_folder.h"

namespace {

// Written as the program writes it: a run's save, with no file read and no
// override, writes the record as it stands.
std::string saved_text(const TavikSettings& settings) {
    const std::filesystem::path path = scratch_folder() / "settings.ini";
    Settings run;
    run.path = path;
    run.record = settings;
    if (!run.save() || !settings_written()) std::abort();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TavikSettings settings;
    settings_read(in, settings);
    const std::string first = saved_text(settings);
    std::istringstream again(first);
    TavikSettings reread;
    settings_read(again, reread);
    if (saved_text(reread) != first) std::abort();
    return 0;
}
