/*
 * Reads, edits, resolves and saves the JSON database that maps texture hashes to replacement
 * images. Parsing fills missing keys with defaults and then builds hashMap, an index from the
 * numeric hash to a position in textures, which the lookups and edits rely on and keep up to date.
 * resolvePaths turns the entries into files that exist in one directory, by explicit path or by a
 * key taken from the file names, and settles how each is loaded and shifted. Saving builds the
 * whole text in memory before the file is touched.
 */
#include "orva_replacement_database.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "orva_file_system.h"
#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"

namespace Orva {

const std::string ReplacementDatabaseFilename = "orva.json";
// The order is the preference: resolvePaths tries the first before the second. Both are lower case
// with their dot, as the comparisons expect.
const std::vector<std::string> ReplacementKnownExtensions = {".dds", ".png"};

namespace {

// Enumeration texts in value order. A text none of them matches (another
// word, another case, another JSON type) reads as the first value, so an odd
// pack still loads.
const char* const OperationNames[] = {"preload", "stream", "stall", "auto"};
// The position of a word is its enumeration value, so reordering one of these tables without its
// enum changes what existing files mean.
const char* const ShiftNames[] = {"none", "half", "auto"};
const char* const AutoPathNames[] = {"orva", "rice"};

// N is deduced from the table, so the range check follows its length. A value outside it is
// written as the first name, which keeps the output readable by enumFromJson.
template <typename Enum, size_t N>
void enumToJson(nlohmann::json& j, Enum value, const char* const (&names)[N]) {
    const auto index = static_cast<uint32_t>(value);
    j = index < N ? names[index] : names[0];
}

template <typename Enum, size_t N>
Enum enumFromJson(const nlohmann::json& j, const char* const (&names)[N]) {
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        for (size_t i = 0; i < N; i++) {
            if (text == names[i]) {
                return static_cast<Enum>(i);
            }
        }
    }
    return static_cast<Enum>(0);
}

// An absent key leaves the value as it was, so the caller has to set the default beforehand. A key
// that is present with the wrong type, null included, makes get_to throw.
template <typename T>
void readIfPresent(const nlohmann::json& j, const char* key, T& value) {
    auto it = j.find(key);
    if (it != j.end()) {
        it->get_to(value);
    }
}

// Versions are whole numbers: the library would convert a float or a
// negative one by a cast (1e300 has no uint32 value at all), so anything but
// an integer that fits is the library's own error, as a misplaced type is.
void readUnsignedIfPresent(const nlohmann::json& j, const char* key, uint32_t& value) {
    auto it = j.find(key);
    if (it == j.end()) {
        return;
    }
    // Parsed text gives an unsigned number for 3, which is stored. 4294967296 and -1 both fall
    // through to the range error at the end, and 2.5 is a type error. A json value built in code
    // from a signed 3 does not count as unsigned either, so writers have to use an unsigned
    // literal.
    if (it->is_number_unsigned()) {
        const uint64_t number = it->get<uint64_t>();
        if (number <= UINT32_MAX) {
            value = uint32_t(number);
            return;
        }
    } else if (!it->is_number_integer()) {
        throw nlohmann::json::type_error::create(
            302, std::string("type must be an unsigned integer, but is ") + it->type_name(), &*it);
    }
    throw nlohmann::json::out_of_range::create(406, std::string("\"") + key + "\" is out of range: " + it->dump(),
                                               &*it);
}

// A non-object where an object belongs is the library's type error, as it
// would be for any other misplaced type.
void requireObject(const nlohmann::json& j) {
    // find() on a string or array simply returns end(), so without this check the readers would
    // take a misplaced value for an object with all its keys absent.
    if (!j.is_object()) {
        throw nlohmann::json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
    }
}

}  // namespace

