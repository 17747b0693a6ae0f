// A pack's "orva.json" in, with a few file names: the names become files of
// a folder pack (beside fixed ones that include links that loop, dangle or
// lead out of the pack), the text is read as the database the way the
// loader reads it, and its paths are resolved against the folder. Nothing
// may escape the walk but the library's own JSON errors, every resolved
// path must name a file of the pack, and a read database must write out
// and read back to the same database.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orva_file_system.h"
#include "orva_replacement_database.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& fixedPart() {
    static const fs::path root = [] {
        const fs::path pack = scratch_folder() / "pack";
        fs::create_directories(pack / "tex" / "deep");
        fs::create_directories(scratch_folder() / "outside");
        std::ofstream(pack / "tex" / "a.png") << "a";
        std::ofstream(pack / "tex" / "deep" / "b.dds") << "b";
        std::ofstream(pack / "00000000deadbeef.png") << "c";
        std::ofstream(pack / "Name#1234ABCD#0_all.png") << "d";
        std::ofstream(scratch_folder() / "outside" / "secret.png") << "e";
        fs::create_symlink("loop.png", pack / "loop.png");
        fs::create_symlink("pong.dds", pack / "ping.dds");
        fs::create_symlink("ping.dds", pack / "pong.dds");
        fs::create_symlink("nowhere.png", pack / "dangling.png");
        fs::create_symlink("../outside/secret.png", pack / "out.png");
        fs::create_symlink("tex/a.png", pack / "alias.png");
        fs::create_directory_symlink("..", pack / "tex" / "up");
        return pack;
    }();
    return root;
}

// A name of the input's list, made a file under the per-input folder: only
// relative names without "." or ".." parts, so nothing is made elsewhere.
bool makeFile(const fs::path& root, const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '/') return false;
    fs::path relative;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return false;
        relative /= part;
        start = end + 1;
    }
    std::error_code ec;
    fs::create_directories((root / relative).parent_path(), ec);
    std::ofstream(root / relative) << "x";
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& fixed = fixedPart();
    // Names, one a line, up to a NUL byte; the rest is the database.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string names = split == std::string::npos ? std::string() : input.substr(0, split);
    const std::string text = split == std::string::npos ? input : input.substr(split + 1);

    const fs::path extra = fixed / "extra";
    std::error_code ec;
    fs::remove_all(extra, ec);
    fs::create_directories(extra, ec);
    size_t made = 0;
    for (size_t start = 0; start < names.size() && made < 8;) {
        size_t end = names.find('\n', start);
        if (end == std::string::npos) end = names.size();
        made += makeFile(extra, names.substr(start, end - start)) ? 1 : 0;
        start = end + 1;
    }

    Orva::ReplacementDatabase database;
    try {
        database = nlohmann::json::parse(text).get<Orva::ReplacementDatabase>();
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    const Orva::FileSystemDirectory pack(fixed);
    for (const bool firstOnly : {false, true}) {
        Orva::ReplacementResolvedPathMap resolved;
        std::vector<uint64_t> missing;
        std::unordered_set<std::string> preload;
        database.resolvePaths(&pack, 0, resolved, firstOnly, &missing, &preload);
        for (const auto& [hash, path] : resolved) {
            if (path.hash != hash || path.relativePath.empty() || pack.getSize(path.relativePath) == 0) {
                __builtin_trap();
            }
        }
        for (const std::string& path : preload) {
            if (pack.getSize(path) == 0) __builtin_trap();
        }
    }

    std::string written;
    if (!Orva::writeReplacementDatabaseText(database, written)) return 0;
    std::string again;
    try {
        const Orva::ReplacementDatabase reread = nlohmann::json::parse(written).get<Orva::ReplacementDatabase>();
        if (!Orva::writeReplacementDatabaseText(reread, again) || again != written) __builtin_trap();
    } catch (const nlohmann::json::exception&) {
        __builtin_trap();
    }
    return 0;
}
