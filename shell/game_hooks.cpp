// The port hooks the shell installs for translated game code, and its
// callbacks of the runtime's start.
#include "game_hooks.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/printed.h"
#include "game/hooks.h"
#include "safe_file/read_file.h"
#include "thread_start/thread_start.h"
#include "zadove/nimbo_translation.h"
#include "zadove/overlays.h"
#include "zadove/rom.h"
#include "zadove/zadove.h"

uint8_t* g_rdram = nullptr;

namespace {

constexpr uint32_t kRamStart = 0x80000000;
constexpr uint32_t kRamEnd = 0x80800000;
constexpr uint32_t kStackTop = 0x807FFFF0;
constexpr uint32_t kBssStart = 0x800B4CB0;
constexpr uint32_t kBssSize = 0x5DFF0;
constexpr size_t kRdramBytes = 0x800000;
constexpr size_t kUpperOffset = 0x20000000;
constexpr size_t kUpperSize = 0xE0000000;
constexpr size_t kPageBytes = 4096;

// Argument slots of the console's variable-argument convention: 0-3 in
// r4-r7, the rest on the caller's stack at sp + 4n.
struct ConsoleArgs {
    uint8_t* rdram;
    zadove_context* ctx;
    int next = 1;

    uint32_t slot(int n) const {
        if (n < 4) return static_cast<uint32_t>(zadove_reg(ctx, 4 + n));
        return console_ram_word(rdram, static_cast<uint32_t>(ctx->r29) + 4u * static_cast<uint32_t>(n));
    }
    uint32_t take32() { return slot(next++); }
    uint64_t take64() {
        next = (next + 1) & ~1;
        uint64_t hi = slot(next), lo = slot(next + 1);
        next += 2;
        return (hi << 32) | lo;
    }
};

// Whether RDRAM is already a memory file's mapping (the game started once
// before): its page map no longer tells which pages hold data.
std::atomic<bool> rdram_aliased{false};

// Copies the pages of RDRAM that may hold anything into the memory file,
// which reads as zero elsewhere. A page of the private reservation that the
// process never touched (neither in memory nor swapped out, says its page
// map) is zero: at the start only the boot segment and a few words are, a
// megabyte or two of the 8 MiB. Without the page map every page is copied.
bool copy_pages_in_use(const uint8_t* rdram, int fd) {
    constexpr size_t kPages = kRdramBytes / kPageBytes;
    constexpr uint64_t kPresent = uint64_t{1} << 63, kSwapped = uint64_t{1} << 62;
    std::vector<uint64_t> entries(kPages, kPresent);
    // file-open: /proc/self/pagemap, the process's own page map
    const int map = rdram_aliased.load() ? -1 : open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map >= 0) {
        const off_t at = static_cast<off_t>(reinterpret_cast<uintptr_t>(rdram) / kPageBytes * sizeof(uint64_t));
        const auto want = static_cast<ssize_t>(kPages * sizeof(uint64_t));
        if (pread(map, entries.data(), static_cast<size_t>(want), at) != want) entries.assign(kPages, kPresent);
        close(map);
    }
    for (size_t page = 0; page < kPages;) {
        if ((entries[page] & (kPresent | kSwapped)) == 0) {
            page++;
            continue;
        }
        size_t end = page + 1;
        while (end < kPages && (entries[end] & (kPresent | kSwapped)) != 0) end++;
        const size_t offset = page * kPageBytes, bytes = (end - page) * kPageBytes;
        if (pwrite(fd, rdram + offset, bytes, static_cast<off_t>(offset)) != static_cast<ssize_t>(bytes)) return false;
        page = end;
    }
    return true;
}

bool sync_printf_enabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("TAVIK_SYNCPRINTF");
        return v == nullptr || v[0] != '0';
    }();
    return enabled;
}

}  // namespace

bool in_console_ram(uint32_t addr) { return addr >= kRamStart && addr < kRamEnd; }

uint32_t console_ram_word(uint8_t* rdram, uint32_t addr) {
    return in_console_ram(addr) && in_console_ram(addr + 3) ? rd<uint32_t>(rdram, addr) : 0;
}

std::string vram_cstr(uint8_t* rdram, uint32_t addr, size_t max) {
    if (!in_console_ram(addr)) {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "<bad ptr 0x%08X>", addr);
        return buf;
    }
    std::string out;
    for (uint32_t a = addr; a < kRamEnd && out.size() < max; a++) {
        char c = static_cast<char>(rd<uint8_t>(rdram, a));
        if (c == '\0') break;
        out.push_back(c);
    }
    return out;
}