// The JSON library finds these pairs by the namespace of the argument, so they have to sit in Orva
// and not in the unnamed namespace. Without them it would store the enumerations as plain numbers.
void to_json(nlohmann::json& j, const ReplacementOperation& value) { enumToJson(j, value, OperationNames); }
void from_json(const nlohmann::json& j, ReplacementOperation& value) {
    value = enumFromJson<ReplacementOperation>(j, OperationNames);
}
void to_json(nlohmann::json& j, const ReplacementShift& value) { enumToJson(j, value, ShiftNames); }
void from_json(const nlohmann::json& j, ReplacementShift& value) {
    value = enumFromJson<ReplacementShift>(j, ShiftNames);
}
void to_json(nlohmann::json& j, const ReplacementAutoPath& value) { enumToJson(j, value, AutoPathNames); }
void from_json(const nlohmann::json& j, ReplacementAutoPath& value) {
    value = enumFromJson<ReplacementAutoPath>(j, AutoPathNames);
}

void to_json(nlohmann::json& j, const ReplacementConfiguration& value) {
    j = nlohmann::json::object();
    // Whatever version was read, what is written is the current layout.
    j["configurationVersion"] = 3u;
    j["autoPath"] = value.autoPath;
    j["defaultOperation"] = value.defaultOperation;
    j["defaultShift"] = value.defaultShift;
    j["hashVersion"] = value.hashVersion;
}

// The version has to be read before defaultShift, whose default depends on it: a file without a
// version counts as 1 and gets no shift, one with 3 gets half. An explicit defaultShift overrides
// either.
void from_json(const nlohmann::json& j, ReplacementConfiguration& value) {
    requireObject(j);
    value.configurationVersion = 1;
    readUnsignedIfPresent(j, "configurationVersion", value.configurationVersion);
    value.autoPath = ReplacementAutoPath::Orva;
    readIfPresent(j, "autoPath", value.autoPath);
    value.defaultOperation = ReplacementOperation::Stream;
    readIfPresent(j, "defaultOperation", value.defaultOperation);
    // Files before version 3 had no half shift: their textures sat unshifted.
    value.defaultShift = value.configurationVersion > 2 ? ReplacementShift::Half : ReplacementShift::None;
    readIfPresent(j, "defaultShift", value.defaultShift);
    value.hashVersion = 1;
    readUnsignedIfPresent(j, "hashVersion", value.hashVersion);
}

void to_json(nlohmann::json& j, const ReplacementHashes& value) {
    j = nlohmann::json{{"orva", value.orva}, {"rice", value.rice}};
}

void from_json(const nlohmann::json& j, ReplacementHashes& value) {
    requireObject(j);
    // "orvav1" is the key of older files; "orva" wins when both are there.
    value.orva.clear();
    readIfPresent(j, "orvav1", value.orva);
    readIfPresent(j, "orva", value.orva);
    value.rice.clear();
    readIfPresent(j, "rice", value.rice);
}

// Auto is left out rather than written, so an entry that defers to the filters and defaults stays
// short.
void to_json(nlohmann::json& j, const ReplacementTexture& value) {
    j = nlohmann::json{{"path", value.path}, {"hashes", value.hashes}};
    if (value.operation != ReplacementOperation::Auto) {
        j["operation"] = value.operation;
    }
    if (value.shift != ReplacementShift::Auto) {
        j["shift"] = value.shift;
    }
}

void from_json(const nlohmann::json& j, ReplacementTexture& value) {
    requireObject(j);
    value = ReplacementTexture();
    readIfPresent(j, "path", value.path);
    readIfPresent(j, "hashes", value.hashes);
    // An unknown word is not the same as an absent key: it reads as preload, and since that is not
    // Auto the entry then ignores the filters.
    readIfPresent(j, "operation", value.operation);
    readIfPresent(j, "shift", value.shift);
}

void to_json(nlohmann::json& j, const ReplacementOperationFilter& value) {
    j = nlohmann::json{{"wildcard", value.wildcard}, {"operation", value.operation}};
}

void from_json(const nlohmann::json& j, ReplacementOperationFilter& value) {
    requireObject(j);
    value = ReplacementOperationFilter();
    readIfPresent(j, "wildcard", value.wildcard);
    // resolvePaths matches against paths with forward slashes, so a wildcard written with
    // backslashes would otherwise not match a path in a subfolder.
    value.wildcard = FileSystem::toForwardSlashes(value.wildcard);
    readIfPresent(j, "operation", value.operation);
}

