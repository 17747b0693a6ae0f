/*
 * Turns the user configuration into JSON text and back, and clamps its values to their ranges.
 * Reading from a stream and reading from a path meet in parse(), which takes the "configuration"
 * member and lets from_json build a record on top of the defaults. Loading from a path also asks
 * the safe_file rules whether the result may be used, then validates it; reading from a stream
 * does not validate. Saving goes through to_json into a string in memory, which is then handed to
 * the crash-safe writer. The name tables serve both directions, so changing a string there also
 * changes which existing files still match.
 */
#include "orva_configuration.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"

namespace Orva {

namespace {

using json = nlohmann::json;

// Each enumeration's strings by value; a lookup that finds nothing gives the
// first entry.
template <typename E, size_t N>
struct EnumNames {
    std::array<std::string_view, N> names;

    std::string_view name(E value) const {
        // A negative value becomes a huge size_t here, so the one comparison below catches both
        // ends of the range.
        const auto i = size_t(value);
        return i < N ? names[i] : names[0];
    }
    E value(std::string_view text) const {
        for (size_t i = 0; i < N; i++) {
            // The match is exact, case included: "vulkan" does not find "Vulkan".
            if (names[i] == text) return E(i);
        }
        return E(0);
    }
};

using UC = UserConfiguration;
// Position is meaning in these tables: a string's index must equal its enumerator's value, so
// "Vulkan" at index 1 stands for GraphicsAPI::Vulkan. A new enumerator needs its string at the
// same place, a larger N and a larger bound in validate().
constexpr EnumNames<UC::GraphicsAPI, 4> graphicsAPINames{{"D3D12", "Vulkan", "Metal", "Automatic"}};
constexpr EnumNames<UC::Resolution, 3> resolutionNames{{"Original", "WindowIntegerScale", "Manual"}};
constexpr EnumNames<UC::Antialiasing, 4> antialiasingNames{{"None", "MSAA2X", "MSAA4X", "MSAA8X"}};
constexpr EnumNames<UC::Filtering, 3> filteringNames{{"Nearest", "Linear", "AntiAliasedPixelScaling"}};
// Shared by aspectRatio and extAspectRatio, which have the same type.
constexpr EnumNames<UC::AspectRatio, 3> aspectRatioNames{{"Original", "Expand", "Manual"}};
constexpr EnumNames<UC::Upscale2D, 3> upscale2DNames{{"Original", "ScaledOnly", "All"}};
constexpr EnumNames<UC::RefreshRate, 3> refreshRateNames{{"Original", "Display", "Manual"}};
constexpr EnumNames<UC::InternalColorFormat, 3> internalColorFormatNames{{"Standard", "High", "Automatic"}};
constexpr EnumNames<UC::HardwareResolve, 3> hardwareResolveNames{{"Disabled", "Enabled", "Automatic"}};

// `last` is the highest enumerator's value. An outside value goes to the nearer end, not to the
// field's default: for the graphics API, 7 becomes 3 (Automatic) and -1 becomes 0 (D3D12).
template <typename E>
void clampEnum(E& value, int32_t last) {
    value = E(std::clamp(int32_t(value), 0, last));
}

// Builds the library's own type error, so parse() catches it with the library's syntax errors and
// passes its text on.
[[noreturn]] void wrongType(std::string_view key, const json& value, std::string_view wanted) {
    throw json::type_error::create(
        302, "\"" + std::string(key) + "\" must be " + std::string(wanted) + ", not " + value.type_name(), &value);
}

// Each reader keeps the field when its key is absent. Values of another JSON
// kind are errors: a boolean or a text where a number belongs is not a
// number the user meant.
template <typename E, size_t N>
void readEnum(const json& j, std::string_view key, const EnumNames<E, N>& names, E& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) wrongType(key, *it, "a string");
    // An unknown string sets the table's first entry, not the field's default: an unknown
    // "resolution" gives Original although the default is WindowIntegerScale. An unknown
    // "graphicsAPI" gives D3D12, which validate() then turns into Automatic.
    field = names.value(it->get_ref<const std::string&>());
}

void readInteger(const json& j, std::string_view key, int32_t& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) wrongType(key, *it, "a number");
    // Out of the 32-bit range saturates; converting such a value directly
    // is undefined.
    const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // The library stores a number as floating, unsigned or signed, and each kind needs its own
    // comparison to saturate correctly. A fraction is cut towards zero: 2.9 gives 2, and 3e9 gives
    // 2147483647.
    if (it->is_number_float()) {
        field = int32_t(std::clamp(std::trunc(it->get<double>()), lo, hi));
    } else if (it->is_number_unsigned()) {
        // Compared at 64 bits before narrowing, so 4294967297 gives 2147483647 instead of wrapping
        // to 1.
        field = int32_t(std::min<uint64_t>(it->get<uint64_t>(), uint64_t(hi)));
    } else {
        field = int32_t(std::clamp<int64_t>(it->get<int64_t>(), int64_t(lo), int64_t(hi)));
    }
}

