#include "launcher.h"

#include <SDL2/SDL.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"
#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "didurarizod/refusals.h"
#include "didurarizod/write_behind.h"

namespace {

std::string trim(const std::string& s) {
    const char* blanks = " \t\r";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// Numbers outside the 32-bit range saturate rather than wrap.
int32_t to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

std::string real(double v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

bool same_word(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

int32_t env_int(const char* text) { return to_int(static_cast<double>(std::strtoll(text, nullptr, 10))); }

// The number a value holds, read as strtod reads its leading part; none
// when it holds no number at all or not-a-number.
std::optional<double> number_in(const std::string& value) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || std::isnan(v)) return std::nullopt;
    return v;
}

// A value outside its key's range, or no number, is not bent to the nearest
// value that fits: the key gets its default, the user is told which key it
// was, and the next save writes what is used.
int32_t whole_setting(const std::string& key, const std::string& value, int32_t lo, int32_t hi, int32_t fallback) {
    const std::optional<double> v = number_in(value);
    if (v && std::trunc(*v) >= lo && std::trunc(*v) <= hi) return static_cast<int32_t>(*v);
    didurarizod::error_handling::say_line(
        didurarizod::printed("[settings] %s = %s is not a number from %d to %d; the default %d is used", key.c_str(),
                             value.c_str(), lo, hi, fallback));
    return fallback;
}

double real_setting(const std::string& key, const std::string& value, double lo, double hi, double fallback) {
    const std::optional<double> v = number_in(value);
    if (v && *v >= lo && *v <= hi) return *v;
    didurarizod::error_handling::say_line("[settings] " + key + " = " + value + " is not a number from " + real(lo) +
                                          " to " + real(hi) + "; the default " + real(fallback) + " is used");
    return fallback;
}

bool flag_setting(const std::string& key, const std::string& value, bool fallback) {
    const std::optional<double> v = number_in(value);
    if (v) return *v != 0.0;
    didurarizod::error_handling::say_line("[settings] " + key + " = " + value + " is not 0 or 1; the default " +
                                          (fallback ? "1" : "0") + " is used");
    return fallback;
}

void apply_key(TavikSettings& s, const std::string& key, const std::string& value) {
    static const TavikSettings defaults{};
    const double num = std::strtod(value.c_str(), nullptr);
    const int32_t n = to_int(num);
    if (key == "resolution") {
        s.resolution = whole_setting(key, value, 0, 2, defaults.resolution);
    } else if (key == "multiplier") {
        s.multiplier = real_setting(key, value, 1.0, 16.0, defaults.multiplier);
    } else if (key == "ssaa") {
        s.ssaa = whole_setting(key, value, 1, 5, defaults.ssaa);
    } else if (key == "msaa") {
        // Up to eight samples; the readers take 3 as two and 5-7 as four.
        s.msaa = whole_setting(key, value, 0, 8, defaults.msaa);
    } else if (key == "upscale2d") {
        s.upscale2d = whole_setting(key, value, 0, 2, defaults.upscale2d);
    } else if (key == "filter") {
        s.filter = whole_setting(key, value, 0, 2, defaults.filter);
    } else if (key == "crt") {
        s.crt = static_cast<float>(real_setting(key, value, 0.0, 1.0, defaults.crt));
    } else if (key == "crop") {
        s.crop = whole_setting(key, value, 0, 16, defaults.crop);
    } else if (key == "borderless_window") {
        s.borderless_window = flag_setting(key, value, defaults.borderless_window);
    } else if (key == "fullscreen") {
        s.fullscreen = flag_setting(key, value, defaults.fullscreen);
    } else if (key == "controller") {
        s.controller = value;
    } else if (key == "volume") {
        s.volume = static_cast<float>(real_setting(key, value, 0.0, 1.0, defaults.volume));
    } else if (key == "muted") {
        s.muted = flag_setting(key, value, defaults.muted);
    } else if (key.rfind("reverse_ab.", 0) == 0) {
        const std::string id = key.substr(11);
        if (id.empty()) return;
        if (num != 0.0) {
            s.reverse_ab.insert(id);
        } else {
            s.reverse_ab.erase(id);
        }
    } else if (key == "bind.deadzone") {
        s.bindings.deadzone = static_cast<float>(real_setting(key, value, 0.0, 0.5, defaults.bindings.deadzone));
    } else if (key == "bind.invert_x") {
        s.bindings.invert_x = flag_setting(key, value, defaults.bindings.invert_x);
    } else if (key == "bind.invert_y") {
        s.bindings.invert_y = flag_setting(key, value, defaults.bindings.invert_y);
    } else if (key.rfind("bind.", 0) == 0) {
        input::load_binding(s.bindings, key.substr(5), n);
    }
}

std::string settings_text(const TavikSettings& s) {
    std::ostringstream out;
    out << "# Tavik's Revar zadove settings.\n"
        << "# resolution: 0 native, 1 fit window, 2 multiplier; upscale2d: 0 original,\n"
        << "# 1 scaled only, 2 all; filter: 0 nearest, 1 linear, 2 pixel scaling.\n";
    out << "resolution = " << s.resolution << '\n'
        << "multiplier = " << real(s.multiplier) << '\n'
        << "ssaa = " << s.ssaa << '\n'
        << "msaa = " << s.msaa << '\n'
        << "upscale2d = " << s.upscale2d << '\n'
        << "filter = " << s.filter << '\n'
        << "crt = " << real(s.crt) << '\n'
        << "crop = " << s.crop << '\n'
        << "borderless_window = " << (s.borderless_window ? 1 : 0) << '\n'
        << "fullscreen = " << (s.fullscreen ? 1 : 0) << '\n'
        << "controller = " << s.controller << '\n'
        << "volume = " << real(s.volume) << '\n'
        << "muted = " << (s.muted ? 1 : 0) << '\n';
    for (const std::string& id : s.reverse_ab) out << "reverse_ab." << id << " = 1\n";
    out << "# Input bindings: SDL scancode, button, axis (-1 = unbound); axis_direction: -1 or 1.\n";
    input::save_bindings(out, s.bindings);
    out << "bind.deadzone = " << real(s.bindings.deadzone) << '\n'
        << "bind.invert_x = " << (s.bindings.invert_x ? 1 : 0) << '\n'
        << "bind.invert_y = " << (s.bindings.invert_y ? 1 : 0) << '\n';
    return out.str();
}

constexpr std::array<uint8_t, 64 * 64 * 4> make_icon() {
    // A ring in the game's amber on a dark disc, transparent outside.
    std::array<uint8_t, 64 * 64 * 4> px{};
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            const int dx = 2 * x - 63, dy = 2 * y - 63;
            const int d2 = dx * dx + dy * dy;  // (2r)^2
            uint8_t* p = &px[static_cast<size_t>((y * 64 + x) * 4)];
            if (d2 > 62 * 62) continue;
            const bool ring = d2 >= 40 * 40 && d2 <= 52 * 52;
            p[0] = ring ? 0xF0 : 0x20;
            p[1] = ring ? 0xA8 : 0x1C;
            p[2] = ring ? 0x30 : 0x30;
            p[3] = 0xFF;
        }
    }
    return px;
}

