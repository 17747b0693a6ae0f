// Reading a database file's text straight into its records. The JSON
// library's event parser hands over each value as it is read, so no document
// of the whole file is made: a document of a file of empty entries took
// gigabytes, and could not even be destroyed without memory once it ran out.
// What is read and what is refused are those of the conversion hooks.
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <vector>

#include "orva_file_system.h"
#include "orva_replacement_database.h"
#include "safe_file/file_rules.h"

namespace Orva {

namespace {

using json = nlohmann::json;

// What the next value of the text stands for.
enum class Slot : uint8_t {
    // The root value of the text. slot() gives it while no frame is open, so a text such as "5" or
    // "[]" is refused as not being an object.
    Top,
    Configuration,
    Textures,
    Texture,
    Hashes,
    OperationFilters,
    OperationFilter,
    ShiftFilters,
    ShiftFilter,
    ExtraFiles,
    ExtraFile,
    Path,
    OrvaV1,
    Orva,
    Rice,
    Wildcard,
    TextureOperation,
    TextureShift,
    FilterOperation,
    FilterShift,
    AutoPath,
    DefaultOperation,
    DefaultShift,
    ConfigurationVersion,
    HashVersion,
    // The value of a key that no table lists. It is read past whatever its type, so unknown keys
    // never make a database fail.
    Ignored,
};

// The object or array being read; an object's slot is that of its last key.
struct Frame {
    // Which object or array this is. It decides the key table for an object and the slot of the
    // elements for an array.
    Slot container;
    // Set by key() and used by the value that follows. It has no use in an array, whose elements
    // have no keys: slot() goes by the container there.
    Slot next = Slot::Ignored;
};

// One row of a key table. A key takes effect in its own kind of object only: "shift" means
// something in a texture but is ignored at the top.
struct KeySlot {
    const char* key;
    Slot slot;
};

// A key added to any of these tables also needs a slot, and a case in the handlers that take its
// value; without the case, a scalar in that slot is refused.
const KeySlot TopKeys[] = {{"configuration", Slot::Configuration},
                           {"textures", Slot::Textures},
                           {"operationFilters", Slot::OperationFilters},
                           {"shiftFilters", Slot::ShiftFilters},
                           {"extraFiles", Slot::ExtraFiles}};
const KeySlot ConfigurationKeys[] = {{"configurationVersion", Slot::ConfigurationVersion},
                                     {"autoPath", Slot::AutoPath},
                                     {"defaultOperation", Slot::DefaultOperation},
                                     {"defaultShift", Slot::DefaultShift},
                                     {"hashVersion", Slot::HashVersion}};
const KeySlot TextureKeys[] = {{"path", Slot::Path},
                               {"hashes", Slot::Hashes},
                               {"operation", Slot::TextureOperation},
                               {"shift", Slot::TextureShift}};
// The old and the new hash key have separate slots, so both texts are kept until the object ends
// and their order in the file does not matter.
const KeySlot HashesKeys[] = {{"orvav1", Slot::OrvaV1}, {"orva", Slot::Orva}, {"rice", Slot::Rice}};
// Both filter tables give "wildcard" the same slot; scalar() tells the lists apart by the
// container of the open frame.
const KeySlot OperationFilterKeys[] = {{"wildcard", Slot::Wildcard}, {"operation", Slot::FilterOperation}};
const KeySlot ShiftFilterKeys[] = {{"wildcard", Slot::Wildcard}, {"shift", Slot::FilterShift}};

// Compares exactly, case included, one row after another; the tables are short enough for that.
template <size_t N>
Slot slotOf(const std::string& key, const KeySlot (&keys)[N]) {
    for (const KeySlot& entry : keys) {
        if (key == entry.key) return entry.slot;
    }
    return Slot::Ignored;
}

// The conversion hooks' enumeration rule, for a value already read.
template <typename Enum>
Enum enumFromText(std::string* text) {
    // A value that is not a string comes as a null pointer and is handed to from_json as JSON
    // null, so the choice for unsuitable values stays in the conversion hooks alone.
    const json value = text != nullptr ? json(std::move(*text)) : json();
    Enum result{};
    from_json(value, result);
    return result;
}

// Follows the parser with a stack of open containers. Each handler asks slot() what the coming
// value stands for, then stores it, skips it or refuses it; returning false stops the parse at
// once. Values whose meaning depends on their siblings wait in the optional members until
// end_object(). While skipDepth is above zero, events only move that depth and the stack stays as
// it was.
class DatabaseReader final : public json::json_sax_t {
public:
    explicit DatabaseReader(ReplacementDatabase& database) : database(database) {}