void readReal(const json& j, std::string_view key, double& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) wrongType(key, *it, "a number");
    // Whole numbers are accepted too, so 2 reads as 2.0. The range is left to validate().
    field = it->get<double>();
}

void readBool(const json& j, std::string_view key, bool& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_boolean()) wrongType(key, *it, "a boolean");
    field = it->get<bool>();
}

// Largest configuration file read: it holds a few hundred bytes.
constexpr uint64_t ConfigurationFileMaximumBytes = 1ull << 20;

// Parses a whole file's text; on any error `error` tells why and `config`
// is left alone.
template <typename Input>
bool parse(Input&& input, UserConfiguration& config, std::string& error) {
    try {
        const json document = json::parse(std::forward<Input>(input));
        if (!document.is_object()) throw json::type_error::create(302, "the file is not a JSON object", &document);
        // at() throws when the member is absent, so a file without "configuration" is an error and
        // not a set of defaults. The assignment happens only after the whole record has converted.
        config = document.at("configuration").get<UserConfiguration>();
        return true;
    } catch (const std::exception& e) {
        // The stream's own failures too: reading a folder throws from the
        // file buffer.
        error = e.what();
        return false;
    }
}

// The file through the user's-file opener, parsed: nothing else under the
// name is read, nor waited for. A file that is wrong is marked Broken.
safe_file::OpenFile readFile(const std::filesystem::path& path, UserConfiguration& config) {
    safe_file::OpenFile file = safe_file::open_file(path, ConfigurationFileMaximumBytes);
    std::string text, error;
    // Parsing is tried only when the whole text was read; otherwise the status set by the opener
    // or the reader stands.
    if (safe_file::read_all(file, text) && !parse(text, config, error))
        file.mark_broken("cannot be parsed (" + error + ")");
    return file;
}

// Tests a file by really parsing it into a record that is thrown away. save() passes this as its
// soundness test.
bool isReadable(const std::filesystem::path& path) {
    UserConfiguration config;
    return bool(readFile(path, config));
}

}  // namespace

void UserConfiguration::validate() {
    // The enumerations are clamped first because the support test at the end compares graphicsAPI
    // with named values.
    clampEnum(graphicsAPI, 3);
    clampEnum(resolution, 2);
    displayBuffering = std::clamp(displayBuffering, 0, 1);
    clampEnum(antialiasing, 3);
    clampEnum(filtering, 2);
    clampEnum(aspectRatio, 2);
    clampEnum(extAspectRatio, 2);
    clampEnum(upscale2D, 2);
    clampEnum(refreshRate, 2);
    clampEnum(internalColorFormat, 2);
    clampEnum(hardwareResolve, 2);
    if (resolutionMultiplier < 0.0) resolutionMultiplier = 0.0;
    if (resolutionMultiplier > 32.0) resolutionMultiplier = 32.0;
    if (downsampleMultiplier > 32) downsampleMultiplier = 32;
    // Zero and negative factors both become 1, so the result lies in 1..32: 40 gives 32, 0 gives 1
    // and -3 gives 1.
    if (downsampleMultiplier <= 0) downsampleMultiplier = 1;
    // The float 0.1 widened to double is slightly more than the double 0.1, so a stored 0.1 is
    // raised to about 0.1000000015.
    constexpr double minAspect = double(0.1f);
    aspectTarget = std::clamp(aspectTarget, minAspect, 100.0);
    extAspectTarget = std::clamp(extAspectTarget, minAspect, 100.0);
    refreshRateTarget = std::clamp(refreshRateTarget, 10, 1000);
    // Cannot loop back to an unsupported value, as Automatic itself passes the test.
    if (!isGraphicsAPISupported(graphicsAPI)) graphicsAPI = GraphicsAPI::Automatic;
}

uint32_t UserConfiguration::msaaSampleCount(Antialiasing antialiasing) {
    switch (antialiasing) {
        case Antialiasing::MSAA2X:
            return 2;
        case Antialiasing::MSAA4X:
            return 4;
        case Antialiasing::MSAA8X:
            return 8;
        default:
            return 1;
    }
}

// Automatic counts as supported, which lets validate() keep it; resolveGraphicsAPI() turns it into
// a real API.
bool UserConfiguration::isGraphicsAPISupported(GraphicsAPI api) {
    return api != GraphicsAPI::D3D12 && api != GraphicsAPI::Metal;
}

// Replaces Automatic only. Any other value passes through unchanged, supported or not, so
// validate() belongs before this call.
UserConfiguration::GraphicsAPI UserConfiguration::resolveGraphicsAPI(GraphicsAPI api) {
    return api == GraphicsAPI::Automatic ? GraphicsAPI::Vulkan : api;
}