// The fields a TAVIK_* variable sets for one run.
constexpr auto kRunFields =
    std::make_tuple(&TavikSettings::resolution, &TavikSettings::multiplier, &TavikSettings::ssaa, &TavikSettings::msaa,
                    &TavikSettings::upscale2d, &TavikSettings::filter, &TavikSettings::crt, &TavikSettings::crop,
                    &TavikSettings::fullscreen);

}  // namespace

const std::array<uint8_t, 64 * 64 * 4> kIconRGBA = make_icon();

void settings_read(std::istream& in, TavikSettings& s) {
    input_bindings_reset_defaults(s.bindings);
    s.reverse_ab.clear();
    if (!in) return;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        apply_key(s, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    for (InputBinding& b : s.bindings.bindings) {
        if (b.btn >= 0) {
            b.axis = -1;
            b.axis_direction = 1;
        }
    }
}

bool settings_load(const std::filesystem::path& path, TavikSettings& s) {
    // A FIFO in its place would hold the start-up forever, and a
    // gigabyte-long file is not a settings file anyone wrote.
    safe_file::OpenFile file = safe_file::open_file(path, kMaxSettingsFileSize);
    std::string bytes;
    safe_file::read_all(file, bytes);
    const safe_file::HandledRead handled = safe_file::handle_read(safe_file::UserFile::Settings, path, file);
    if (!handled.note.empty()) {
        didurarizod::error_handling::say_line("[settings] " + path.string() + " " + handled.note +
                                              "; the defaults are used");
    }
    std::istringstream text(std::move(bytes));
    settings_read(text, s);
    return handled.may_rewrite();
}

// settings.ini is written on a thread of its own, as the renderer's
// configuration is: a change hands its text over and goes on, so that no
// write, and no slow disk under it, holds the window that changed it. The
// end waits for the last, and tells how it went.
namespace {

// Told as the user's whatever wrote it: the file holds what they set.
constexpr didurarizod::error_handling::FileBehind kSettingsFile{
    .writes = settings_writes,
    .named = "the settings file ",
    .kept = "the settings changed are not kept until a write reaches the file: each change tries again",
    .users = {.changed = "The settings changed in this run", .several = true},
    .own = {.changed = "The settings changed in this run", .several = true},
};
using SettingsEnd = didurarizod::error_handling::FileBehindEnd<kSettingsFile>;

}  // namespace

didurarizod::error_handling::WriteBehind& settings_writes() {
    // Never destroyed: the end may read it while the process ends.
    static auto* writes = new didurarizod::error_handling::WriteBehind(
        "Settings Save", "settings", didurarizod::error_handling::Refused::SettingsWrite, SettingsEnd::trouble,
        SettingsEnd::words);
    return *writes;
}

bool settings_write_failed() { return settings_writes().failed(); }

void Settings::load() {
    may_rewrite_ = settings_load(path, record);
    read_ = record;
    start_ = record;
    // Every file the run changes is on disk before a status 0: the end
    // waits for the settings' last write and tells it if it failed.
    settings_writes().set_path(path);
    SettingsEnd::add_to_the_end();
}

void Settings::apply_overrides() {
    settings_apply_env(record);
    start_ = record;
}

bool Settings::save() {
    std::lock_guard<std::mutex> lock(write_mutex);
    // After a crash nothing begins a write: what the run holds is not handed
    // to the writer, whichever path asked. Asked before the text is made,
    // with nothing allocated.
    if (didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::SettingsWrite)) {
        return false;
    }
    if (!may_rewrite_) {
        // No failed write: the file stays as it was, as the start said.
        didurarizod::error_handling::say_line("[settings] " + path.string() + " " + safe_file::kept_at_start_words());
        return false;
    }
    // A field the user has changed in this run is theirs from then on, also
    // when changed back; any other keeps what the file held.
    TavikSettings kept = record;
    uint32_t bit = 1;
    const auto keep = [&](auto field) {
        if (record.*field != start_.*field) user_changed_ |= bit;
        if ((user_changed_ & bit) == 0) kept.*field = read_.*field;
        bit <<= 1;
    };
    std::apply([&](auto... field) { (keep(field), ...); }, kRunFields);
    std::string text = settings_text(kept);
    // What the next start would set aside is not written: the file on disk
    // stays what it was.
    if (text.size() > kMaxSettingsFileSize) {
        const std::string why = "its text would be larger than " + std::to_string(kMaxSettingsFileSize >> 10) + " KiB";
        didurarizod::error_handling::say_line("[settings] " + path.string() + " is not written: " + why +
                                              "; the file is kept");
        return false;
    }
    // Handed over under the lock the record is read under: the texts reach
    // the writer in the order of the changes, and the newest is written.
    settings_writes().hand_over(path, [text = std::move(text)](const std::filesystem::path& to) -> std::string {
        return safe_file::write(to, text) ? std::string() : safe_file::why_write_failed(errno);
    });
    return true;
}