// The host format is built from the console one without its length and '*'
// characters, so the host printf never sees a modifier it would read
// differently; the argument width is decided here instead.
std::string format_mips_printf(uint8_t* rdram, zadove_context* ctx) {
    const std::string fmt = vram_cstr(rdram, static_cast<uint32_t>(ctx->r4), 1024);
    ConsoleArgs args{rdram, ctx};
    std::string out;
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out.push_back(c);
            i++;
            continue;
        }
        std::string spec = "%";
        size_t j = i + 1;
        auto at_end = [&] { return j >= fmt.size(); };
        while (!at_end() && std::strchr("-+ #0", fmt[j])) spec.push_back(fmt[j++]);
        if (!at_end() && fmt[j] == '*') {
            args.take32();
            j++;
        }
        while (!at_end() && std::isdigit(static_cast<unsigned char>(fmt[j]))) spec.push_back(fmt[j++]);
        if (!at_end() && fmt[j] == '.') {
            spec.push_back(fmt[j++]);
            if (!at_end() && fmt[j] == '*') {
                args.take32();
                j++;
            }
            while (!at_end() && std::isdigit(static_cast<unsigned char>(fmt[j]))) spec.push_back(fmt[j++]);
        }
        int longs = 0;
        while (!at_end() && std::strchr("hlLqjzt", fmt[j])) {
            if (fmt[j] == 'l' || fmt[j] == 'L' || fmt[j] == 'q') longs++;
            j++;
        }
        if (at_end()) break;
        const char conv = fmt[j];
        const bool wide = longs >= 2;
        switch (conv) {
            case '%':
                out.push_back('%');
                break;
            case 'd':
            case 'i':
                if (wide) {
                    out += didurarizod::printed((spec + "lld").c_str(), static_cast<long long>(args.take64()));
                } else {
                    out += didurarizod::printed((spec + "d").c_str(), static_cast<int32_t>(args.take32()));
                }
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (wide) {
                    out += didurarizod::printed((spec + "ll" + conv).c_str(),
                                                static_cast<unsigned long long>(args.take64()));
                } else {
                    out += didurarizod::printed((spec + conv).c_str(), args.take32());
                }
                break;
            case 'c':
                out += didurarizod::printed((spec + "c").c_str(), static_cast<int>(args.take32() & 0xFF));
                break;
            case 'e':
            case 'f':
            case 'g':
            case 'E':
            case 'F':
            case 'G': {
                uint64_t bits = args.take64();
                double d;
                std::memcpy(&d, &bits, sizeof(d));
                out += didurarizod::printed((spec + conv).c_str(), d);
                break;
            }
            case 's': {
                std::string s = vram_cstr(rdram, args.take32(), 256);
                out += didurarizod::printed((spec + "s").c_str(), s.c_str());
                break;
            }
            case 'p':
                out += didurarizod::printed("0x%08X", args.take32());
                break;
            default:
                out += didurarizod::printed("%%%c", conv);
                break;
        }
        i = j + 1;
    }
    return out;
}

bool open_upper_console_memory(uint8_t* rdram) {
    if (mprotect(rdram + kUpperOffset, kUpperSize, PROT_READ | PROT_WRITE) != 0) {
        didurarizod::error_handling::say_line(
            "[ZADOVE] mprotect(rdram+512MB, 3.5GB, RW) failed (errno=" + std::to_string(errno) + ")");
        return false;
    }
    return true;
}