void to_json(nlohmann::json& j, const ReplacementShiftFilter& value) {
    j = nlohmann::json{{"wildcard", value.wildcard}, {"shift", value.shift}};
}

void from_json(const nlohmann::json& j, ReplacementShiftFilter& value) {
    requireObject(j);
    value = ReplacementShiftFilter();
    readIfPresent(j, "wildcard", value.wildcard);
    value.wildcard = FileSystem::toForwardSlashes(value.wildcard);
    readIfPresent(j, "shift", value.shift);
}

void to_json(nlohmann::json& j, const ReplacementDatabase& value) {
    j = nlohmann::json::object();
    j["configuration"] = value.configuration;
    j["textures"] = value.textures;
    j["operationFilters"] = value.operationFilters;
    j["shiftFilters"] = value.shiftFilters;
    j["extraFiles"] = value.extraFiles;
}

void from_json(const nlohmann::json& j, ReplacementDatabase& value) {
    requireObject(j);
    // Starting from a fresh object also drops the old index, so nothing of an earlier database
    // survives in a reused value.
    value = ReplacementDatabase();
    readIfPresent(j, "configuration", value.configuration);
    readIfPresent(j, "textures", value.textures);
    readIfPresent(j, "operationFilters", value.operationFilters);
    readIfPresent(j, "shiftFilters", value.shiftFilters);
    readIfPresent(j, "extraFiles", value.extraFiles);
    // The index holds positions in textures, so it can only be built once they have been read.
    value.buildHashMaps();
    // Raised only now, because the defaults above had to follow the version in the file. From here
    // on the object is in the current layout.
    value.configuration.configurationVersion = 3;
}

// Both cases and a leading 0x are accepted. Text that does not begin with a hexadecimal number
// gives 0, reading stops at the first other character, and a number beyond 64 bits becomes the
// largest value; none of this is reported.
uint64_t ReplacementDatabase::stringToHash(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 16); }

// The argument's type picks the width: 0x1A becomes 0000001a here and 000000000000001a in the
// 64-bit overload. Both pad with zeros and use lower case.
std::string ReplacementDatabase::hashToString(uint32_t hash) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08" PRIx32, hash);
    return text;
}