void settings_apply_env(TavikSettings& s) {
    if (const char* v = std::getenv("TAVIK_RES")) {
        if (same_word(v, "native") || same_word(v, "original")) {
            s.resolution = 0;
        } else if (same_word(v, "window") || same_word(v, "auto")) {
            s.resolution = 1;
        } else if (double m = std::strtod(v, nullptr); m > 0.0) {
            s.resolution = 2;
            s.multiplier = m;
        } else {
            didurarizod::error_handling::say_line(std::string("[display] TAVIK_RES=") + v +
                                                  " not understood (native, window or a number)");
        }
    }
    if (const char* v = std::getenv("TAVIK_SSAA")) {
        int32_t n = env_int(v);
        s.ssaa = n <= 0 ? 1 : n;
    }
    if (const char* v = std::getenv("TAVIK_MSAA")) s.msaa = env_int(v);
    if (const char* v = std::getenv("TAVIK_UPSCALE2D")) {
        s.upscale2d = (same_word(v, "all") || std::strcmp(v, "1") == 0) ? 2 : same_word(v, "scaled") ? 1 : 0;
    }
    if (const char* v = std::getenv("TAVIK_FILTER")) {
        s.filter = same_word(v, "nearest") ? 0 : same_word(v, "linear") ? 1 : 2;
    }
    if (const char* v = std::getenv("TAVIK_CRT")) {
        double c = std::strtod(v, nullptr);
        s.crt = std::isnan(c) ? 0.0f : static_cast<float>(std::clamp(c, 0.0, 1.0));
    }
    if (const char* v = std::getenv("TAVIK_CROP")) s.crop = std::max(env_int(v), 0);
    if (const char* v = std::getenv("TAVIK_FULLSCREEN")) s.fullscreen = v[0] != '0';
}

SDL_Surface* icon_surface() {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kIconRGBA.data()), 64, 64, 32, 256,
                                              SDL_PIXELFORMAT_RGBA32);
}

void set_window_icon(SDL_Window* window) {
    SDL_Surface* surface = icon_surface();
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
