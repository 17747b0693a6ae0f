// A fresh folder per test, removed afterwards, and small file helpers.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zadove::test {

// Creates a uniquely named folder and removes it with its contents on destruction, so the object
// must outlive whatever uses path(); the free functions read and write whole files as raw bytes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zadove_services_XXXXXX").string();
        // mkdtemp() replaces the six X's in place, so it needs a writable buffer.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void write_bytes_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> read_bytes_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path suffixed(std::filesystem::path path, const char* suffix) {
    // Appends without a separator, unlike /=: "a.bin" and ".bak" give "a.bin.bak".
    path += suffix;
    return path;
}

}  // namespace zadove::test