namespace {

// The memory file RDRAM and its uncached view are mapped from, made ahead of
// the game (make_rdram_file) and taken by the first alias; -1 once taken.
std::atomic<int> rdram_file{-1};

// A memory file of RDRAM's size; -1 and errno when none could be had. Under
// a file-size limit below its size the file cannot grow to it (EFBIG).
int new_rdram_file() {
    const int fd = memfd_create("tavik_rdram", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (ftruncate(fd, static_cast<off_t>(kRdramBytes)) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// The alias's stop, which names the file-size limit that refused the file,
// in the address-space limit's style for the console memory.
[[noreturn]] void stop_without_the_alias(int error) {
    std::string text = "Could not map the console's uncached memory onto RDRAM, so the game cannot run.";
    if (error == EFBIG) {
        const std::string limit = thread_start::file_size_limit_text();
        text += "\n\nThe console memory's file needs " + safe_file::describe_size(kRdramBytes) + "; " +
                (limit.empty() ? std::string("the file size has no limit (RLIMIT_FSIZE)") : limit) + " (" +
                std::strerror(error) + ").";
    }
    didurarizod::error_handling::stop(text.c_str());
}

}  // namespace

void make_rdram_file() {
    if (rdram_file.load() >= 0) return;
    const int fd = new_rdram_file();
    if (fd < 0) stop_without_the_alias(errno);
    rdram_file.store(fd);
}

void alias_uncached_rdram(uint8_t* rdram) {
    bool ok = false;
    int fd = rdram_file.exchange(-1);
    if (fd < 0) fd = new_rdram_file();
    if (fd >= 0) {
        if (copy_pages_in_use(rdram, fd)) {
            // file-open: the memfd made above, which holds RDRAM: no file on disk
            void* low = mmap(rdram, kRdramBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
            // file-open: the same memfd, at the uncached alias
            void* high = low == MAP_FAILED ? MAP_FAILED
                                           : mmap(rdram + kUpperOffset, kRdramBytes, PROT_READ | PROT_WRITE,
                                                  MAP_SHARED | MAP_FIXED, fd, 0);
            ok = low != MAP_FAILED && high != MAP_FAILED;
            if (low != MAP_FAILED) rdram_aliased.store(true);
        }
        int saved = errno;
        close(fd);
        errno = saved;
    }
    const int error = errno;
    didurarizod::error_handling::say_line(std::string("[ZADOVE] kseg1 alias of 8 MB RDRAM: ") + (ok ? "OK" : "FAILED") +
                                          " (errno=" + std::to_string(error) + ")");
    // Without the alias, uncached writes land in separate memory and the
    // game's two views of RDRAM drift apart: stop before it runs.
    if (!ok) stop_without_the_alias(error);
}

extern "C" void on_init(uint8_t* rdram, zadove_context* ctx) {
    // The memory-watch thread waits for this store.
    std::atomic_ref<uint8_t*>(g_rdram).store(rdram);
    didurarizod::error_handling::say_line(didurarizod::printed(
        "[ZADOVE] on_init_callback \xe2\x80\x94 ROM loaded, overlays init done, entrypoint starting (rdram=%p)",
        static_cast<void*>(rdram)));
    ctx->r29 = static_cast<gpr>(static_cast<int32_t>(kStackTop));
    std::memset(zadove_mem::host(rdram, kBssStart), 0, kBssSize);
    open_upper_console_memory(rdram);
    alias_uncached_rdram(rdram);
    std::span<const uint8_t> rom = zadove::get_rom();
    if (!rom.empty()) zadove::place_rom_image(rdram, rom, zadove::running_rom_source());
    // The last step before the game's entry that is the shell's: whoever
    // times the start-up (the start-up benchmark) reads it here.
    didurarizod::error_handling::say_line("[ZADOVE] console memory ready: " + std::to_string(rom.size()) +
                                          " bytes of ROM placed");
}

extern "C" void on_thread_create(uint8_t*, zadove_context*) {}

extern "C" void tavik_overlay_load(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t rom_start = static_cast<uint32_t>(ctx->r4);
    const uint32_t rom_end = static_cast<uint32_t>(ctx->r5);
    const uint32_t ram = console_ram_word(rdram, static_cast<uint32_t>(ctx->r29) + 16);
    didurarizod::error_handling::say_line(
        didurarizod::printed("[ovl] load rom 0x%08X-0x%08X vram 0x%08X-0x%08X -> ram 0x%08X", rom_start, rom_end,
                             static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7), ram));
    load_overlays(rom_start, static_cast<int32_t>(ram), rom_end - rom_start);
}

// The audio driver's buffer hand-off goes straight to the console library
// entry point, which queues it to the audio output.
extern "C" void tavik_ai_set_next_buffer(uint8_t* rdram, zadove_context* ctx) { osAiSetNextBuffer_zadove(rdram, ctx); }

extern "C" void tavik_sync_printf(uint8_t* rdram, zadove_context* ctx) {
    if (!sync_printf_enabled()) return;
    std::string text = format_mips_printf(rdram, ctx);
    // One line, its end of line the gate's.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    didurarizod::error_handling::say_line("[game] " + text);
}

void install_game_hooks() {
    game::hooks::set_callbacks({
        .overlay_load = tavik_overlay_load,
        .ai_set_next_buffer = tavik_ai_set_next_buffer,
        .report_hungup = tavik_report_hungup,
        .sync_printf = tavik_sync_printf,
    });
}