std::string ReplacementDatabase::hashToString(uint64_t hash) {
    char text[24];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

bool ReplacementDatabase::isExtensionKnown(const std::string& extension) {
    for (const std::string& known : ReplacementKnownExtensions) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

bool ReplacementDatabase::endsWith(const std::string& text, const std::string& suffix) {
    // The lengths are compared first because the unsigned subtraction would wrap for a suffix
    // longer than the text.
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ReplacementDatabase::toLower(std::string text) {
    for (char& c : text) {
        // tolower takes an unsigned char value or EOF, so a negative char from a non-ASCII name
        // has to be converted first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The lower-case copy serves the comparison alone, and the result keeps the spelling of the path:
// Wood.PNG becomes Wood. One extension is removed at most, so a.png.dds becomes a.png.
std::string ReplacementDatabase::removeKnownExtension(const std::string& path) {
    const std::string lower = toLower(path);
    for (const std::string& known : ReplacementKnownExtensions) {
        if (endsWith(lower, known)) {
            return path.substr(0, path.size() - known.size());
        }
    }
    return path;
}

// The map holds positions, so removing or reordering textures calls for a rebuild. When two
// entries share a hash the later one wins, and entries without a hash text are left out.
void ReplacementDatabase::buildHashMaps() {
    hashMap.clear();
    for (uint32_t i = 0; i < textures.size(); i++) {
        if (!textures[i].hashes.orva.empty()) {
            hashMap[stringToHash(textures[i].hashes.orva)] = i;
        }
    }
}

uint32_t ReplacementDatabase::addReplacement(const ReplacementTexture& texture) {
    const uint64_t hash = stringToHash(texture.hashes.orva);
    auto it = hashMap.find(hash);
    if (it != hashMap.end()) {
        // A known hash is replaced in place, so its position, and other code's note of it, stays
        // valid.
        textures[it->second] = texture;
        return it->second;
    }
    const auto index = static_cast<uint32_t>(textures.size());
    hashMap[hash] = index;
    textures.push_back(texture);
    return index;
}

// Returns a copy, so changing it does not change the database. An unknown hash gives a default
// entry rather than an error.
ReplacementTexture ReplacementDatabase::getReplacement(uint64_t hash) const {
    auto it = hashMap.find(hash);
    return it != hashMap.end() ? textures[it->second] : ReplacementTexture();
}

ReplacementTexture ReplacementDatabase::getReplacement(const std::string& hash) const {
    return getReplacement(stringToHash(hash));
}

// Replaces an entry whose hash may itself change, keeping its position. An unknown old hash does
// nothing.
void ReplacementDatabase::fixReplacement(const std::string& oldHash, const ReplacementTexture& texture) {
    const uint64_t oldValue = stringToHash(oldHash);
    const uint64_t newValue = stringToHash(texture.hashes.orva);
    auto it = hashMap.find(oldValue);
    if (it == hashMap.end()) {
        return;
    }
    const uint32_t index = it->second;
    textures[index] = texture;
    hashMap[newValue] = index;
    // When the hash is unchanged, erasing the old key would remove the mapping just written.
    if (oldValue != newValue) {
        hashMap.erase(oldValue);
    }
}

bool matchesWildcard(const std::string& path, const std::string& wildcard) {
    size_t i = 0, j = 0;
    size_t star = std::string::npos, starStart = 0;
    while (i < path.size()) {
        if (j < wildcard.size() && (wildcard[j] == '?' || wildcard[j] == path[i])) {
            i++;
            j++;
        } else if (j < wildcard.size() && wildcard[j] == '*') {
            // Remembers where the star stands and where its run begins, to come back to on a
            // mismatch. A later star replaces an earlier one, whose shortest fit is already
            // enough.
            star = j;
            starStart = i;
            j++;
        } else if (star == std::string::npos) {
            return false;
        } else {
            // The star takes one more character and the rest of the wildcard is tried again from
            // there.
            starStart++;
            i = starStart;
            j = star + 1;
        }
    }
    // Stars left over at the end match nothing at all, so a path may end before them; any other
    // character left over is a mismatch.
    while (j < wildcard.size() && wildcard[j] == '*') {
        j++;
    }
    return j == wildcard.size();
}

ReplacementOperation ReplacementDatabase::resolveOperation(const std::string& path,
                                                           ReplacementOperation operation) const {
    // An entry's own operation outranks both the filters and the default.
    if (operation != ReplacementOperation::Auto) {
        return operation;
    }
    ReplacementOperation result = configuration.defaultOperation;
    for (const ReplacementOperationFilter& filter : operationFilters) {
        // The loop does not stop at a match, so the last matching filter wins. Broad wildcards
        // belong first in the list and exceptions after them.
        if (matchesWildcard(path, filter.wildcard)) {
            result = filter.operation;
        }
    }
    return result;
}

// Follows the same precedence as resolveOperation: the entry's own shift, then the last matching
// filter, then the default.
ReplacementShift ReplacementDatabase::resolveShift(const std::string& path, ReplacementShift shift) const {
    if (shift != ReplacementShift::Auto) {
        return shift;
    }
    ReplacementShift result = configuration.defaultShift;
    for (const ReplacementShiftFilter& filter : shiftFilters) {
        if (matchesWildcard(path, filter.wildcard)) {
            result = filter.shift;
        }
    }
    return result;
}

void ReplacementDatabase::resolveOperations(ReplacementResolvedPathMap& resolvedPaths) const {
    for (auto& [hash, resolved] : resolvedPaths) {
        // Starts from the operation stored with the entry and not from the resolved one, which
        // would hide later changes of the filters. That lets it run again after an edit.
        resolved.operation = resolveOperation(resolved.relativePath, resolved.entryOperation);
    }
}

void ReplacementDatabase::resolveShifts(ReplacementResolvedPathMap& resolvedPaths) const {
    for (auto& [hash, resolved] : resolvedPaths) {
        resolved.shift = resolveShift(resolved.relativePath, resolved.entryShift);
    }
}

// Adds to resolvedPaths without clearing it, and a hash already there keeps its path. When several
// directories are resolved into one map, the first one processed therefore has priority.
void ReplacementDatabase::resolvePaths(const FileSystem* fileSystem, uint32_t directoryIndex,
                                       ReplacementResolvedPathMap& resolvedPaths, bool firstExtensionOnly,
                                       std::vector<uint64_t>* missingHashes,
                                       std::unordered_set<std::string>* preloadPaths) const {
    // One walk answers for the files of a folder, so that a large database
    // costs no system call per entry.
    const std::unique_ptr<FileSystemSnapshot> snapshot = fileSystem->snapshot();
    // Without a snapshot the same questions go to the file system itself, so the code below does
    // not need to know which of the two answers.
    const auto makeCanonical = [&](const std::string& path) {
        return snapshot != nullptr ? snapshot->makeCanonical(path) : fileSystem->makeCanonical(path);
    };
    const auto exists = [&](const std::string& path) {
        return snapshot != nullptr ? snapshot->exists(path) : fileSystem->exists(path);
    };

    // Automatic naming: a key taken from each image's file name.
    std::unordered_map<std::string, std::string> autoPaths;
    const auto index = [&](const std::string& file) {
        const std::filesystem::path filePath(file);
        if (!isExtensionKnown(toLower(filePath.extension().string()))) {
            return;
        }
        const std::string name = filePath.filename().string();
        std::string key;
        if (configuration.autoPath == ReplacementAutoPath::Rice) {
            // The key lies between the first hash mark and the last underscore:
            // game#1A2B3C4D#0#2_all.png gives 1a2b3c4d#0#2. If the marks are missing or in the
            // other order there is no key, and the length below would wrap.
            const size_t hashMark = name.find('#');
            const size_t underscore = name.rfind('_');
            if (underscore == std::string::npos || hashMark == std::string::npos || hashMark >= underscore) {
                return;
            }
            key = toLower(name.substr(hashMark + 1, underscore - hashMark - 1));
        } else {
            // Everything after the first dot is ignored, so 00ff.v2.png gives the key 00ff.
            const size_t dot = name.find('.');
            if (dot == std::string::npos) {
                return;
            }
            key = toLower(name.substr(0, dot));
        }
        // Of two files with the same key the one walked last stays.
        autoPaths[key] = FileSystem::toForwardSlashes(file);
    };
    if (snapshot != nullptr) {
        for (const std::string& file : snapshot->files()) index(file);
    } else {
        for (auto it = fileSystem->begin(), end = fileSystem->end(); it != end; ++it) index(*it);
    }

    auto addResult = [&](const ReplacementTexture& entry, uint64_t hash, const std::string& relativePath) {
        // Checked before the subscript below, which would create the element. It also settles
        // duplicates within this database: the first entry that resolves keeps the hash.
        if (resolvedPaths.count(hash) != 0) {
            return;
        }
        ReplacementResolvedPath& resolved = resolvedPaths[hash];
        resolved.directoryIndex = directoryIndex;
        resolved.hash = hash;
        resolved.relativePath = relativePath;
        // The entry's own choices are kept beside the resolved ones, because resolveOperations and
        // resolveShifts start from them.
        resolved.entryOperation = entry.operation;
        resolved.entryShift = entry.shift;
        resolved.operation = resolveOperation(relativePath, entry.operation);
        resolved.shift = resolveShift(relativePath, entry.shift);
        // An entry that lost its hash to an earlier one has already returned, so its file is not
        // preloaded for nothing.
        if (resolved.operation == ReplacementOperation::Preload && preloadPaths != nullptr) {
            preloadPaths->insert(relativePath);
        }
    };

    for (const ReplacementTexture& entry : textures) {
        if (!entry.path.empty()) {
            const uint64_t hash = stringToHash(entry.hashes.orva);
            // The written extension is dropped so that the preferred format can be found:
            // walls/brick.png looks for walls/brick.dds first and then for walls/brick.png.
            const std::string base = removeKnownExtension(FileSystem::toForwardSlashes(entry.path));
            bool found = false;
            for (size_t e = 0; e < ReplacementKnownExtensions.size() && !found; e++) {
                const std::string canonical = makeCanonical(base + ReplacementKnownExtensions[e]);
                if (canonical.empty() || !exists(canonical)) {
                    continue;
                }
                // Set before the break below, so a texture that exists only in the fallback format
                // is skipped without being reported as missing.
                found = true;
                // A pack that asks for its first format only has no use for
                // the fallback file.
                if (e > 0 && firstExtensionOnly) {
                    break;
                }
                addResult(entry, hash, FileSystem::toForwardSlashes(canonical));
            }
            if (!found && missingHashes != nullptr) {
                missingHashes->push_back(hash);
            }
        } else {
            // This is a comparison of texts, not of numbers, and the keys of autoPaths are lower
            // case. The hash in the database has to be lower case too, and padded as in the file
            // name. A miss here is not added to missingHashes.
            const std::string& key =
                configuration.autoPath == ReplacementAutoPath::Rice ? entry.hashes.rice : entry.hashes.orva;
            auto it = autoPaths.find(key);
            if (it != autoPaths.end()) {
                addResult(entry, stringToHash(entry.hashes.orva), it->second);
            }
        }
    }
}

bool writeReplacementDatabaseText(const ReplacementDatabase& database, std::string& text) {
    try {
        nlohmann::json j = database;
        // The dump throws on text that is not valid UTF-8, such as an odd path. The assignment
        // comes after it, so text keeps its old content on failure.
        text = j.dump(4) + "\n";
        return true;
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "JSON writing error: %s\n", e.what());
        return false;
    }
}

bool saveReplacementDatabaseFile(const ReplacementDatabase& database, const std::filesystem::path& packDirectory,
                                 std::string* failure) {
    const std::filesystem::path path = packDirectory / ReplacementDatabaseFilename;
    // Prints the reason, hands it to the caller if wanted, and returns false so that each failing
    // step can return its result directly.
    const auto fail = [&](const std::string& reason) {
        const std::string told = safe_file::failed_write_words(path.string(), reason);
        std::fprintf(stderr, "%s\n", told.c_str());
        if (failure != nullptr) *failure = told;
        return false;
    };
    std::string text;
    // Done before any file is opened, so an entry that cannot be written leaves the database on
    // disk as it was.
    if (!writeReplacementDatabaseText(database, text)) {
        return fail("its entries could not be written as JSON");
    }
    safe_file::Options options;
    options.temp_suffix = ".new";
    options.backup_suffix = ".old";
    // Only a file that reads as a database is worth keeping as the old one:
    // one changed on disk since into something else would take its place.
    options.is_sound = [](const std::filesystem::path& current) {
        const safe_file::ReadResult file = safe_file::read_file(current, ReplacementDatabaseMaximumBytes);
        ReplacementDatabase database;
        std::string error;
        try {
            // The read is tested first, so a file that is missing, unreadable or over the size
            // limit is not parsed.
            return file && readReplacementDatabase(file.bytes, database, error) == ReplacementDatabaseReading::Read;
        } catch (const std::bad_alloc&) {
            // Running out of memory while checking counts as not sound, so the exception does not
            // leave the callback in the middle of a write.
            return false;
        }
    };
    // errno is read straight after the failed write; another call in between could overwrite it
    // and give the wrong reason.
    if (!safe_file::write(path, text, options)) return fail(safe_file::why_write_failed(errno));
    // Cleared on success so that a string reused from an earlier attempt does not still show its
    // error.
    if (failure != nullptr) failure->clear();
    return true;
}

}  // namespace Orva