void to_json(json& j, const UserConfiguration& c) {
    // The library's object keeps its keys sorted, so the file comes out in
    // ascending key order whatever the order here.
    j = json{
        {"graphicsAPI", graphicsAPINames.name(c.graphicsAPI)},
        {"resolution", resolutionNames.name(c.resolution)},
        {"displayBuffering", c.displayBuffering},
        {"antialiasing", antialiasingNames.name(c.antialiasing)},
        {"resolutionMultiplier", c.resolutionMultiplier},
        {"downsampleMultiplier", c.downsampleMultiplier},
        {"filtering", filteringNames.name(c.filtering)},
        {"aspectRatio", aspectRatioNames.name(c.aspectRatio)},
        {"aspectTarget", c.aspectTarget},
        {"extAspectRatio", aspectRatioNames.name(c.extAspectRatio)},
        {"extAspectTarget", c.extAspectTarget},
        {"upscale2D", upscale2DNames.name(c.upscale2D)},
        {"threePointFiltering", c.threePointFiltering},
        {"refreshRate", refreshRateNames.name(c.refreshRate)},
        {"refreshRateTarget", c.refreshRateTarget},
        {"internalColorFormat", internalColorFormatNames.name(c.internalColorFormat)},
        {"hardwareResolve", hardwareResolveNames.name(c.hardwareResolve)},
        {"idleWorkActive", c.idleWorkActive},
        {"developerMode", c.developerMode},
    };
}

void from_json(const json& j, UserConfiguration& config) {
    if (!j.is_object()) throw json::type_error::create(302, "\"configuration\" is not an object", &j);
    // Starting from the defaults means an absent key yields its default, not what the caller's
    // record held. Filling a local copy means a reader that throws halfway leaves `config`
    // untouched.
    UserConfiguration c;
    readEnum(j, "graphicsAPI", graphicsAPINames, c.graphicsAPI);
    readEnum(j, "resolution", resolutionNames, c.resolution);
    readInteger(j, "displayBuffering", c.displayBuffering);
    readEnum(j, "antialiasing", antialiasingNames, c.antialiasing);
    readReal(j, "resolutionMultiplier", c.resolutionMultiplier);
    readInteger(j, "downsampleMultiplier", c.downsampleMultiplier);
    readEnum(j, "filtering", filteringNames, c.filtering);
    readEnum(j, "aspectRatio", aspectRatioNames, c.aspectRatio);
    readReal(j, "aspectTarget", c.aspectTarget);
    readEnum(j, "extAspectRatio", aspectRatioNames, c.extAspectRatio);
    readReal(j, "extAspectTarget", c.extAspectTarget);
    readEnum(j, "upscale2D", upscale2DNames, c.upscale2D);
    readBool(j, "threePointFiltering", c.threePointFiltering);
    readEnum(j, "refreshRate", refreshRateNames, c.refreshRate);
    readInteger(j, "refreshRateTarget", c.refreshRateTarget);
    readEnum(j, "internalColorFormat", internalColorFormatNames, c.internalColorFormat);
    readEnum(j, "hardwareResolve", hardwareResolveNames, c.hardwareResolve);
    readBool(j, "idleWorkActive", c.idleWorkActive);
    readBool(j, "developerMode", c.developerMode);
    config = c;
}

bool ConfigurationJSON::write(const UserConfiguration& config, std::ostream& stream) {
    const json document{{"configuration", config}};
    stream << document.dump(4) << '\n';
    // Flushed before the state is tested, so that a failure while emptying the buffer is counted
    // as well.
    stream.flush();
    return !stream.bad();
}

bool ConfigurationJSON::read(UserConfiguration& config, std::istream& stream) {
    std::string error;
    if (!parse(stream, config, error)) {
        std::fprintf(stderr, "JSON parsing error: %s\n", error.c_str());
        config = UserConfiguration();
        return false;
    }
    // Reaching the end of the stream may set its end or fail bits, which is normal here; only a
    // broken stream counts as failure.
    return !stream.bad();
}

ConfigurationJSON::LoadResult ConfigurationJSON::load(const std::filesystem::path& path, UserConfiguration& config) {
    // A copy takes the parse, so `config` changes only once the rules below have decided what to
    // do with the file.
    UserConfiguration read = config;
    const safe_file::OpenFile file = readFile(path, read);
    const safe_file::HandledRead handled =
        safe_file::handle_read(safe_file::UserFile::RendererConfiguration, path, file);
    if (handled.action == safe_file::OnRead::Use) {
        config = read;
        config.validate();
        return LoadResult::Loaded;
    }
    // Tested before the reset below, since a missing file must leave the caller's values alone.
    if (file.status == safe_file::ReadStatus::Missing) return LoadResult::Missing;
    config = UserConfiguration();
    config.validate();
    std::fprintf(stderr, "Configuration file %s %s; the defaults are used.\n", path.c_str(), handled.note.c_str());
    // The caller learns here whether a later save may replace the file: Unreadable permits it,
    // Kept forbids it for this run.
    return handled.may_rewrite() ? LoadResult::Unreadable : LoadResult::Kept;
}

bool ConfigurationJSON::save(const std::filesystem::path& path, const UserConfiguration& config) {
    std::ostringstream text;
    // The text is complete in memory before the disk is touched, so a failed conversion leaves the
    // existing file as it was.
    if (!ConfigurationJSON::write(config, text)) return false;
    safe_file::Options options;
    // Only a file that reads back is worth keeping as the backup.
    options.is_sound = isReadable;
    return safe_file::write(path, text.str(), options);
}

}  // namespace Orva
