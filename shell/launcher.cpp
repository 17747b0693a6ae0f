#include "safe_file/safe_file.h"
#include "launcher.h"

#include <SDL2/SDL.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <system_error>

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

void apply_key(TavikSettings& s, const std::string& key, const std::string& value) {
    const double num = std::strtod(value.c_str(), nullptr);
    const int32_t n = to_int(num);
    if (key == "resolution") {
        s.resolution = std::clamp(n, 0, 2);
    } else if (key == "multiplier") {
        s.multiplier = std::isnan(num) ? 1.0 : std::clamp(num, 1.0, 16.0);
    } else if (key == "ssaa") {
        s.ssaa = std::clamp(n, 1, 5);
    } else if (key == "msaa") {
        s.msaa = n;
    } else if (key == "upscale2d") {
        s.upscale2d = std::clamp(n, 0, 2);
    } else if (key == "filter") {
        s.filter = std::clamp(n, 0, 2);
    } else if (key == "crt") {
        s.crt = std::isnan(num) ? 0.0f : static_cast<float>(std::clamp(num, 0.0, 1.0));
    } else if (key == "crop") {
        s.crop = std::clamp(n, 0, 16);
    } else if (key == "borderless_window") {
        s.borderless_window = num != 0.0;
    } else if (key == "fullscreen") {
        s.fullscreen = num != 0.0;
    } else if (key == "controller") {
        s.controller = value;
    } else if (key == "volume") {
        s.volume = std::isnan(num) ? 0.0f : static_cast<float>(std::clamp(num, 0.0, 1.0));
    } else if (key == "muted") {
        s.muted = num != 0.0;
    } else if (key.rfind("reverse_ab.", 0) == 0) {
        const std::string id = key.substr(11);
        if (id.empty()) return;
        if (num != 0.0) {
            s.reverse_ab.insert(id);
        } else {
            s.reverse_ab.erase(id);
        }
    } else if (key == "bind.deadzone") {
        s.bindings.deadzone = std::isnan(num) ? 0.0f : static_cast<float>(std::clamp(num, 0.0, 0.5));
    } else if (key == "bind.invert_x") {
        s.bindings.invert_x = num != 0.0;
    } else if (key == "bind.invert_y") {
        s.bindings.invert_y = num != 0.0;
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

void settings_load(const std::filesystem::path& path, TavikSettings& s) {
    std::ifstream in(path);
    settings_read(in, s);
}

bool settings_save(const std::filesystem::path& path, const TavikSettings* settings) {
    if (!safe_file::write(path, settings_text(*settings))) {
        std::fprintf(stderr, "[settings] could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Settings::save() const {
    std::lock_guard<std::mutex> lock(write_mutex);
    return settings_save(path, &record);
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
            std::fprintf(stderr, "[display] TAVIK_RES=%s not understood (native, window or a number)\n", v);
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