    // Tells the element limit from other stops, since count() leaves no message in `error`.
    bool tooManyElements = false;
    std::string error;

    // Values that are not strings pass only their type's name, for the message. The slot decides:
    // null under "operation" goes through the enumeration rule, null under "path" is refused.
    bool null() override { return scalar("null", nullptr); }
    bool boolean(bool) override { return scalar("boolean", nullptr); }
    bool number_integer(number_integer_t value) override {
        if (skipDepth > 0) return true;
        // The parser reports integers here only when they are negative, so no value that arrives
        // can be a version.
        if (isVersion(slot())) return outOfRange(std::to_string(value));
        return scalar("number", nullptr);
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (skipDepth > 0) return true;
        const Slot s = slot();
        if (isVersion(s)) {
            // Checked before the cast, which would wrap: 4294967295 is taken, while 4294967296
            // would turn into 0.
            if (value > UINT32_MAX) return outOfRange(std::to_string(value));
            (s == Slot::HashVersion ? hashVersion : configurationVersion) = uint32_t(value);
            return true;
        }
        return scalar("number", nullptr);
    }
    // Integers too large for 64 bits also arrive here, as the parser falls back to floating point.
    // In a version slot they are refused by type, not by range.
    bool number_float(number_float_t, const string_t&) override { return scalar("number", nullptr); }
    bool string(string_t& value) override { return scalar("string", &value); }
    bool binary(binary_t&) override { return scalar("binary", nullptr); }

    bool start_object(std::size_t) override {
        if (skipDepth > 0) return ++skipDepth, true;
        const Slot s = slot();
        switch (s) {
            case Slot::Top:
                // Drops what the caller's database held. A text without "configuration" then keeps
                // the struct's defaults, such as hashVersion 5, while a configuration object
                // without that key gets 1 in end_object().
                database = ReplacementDatabase();
                break;
            case Slot::Configuration:
                // A second "configuration" object must not inherit from the first: {"hashVersion":
                // 4} followed by {} ends with hashVersion 1.
                configurationVersion.reset();
                hashVersion.reset();
                autoPath.reset();
                defaultOperation.reset();
                defaultShift.reset();
                break;
            case Slot::Texture:
                // Counted before the record is made, so the one past the limit takes no memory.
                if (!count()) return false;
                // The new record stays at the back until the next texture begins; the handlers for
                // its members find it there.
                database.textures.emplace_back();
                break;
            case Slot::Hashes:
                // Needed for every texture: moving the text out of an optional leaves it engaged.
                // Without the reset, a texture with only "orvav1" would take the leftover "orva"
                // of the one before it.
                orvaV1.reset();
                orva.reset();
                rice.reset();
                break;
            case Slot::OperationFilter:
                if (!count()) return false;
                database.operationFilters.emplace_back();
                break;
            case Slot::ShiftFilter:
                if (!count()) return false;
                database.shiftFilters.emplace_back();
                break;
            default:
                return skipOrRefuse(s, "object");
        }
        frames.push_back({s});
        return true;
    }

    bool key(string_t& key) override {
        if (skipDepth > 0) return true;
        // A key comes only inside an object that was entered, so there is a frame.
        Frame& frame = frames.back();
        switch (frame.container) {
            case Slot::Top:
                frame.next = slotOf(key, TopKeys);
                break;
            case Slot::Configuration:
                frame.next = slotOf(key, ConfigurationKeys);
                break;
            case Slot::Texture:
                frame.next = slotOf(key, TextureKeys);
                break;
            case Slot::Hashes:
                frame.next = slotOf(key, HashesKeys);
                break;
            case Slot::OperationFilter:
                frame.next = slotOf(key, OperationFilterKeys);
                break;
            // Only a shift filter is left: start_object() pushes no other kind of object.
            default:
                frame.next = slotOf(key, ShiftFilterKeys);
                break;
        }
        return true;
    }

