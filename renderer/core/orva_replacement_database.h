// A texture pack's database: which replacement image stands for which game
// texture, when it is loaded and how it is shifted. On disk it is the JSON
// file "orva.json" at the pack's root; path resolution matches its entries
// with the pack's files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace Orva {

class FileSystem;

extern const std::string ReplacementDatabaseFilename;
// Largest database file read: several times that of a pack of a hundred
// thousand textures. A larger file, or an archive entry that would inflate
// past it, is refused unread: its document would take gigabytes.
inline constexpr uint64_t ReplacementDatabaseMaximumBytes = 32ull << 20;
// Most entries, filters and extra files a database may hold together: ten
// times a pack of a hundred thousand textures. Each is a record in memory
// however short its text ("{}" is one), so it is their number that bounds
// the memory a file of the largest size can take.
inline constexpr uint64_t ReplacementDatabaseMaximumElements = 1ull << 20;
// The image file extensions a pack may use, in the order they are tried.
extern const std::vector<std::string> ReplacementKnownExtensions;

enum class ReplacementOperation : uint32_t { Preload = 0, Stream = 1, Stall = 2, Auto = 3 };
enum class ReplacementShift : uint32_t { None = 0, Half = 1, Auto = 2 };
enum class ReplacementAutoPath : uint32_t { Orva = 0, Rice = 1 };

struct ReplacementConfiguration {
    ReplacementAutoPath autoPath = ReplacementAutoPath::Orva;
    ReplacementOperation defaultOperation = ReplacementOperation::Stream;
    ReplacementShift defaultShift = ReplacementShift::Half;
    uint32_t configurationVersion = 3;
    // The texture-hash version the pack's hash texts belong to.
    uint32_t hashVersion = 5;
};

struct ReplacementHashes {
    // The 64-bit texture hash as hexadecimal text.
    std::string orva;
    // The key under the older "rice" naming scheme.
    std::string rice;
};

struct ReplacementTexture {
    // Relative to the pack root; empty: found by automatic naming.
    std::string path;
    ReplacementHashes hashes;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
};

struct ReplacementOperationFilter {
    std::string wildcard;
    ReplacementOperation operation = ReplacementOperation::Stream;
};

struct ReplacementShiftFilter {
    std::string wildcard;
    ReplacementShift shift = ReplacementShift::Half;
};

// One database entry matched with a file of one pack.
struct ReplacementResolvedPath {
    // The pack's position in the loader's list.
    uint32_t directoryIndex = 0;
    uint64_t hash = 0;
    // '/'-separated, in the form the pack's file system accepts.
    std::string relativePath;
    // Effective: an entry's Auto settled by the filters and defaults.
    ReplacementOperation operation = ReplacementOperation::Auto;
    // As the database entry lists it.
    ReplacementOperation entryOperation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
    ReplacementShift entryShift = ReplacementShift::Auto;
};

// One pack's resolution results, by texture hash.
using ReplacementResolvedPathMap = std::unordered_map<uint64_t, ReplacementResolvedPath>;

// No lock of its own: its users serialise access.
struct ReplacementDatabase {
    ReplacementConfiguration configuration;
    std::vector<ReplacementTexture> textures;
    std::vector<ReplacementOperationFilter> operationFilters;
    std::vector<ReplacementShiftFilter> shiftFilters;
    // Kept and written back unchanged.
    std::vector<std::string> extraFiles;
    // Hash of an entry's `orva` text -> index of the last entry with it. Not
    // stored; rebuilt after reading.
    std::unordered_map<uint64_t, uint32_t> hashMap;

    // Adds the entry, or overwrites the one of the same hash in place.
    uint32_t addReplacement(const ReplacementTexture& texture);
    // A copy of the entry; a default entry when the hash has none.
    ReplacementTexture getReplacement(uint64_t hash) const;
    ReplacementTexture getReplacement(const std::string& hash) const;
    // Overwrites the entry of `oldHash` and files it under its new hash.
    void fixReplacement(const std::string& oldHash, const ReplacementTexture& texture);
    void buildHashMaps();

    ReplacementOperation resolveOperation(const std::string& path, ReplacementOperation operation) const;
    ReplacementShift resolveShift(const std::string& path, ReplacementShift shift) const;
    // Re-settles the effective values of every record from its entry values.
    void resolveOperations(ReplacementResolvedPathMap& resolvedPaths) const;
    void resolveShifts(ReplacementResolvedPathMap& resolvedPaths) const;

