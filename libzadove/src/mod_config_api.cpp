// The configuration, version, path and save functions that mod code imports
// from the base game. Those that act for a mod are extended exports: the
// linker's shim passes the calling mod's index, so mod code never names
// itself.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>

#include "didurarizod/console_address.h"
#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "zadove/console_memory.h"
#include "zadove/heap.h"
#include "zadove/mod_facade.h"
#include "zadove/mods.h"
#include "zadove/overlays.h"
#include "zadove/saves.h"

namespace zadove::mods {
namespace {

namespace address = didurarizod::console_address;

gpr sign_extended(uint32_t value) { return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value))); }

// Whether `size` bytes at console address `at` lie in mapped console memory.
bool mapped(uint64_t at, uint64_t size) {
    const uint64_t offset = address::offset(at);
    return offset < kConsoleMappedSize && size <= kConsoleMappedSize - offset;
}

// The bytes at a console address up to the first zero, or to the end of
// console memory when none comes first.
std::string read_console_string(uint8_t* rdram, uint64_t at) {
    std::string text;
    for (uint32_t a = static_cast<uint32_t>(at); mapped(a, 1); a++) {
        const char c = static_cast<char>(rdram[address::offset(address::byte(a))]);
        if (c == '\0') break;
        text.push_back(c);
    }
    return text;
}

// A copy of `text` in a new block of the game-side heap, which the mod owns
// from then on: (n + 16) rounded down to 16 bytes, so always room for the
// zero. v0 = its console address, or 0 when the heap has no room.
void return_string(uint8_t* rdram, zadove_context* ctx, const std::string& text) {
    void* block = zadove::alloc(rdram, (text.size() + 16) & ~size_t{15});
    if (block == nullptr) {
        ctx->r2 = 0;
        return;
    }
    const uint32_t start = address::address(static_cast<uint32_t>(static_cast<uint8_t*>(block) - rdram));
    for (size_t i = 0; i <= text.size(); i++) {
        rdram[address::offset(address::byte(start + static_cast<uint32_t>(i)))] =
            static_cast<uint8_t>(i < text.size() ? text[i] : '\0');
    }
    ctx->r2 = sign_extended(start);
}

std::string absolute_text(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return (ec ? path : full).native();
}

// No exception may unwind through the translated frames that called us.
template <typename Body>
void guarded(const char* name, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        didurarizod::error_handling::stop((std::string(name) + " failed: " + e.what()).c_str());
    }
}

ConfigValueVariant option_value(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    return get_mod_config_value(mod_index, read_console_string(rdram, ctx->r4));
}

// A double read as a word: toward zero through 64 bits, the low word kept;
// NaN gives 0 and values past the 64-bit range stop at its ends.
uint32_t double_as_word(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (value >= kLimit) return static_cast<uint32_t>(std::numeric_limits<int64_t>::max());
    if (value < -kLimit) return static_cast<uint32_t>(std::numeric_limits<int64_t>::min());
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

void get_config_u32(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    guarded("zadove_get_config_u32", [&] {
        const ConfigValueVariant value = option_value(rdram, ctx, mod_index);
        uint32_t word = 0;
        if (const auto* u = std::get_if<uint32_t>(&value)) word = *u;
        if (const auto* d = std::get_if<double>(&value)) word = double_as_word(*d);
        if (const auto* b = std::get_if<bool>(&value)) word = *b ? 1 : 0;
        ctx->r2 = sign_extended(word);
    });
}

void get_config_double(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    guarded("zadove_get_config_double", [&] {
        const ConfigValueVariant value = option_value(rdram, ctx, mod_index);
        double result = 0.0;
        if (const auto* u = std::get_if<uint32_t>(&value)) result = static_cast<double>(*u);
        if (const auto* d = std::get_if<double>(&value)) result = *d;
        if (const auto* b = std::get_if<bool>(&value)) result = *b ? 1.0 : 0.0;
        ctx->f0.d = result;
    });
}

void get_config_string(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    guarded("zadove_get_config_string", [&] {
        const ConfigValueVariant value = option_value(rdram, ctx, mod_index);
        if (const auto* s = std::get_if<std::string>(&value)) {
            return_string(rdram, ctx, *s);
        } else {
            ctx->r2 = 0;
        }
    });
}

void free_config_string(uint8_t* rdram, zadove_context* ctx) { zadove_free(rdram, ctx); }

void get_mod_version_words(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    guarded("zadove_get_mod_version", [&] {
        const uint64_t targets[3] = {ctx->r4, ctx->r5, ctx->r6};
        const Version version = get_mod_version(mod_index);
        const int32_t words[3] = {version.major, version.minor, version.patch};
        for (int i = 0; i < 3; i++) {
            *reinterpret_cast<int32_t*>(address::host(rdram, targets[i])) = words[i];
        }
    });
}

void change_mod_save_file(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    guarded("zadove_change_save_file", [&] {
        const std::string name = read_console_string(rdram, ctx->r4);
        const std::string mod_id = get_mod_id(mod_index);
        // Both name one file or folder inside the saves folder, nothing else.
        if (!is_safe_mod_id(name) || !is_safe_mod_id(mod_id)) {
            didurarizod::error_handling::say_line(
                didurarizod::printed("[Mods] mod \"%s\" asked for the save file \"%s\": not a plain name, ignored",
                                     mod_id.c_str(), name.c_str()));
            return;
        }
        didurarizod::change_save_file(std::u8string(mod_id.begin(), mod_id.end()),
                                      std::u8string(name.begin(), name.end()));
    });
}

void get_save_file_path(uint8_t* rdram, zadove_context* ctx) {
    guarded("zadove_get_save_file_path",
            [&] { return_string(rdram, ctx, absolute_text(didurarizod::get_save_file_path())); });
}

void get_mod_folder_path(uint8_t* rdram, zadove_context* ctx) {
    guarded("zadove_get_mod_folder_path", [&] { return_string(rdram, ctx, absolute_text(get_mods_directory())); });
}

void get_mod_file_path(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    guarded("zadove_get_mod_file_path", [&] { return_string(rdram, ctx, absolute_text(get_mod_path(mod_index))); });
}

void dependency_met(uint8_t* rdram, zadove_context* ctx, uintptr_t mod_index) {
    guarded("zadove_is_dependency_met", [&] {
        const DependencyStatus status = is_dependency_met(mod_index, read_console_string(rdram, ctx->r4));
        ctx->r2 = static_cast<gpr>(status);
    });
}

}  // namespace

void register_config_exports() {
    overlays::register_ext_base_export("zadove_get_config_u32", get_config_u32);
    overlays::register_ext_base_export("zadove_get_config_double", get_config_double);
    overlays::register_ext_base_export("zadove_get_config_string", get_config_string);
    overlays::register_base_export("zadove_free_config_string", free_config_string);
    overlays::register_ext_base_export("zadove_get_mod_version", get_mod_version_words);
    overlays::register_ext_base_export("zadove_change_save_file", change_mod_save_file);
    overlays::register_base_export("zadove_get_save_file_path", get_save_file_path);
    overlays::register_base_export("zadove_get_mod_folder_path", get_mod_folder_path);
    overlays::register_ext_base_export("zadove_get_mod_file_path", get_mod_file_path);
    overlays::register_ext_base_export("zadove_is_dependency_met", dependency_met);
}

}  // namespace zadove::mods