    bool end_object() override {
        if (skipDepth > 0) return --skipDepth, true;
        // Copied, because the frame is gone after the pop.
        const Slot container = frames.back().container;
        frames.pop_back();
        if (container == Slot::Configuration) {
            ReplacementConfiguration& c = database.configuration;
            // Set before the default shift, which depends on it. A file that gives no version
            // counts as version 1.
            c.configurationVersion = configurationVersion.value_or(1);
            c.autoPath = autoPath.value_or(ReplacementAutoPath::Orva);
            c.defaultOperation = defaultOperation.value_or(ReplacementOperation::Stream);
            // Files before version 3 had no half shift.
            c.defaultShift =
                defaultShift.value_or(c.configurationVersion > 2 ? ReplacementShift::Half : ReplacementShift::None);
            c.hashVersion = hashVersion.value_or(1);
        } else if (container == Slot::Hashes) {
            // "orvav1" is the key of older files; "orva" wins when both are there.
            ReplacementHashes& hashes = database.textures.back().hashes;
            // Presence decides, not content: an "orva" with no characters in it still wins over
            // "orvav1".
            hashes.orva = orva ? std::move(*orva) : orvaV1 ? std::move(*orvaV1) : std::string();
            hashes.rice = rice ? std::move(*rice) : std::string();
        } else if (container == Slot::Top) {
            // Done once the root object closes, when the texture list is final: a repeated
            // "textures" key would have replaced the entries and their indices.
            database.buildHashMaps();
            // The file's own version has served its purpose by now. A version 2 file without
            // "defaultShift" ends up as version 3 with the shift None, so its old meaning is kept.
            database.configuration.configurationVersion = 3;
        }
        return true;
    }

    bool start_array(std::size_t) override {
        if (skipDepth > 0) return ++skipDepth, true;
        const Slot s = slot();
        switch (s) {
            // A key given twice is read as its last value alone.
            case Slot::Textures:
                database.textures.clear();
                break;
            case Slot::OperationFilters:
                database.operationFilters.clear();
                break;
            case Slot::ShiftFilters:
                database.shiftFilters.clear();
                break;
            case Slot::ExtraFiles:
                database.extraFiles.clear();
                break;
            default:
                return skipOrRefuse(s, "array");
        }
        frames.push_back({s});
        return true;
    }

    bool end_array() override {
        if (skipDepth > 0) return --skipDepth, true;
        frames.pop_back();
        return true;
    }

    // Called for malformed text only. A handler that returns false ends the parse without this
    // call, so a message from refuse() or outOfRange() is not overwritten.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& exception) override {
        error = exception.what();
        return false;
    }

private:
    // The slot of the value about to be read. In an array every element has the same one; in an
    // object it is the one key() left in the frame.
    Slot slot() const {
        if (frames.empty()) return Slot::Top;
        const Frame& frame = frames.back();
        switch (frame.container) {
            case Slot::Textures:
                return Slot::Texture;
            case Slot::OperationFilters:
                return Slot::OperationFilter;
            case Slot::ShiftFilters:
                return Slot::ShiftFilter;
            case Slot::ExtraFiles:
                return Slot::ExtraFile;
            default:
                return frame.next;
        }
    }

    static bool isVersion(Slot s) { return s == Slot::ConfigurationVersion || s == Slot::HashVersion; }

    // Entries, filters and extra files are counted together as they begin.
    bool count() {
        // The limit itself is allowed: element 1048576 passes and the next one stops the parse.
        if (++elements <= ReplacementDatabaseMaximumElements) return true;
        tooManyElements = true;
        return false;
    }

    bool refuse(const std::string& message) {
        // The exception is built for its wording and not thrown; what() puts the library's usual
        // prefix with the number 302 before the message.
        error = json::type_error::create(302, message, static_cast<const json*>(nullptr)).what();
        return false;
    }