    // Matches the entries with the files of one pack and adds a result per
    // hash to `resolvedPaths` (the first entry that resolves a hash keeps
    // it). Listed files found in neither extension go to `missingHashes`;
    // the paths of Preload results go to `preloadPaths`.
    void resolvePaths(const FileSystem* fileSystem, uint32_t directoryIndex, ReplacementResolvedPathMap& resolvedPaths,
                      bool firstExtensionOnly, std::vector<uint64_t>* missingHashes = nullptr,
                      std::unordered_set<std::string>* preloadPaths = nullptr) const;

    static uint64_t stringToHash(const std::string& text);
    static std::string hashToString(uint32_t hash);
    static std::string hashToString(uint64_t hash);
    static bool isExtensionKnown(const std::string& extension);
    static bool endsWith(const std::string& text, const std::string& suffix);
    static std::string toLower(std::string text);
    static std::string removeKnownExtension(const std::string& path);
};

// Whether the whole path is covered by the wildcard: '?' is any one byte,
// '*' any run of bytes ('/' included); case-sensitive.
bool matchesWildcard(const std::string& path, const std::string& wildcard);

// The database file's text: keys in ascending order, indented by 4, one
// newline at the end. A serialisation error prints "JSON writing error: %s\n"
// and returns false.
bool writeReplacementDatabaseText(const ReplacementDatabase& database, std::string& text);

// Writes `packDirectory`/"orva.json" so that a crash at any moment leaves a
// whole database under the name: the text goes to "orva.json.new" first and
// the previous file is kept as "orva.json.old". False when the file could not
// be written; the previous file then stays in place, and standard error and
// `failure` (when given) have the words that tell the file and why.
bool saveReplacementDatabaseFile(const ReplacementDatabase& database, const std::filesystem::path& packDirectory,
                                 std::string* failure = nullptr);

enum class ReplacementDatabaseReading { Read, NotRead, TooManyElements };

// Reads a database file's text straight into `database`, as the conversion
// hooks read the document of it, but without that document: memory stays in
// proportion to the records. NotRead gives the JSON library's message in
// `error`; a text past ReplacementDatabaseMaximumElements is not read on.
// Either leaves `database` empty. Running out of memory throws bad_alloc,
// with nothing left to free.
ReplacementDatabaseReading readReplacementDatabase(std::string_view text, ReplacementDatabase& database,
                                                   std::string& error);

// A pack's database file as its loader found it.
struct PackDatabase {
    // Missing: no file, or an empty one. Refused: a file under the name that
    // could not be read, or not as a database; it is never written over.
    enum class Status { Missing, Read, Refused };
    Status status = Status::Missing;
    ReplacementDatabase database;
    // The message of a refusal, naming the pack and why.
    std::string refusal;
};

// Reads the database of the pack `packName` through its file system; nothing
// is thrown.
PackDatabase readPackDatabase(const FileSystem& fileSystem, const std::string& packName);

void to_json(nlohmann::json& j, const ReplacementOperation& value);
void from_json(const nlohmann::json& j, ReplacementOperation& value);
void to_json(nlohmann::json& j, const ReplacementShift& value);
void from_json(const nlohmann::json& j, ReplacementShift& value);
void to_json(nlohmann::json& j, const ReplacementAutoPath& value);
void from_json(const nlohmann::json& j, ReplacementAutoPath& value);
void to_json(nlohmann::json& j, const ReplacementConfiguration& value);
void from_json(const nlohmann::json& j, ReplacementConfiguration& value);
void to_json(nlohmann::json& j, const ReplacementHashes& value);
void from_json(const nlohmann::json& j, ReplacementHashes& value);
void to_json(nlohmann::json& j, const ReplacementTexture& value);
void from_json(const nlohmann::json& j, ReplacementTexture& value);
void to_json(nlohmann::json& j, const ReplacementOperationFilter& value);
void from_json(const nlohmann::json& j, ReplacementOperationFilter& value);
void to_json(nlohmann::json& j, const ReplacementShiftFilter& value);
void from_json(const nlohmann::json& j, ReplacementShiftFilter& value);
void to_json(nlohmann::json& j, const ReplacementDatabase& value);
void from_json(const nlohmann::json& j, ReplacementDatabase& value);

}  // namespace Orva