    bool outOfRange(const std::string& number) {
        // Called for version slots only, so a slot that is not the hash version is the
        // configuration version.
        const char* key = slot() == Slot::HashVersion ? "hashVersion" : "configurationVersion";
        error = json::out_of_range::create(406, std::string("\"") + key + "\" is out of range: " + number,
                                           static_cast<const json*>(nullptr))
                    .what();
        return false;
    }

    // A value the slot does not take, as the hooks would refuse it.
    bool refuseType(Slot s, const char* type) {
        switch (s) {
            case Slot::Top:
            case Slot::Configuration:
            case Slot::Texture:
            case Slot::Hashes:
            case Slot::OperationFilter:
            case Slot::ShiftFilter:
                return refuse(std::string("type must be object, but is ") + type);
            case Slot::Textures:
            case Slot::OperationFilters:
            case Slot::ShiftFilters:
            case Slot::ExtraFiles:
                return refuse(std::string("type must be array, but is ") + type);
            case Slot::ConfigurationVersion:
            case Slot::HashVersion:
                return refuse(std::string("type must be an unsigned integer, but is ") + type);
            default:
                return refuse(std::string("type must be string, but is ") + type);
        }
    }

    // An object or array where an enumeration or an unknown key's value
    // stands is passed over whole; anywhere else it is refused.
    bool skipOrRefuse(Slot s, const char* type) {
        // scalar() with no text settles both cases: "shift": {} stores what the enumeration rule
        // makes of null and goes on, while "path": {} is refused with "object" as the type.
        if (s != Slot::Ignored && !scalar(type, nullptr)) return false;
        // No frame is pushed, so the closing event has to be taken by the depth. For [{}] under an
        // unknown key the depth goes 1, 2, 1, 0, and the next key belongs to the enclosing object
        // again.
        skipDepth = 1;
        return true;
    }

    bool scalar(const char* type, std::string* text) {
        if (skipDepth > 0) return true;
        const Slot s = slot();
        // May be null for values outside the textures. The slots that use it occur only inside a
        // texture object, whose start has added a record.
        ReplacementTexture* texture = database.textures.empty() ? nullptr : &database.textures.back();
        // Slots that accept a value of any type come first; they must return before the check for
        // text below.
        switch (s) {
            case Slot::Ignored:
                return true;
            case Slot::TextureOperation:
                texture->operation = enumFromText<ReplacementOperation>(text);
                return true;
            case Slot::TextureShift:
                texture->shift = enumFromText<ReplacementShift>(text);
                return true;
            case Slot::FilterOperation:
                database.operationFilters.back().operation = enumFromText<ReplacementOperation>(text);
                return true;
            case Slot::FilterShift:
                database.shiftFilters.back().shift = enumFromText<ReplacementShift>(text);
                return true;
            // Configuration values wait in the optionals, so that end_object() can tell a key that
            // was left out from one that was given.
            case Slot::AutoPath:
                autoPath = enumFromText<ReplacementAutoPath>(text);
                return true;
            case Slot::DefaultOperation:
                defaultOperation = enumFromText<ReplacementOperation>(text);
                return true;
            case Slot::DefaultShift:
                defaultShift = enumFromText<ReplacementShift>(text);
                return true;
            default:
                break;
        }
        // From here on only strings go further; a number, boolean or null in any remaining slot is
        // an error.
        if (text == nullptr) return refuseType(s, type);
        switch (s) {
            case Slot::Path:
                texture->path = std::move(*text);
                return true;
            case Slot::OrvaV1:
                orvaV1 = std::move(*text);
                return true;
            case Slot::Orva:
                orva = std::move(*text);
                return true;
            case Slot::Rice:
                rice = std::move(*text);
                return true;
            case Slot::Wildcard: {
                std::string& wildcard = frames.back().container == Slot::OperationFilter
                                            ? database.operationFilters.back().wildcard
                                            : database.shiftFilters.back().wildcard;
                // Gives the pattern the separator of the paths it is matched with.
                wildcard = FileSystem::toForwardSlashes(std::move(*text));
                return true;
            }
            case Slot::ExtraFile:
                // Extra files are plain strings with no opening event, so they are counted here
                // and not in start_object().
                if (!count()) return false;
                database.extraFiles.push_back(std::move(*text));
                return true;
            // A string where an object, an array or a version number belongs.
            default:
                return refuseType(s, type);
        }
    }

    // The caller's database, filled while the text is still being parsed; it holds a partial
    // result until the parse has succeeded.
    ReplacementDatabase& database;
    // The open containers, outermost first, without those being skipped. Empty before the root
    // object opens and after it closes.
    std::vector<Frame> frames;
    // Depth inside a value passed over; its contents are not looked at.
    uint64_t skipDepth = 0;
    // Only ever grows: entries dropped because their key was given twice still count towards the
    // limit.
    uint64_t elements = 0;
    std::optional<uint32_t> configurationVersion, hashVersion;
    std::optional<ReplacementAutoPath> autoPath;
    std::optional<ReplacementOperation> defaultOperation;
    std::optional<ReplacementShift> defaultShift;
    std::optional<std::string> orvaV1, orva, rice;
};

}  // namespace

ReplacementDatabaseReading readReplacementDatabase(std::string_view text, ReplacementDatabase& database,
                                                   std::string& error) {
    DatabaseReader reader(database);
    // The parser also wants nothing but white space after the root object, so this can fail after
    // end_object() has finished the database.
    if (json::sax_parse(text.begin(), text.end(), &reader)) return ReplacementDatabaseReading::Read;
    // Removes the records read before the stop, so no caller sees half a pack.
    database = ReplacementDatabase();
    if (reader.tooManyElements) return ReplacementDatabaseReading::TooManyElements;
    error = reader.error;
    return ReplacementDatabaseReading::NotRead;
}

// Turns each outcome into a status. Missing is the initial one and is returned as it stands; each
// refusal comes with its message, and its database is empty.
PackDatabase readPackDatabase(const FileSystem& fileSystem, const std::string& packName) {
    const std::string prefix = "The database of the pack " + packName;
    const std::string replacesNothing = ": the pack replaces nothing.";
    try {
        PackDatabase result;
        // The size limit goes along with the request, so that the file system can refuse a larger
        // file.
        PackFileRead file = fileSystem.readFile(ReplacementDatabaseFilename, ReplacementDatabaseMaximumBytes);
        switch (safe_file::on_read(safe_file::UserFile::PackFile, file)) {
            case safe_file::OnRead::Use:
                break;
            case safe_file::OnRead::Absent:
                return result;
            case safe_file::OnRead::Refuse:
            // There is one way to turn a file down here, so these two answers are reported just
            // like Refuse; the file itself is not touched.
            case safe_file::OnRead::Keep:
            case safe_file::OnRead::SetAside:
                result.status = PackDatabase::Status::Refused;
                result.refusal = prefix + " " + safe_file::words_for(file) + replacesNothing;
                return result;
        }
        // An empty file holds no database, as a missing one.
        if (file.bytes.empty()) return result;
        std::string error;
        switch (readReplacementDatabase(file.bytes, result.database, error)) {
            case ReplacementDatabaseReading::Read:
                result.status = PackDatabase::Status::Read;
                return result;
            case ReplacementDatabaseReading::TooManyElements:
                result.status = PackDatabase::Status::Refused;
                // Reads, for a pack named X: "The database of the pack X holds more than 1048576
                // entries: the pack replaces nothing."
                result.refusal = prefix + " holds more than " + std::to_string(ReplacementDatabaseMaximumElements) +
                                 " entries" + replacesNothing;
                return result;
            case ReplacementDatabaseReading::NotRead:
                result.status = PackDatabase::Status::Refused;
                result.refusal = "JSON parsing error: " + error;
                return result;
        }
    } catch (const std::bad_alloc&) {
        // What was read is gone by now: the message has the memory again.
    }
    // Reached only after bad_alloc, as the try block returns in every other case. A new result is
    // built because the one in the block was destroyed on the way out.
    PackDatabase refused;
    refused.status = PackDatabase::Status::Refused;
    refused.refusal = prefix + " does not fit in memory" + replacesNothing;
    return refused;
}

}  // namespace Orva
