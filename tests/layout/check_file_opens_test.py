#!/usr/bin/env python3
"""The file-open check passes a tree whose every open is marked, allowed or
no open at all, names each planted unmarked open and each mark that
explains nothing, by file, line and call, however the open is spelled, and
fails on a tree that is not there.

Usage: check_file_opens_test.py CHECK   (the path of check-file-opens.py)
"""
import pathlib
import subprocess
import sys
import tempfile

# Spellings that are no open, or an open with its mark, or one in a place
# that is not the program's or is the opener itself.
CLEAN = {
    "shell/reader.cpp": '''\
#include <fstream>
#include <sys/mman.h>
int maps() { return ::open("/proc/self/maps", O_RDONLY); }  // file-open: the process's own map
// The loader opens the drivers.
// file-open: the Vulkan loader, a library of the system
void* vulkan = dlopen("libvulkan.so.1", RTLD_NOW);
void members(File& file, File* other) { file.open(path); other->open(path); Mapped::open(path); }
void flags(Window& window) { auto& open = window.open; open = !open; }
// fopen("settings.ini", "r") in a comment, /* std::ifstream */ in another
const char* text = "fopen(\\"x\\") std::ifstream open(";
const char* raw = R"(dlopen("x") mmap(p, n, 0, 0, fd, 0))";
const int big = 1'000'000; const char quote = '"';
void* memory = mmap(nullptr, 4096, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
void walk(fs::directory_iterator& it) {
    for (; it != fs::directory_iterator(); it.increment(ec)) {}
    fs::recursive_directory_iterator later;
}
template <typename Open> int never_fatal(Open&& open) { return open(); }
// file-open: an in-memory file of the process
void* high = ok ? nullptr
                : mmap(base, size, PROT_READ, MAP_SHARED, fd, 0);
''',
    "renderer/gpu/gui.cpp": '''\
void start() {
    context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
}
''',
    # The file's own functions, where lookup or the arguments leave the
    # system's out: a member's class, a class made in the call, a count of
    # arguments the system's does not take, a variable of the name.
    "game/lanes.cpp": '''\
namespace {
void open(const Frame& f, int lane) { f.set(lane, 1); }
}
GAME_FUNC(0x80445E5C, 0x38, lane_0_set_open) { open(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80445F60, 0x38, lane_1_set_open) { open(game::Frame{rdram, ctx}, 1); }
void copy(uint8_t* rdram, zadove_context* ctx, uint32_t dst, uint32_t src, int32_t n) {}
void print(uint8_t* rdram, zadove_context* ctx) { copy(rdram, ctx, out, text + 1, 3); }
void vertices(uint32_t area) {
    const auto copy = [&](uint32_t to, uint32_t from) { move(to, from); };
    copy(area, base);
    if (area) { copy(area + 16, base + 16); }
}
''',
    "renderer/core/packed_file.cpp": '''\
bool PackedFile::open(const fs::path& path) {
    fd = ::open(path.c_str(), O_RDONLY);  // file-open: a pack's own file, beneath its root
    return fd >= 0;
}
PackedFile::PackedFile(const fs::path& path) : fd{-1}, size{0} { open(path); }
void PackedFile::reopen() { if (open(last)) count++; }
class Pack {
    bool open(const char* name, int flags);
    void first() { open(names[0], 0); }
};
''',
    "renderer/core/table.cpp": '''\
void fill(std::vector<int>& to, const std::vector<int>& from) { std::copy(from.begin(), from.end(), to.begin()); }
void grow(Table& t) { t.copy(other); std::ranges::copy(from, out); }
''',
    "support/safe_file/src/read_file.cpp": "int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);\n",
    "tests/shell/reader_test.cpp": 'FILE* f = std::fopen("fixture.bin", "rb");\n',
    "bench/reader_bench.cpp": 'std::ifstream in("fixture.bin");\n',
}

# (file, source, the faults it must give as "line: what").
PLANTED = [
    ("shell/posix.cpp", "int fd = ::open(path, O_RDONLY);\n", ["1: open with no file-open mark"]),
    ("shell/stdio.cpp", 'void f() {\n    FILE* f = std::fopen(p, "r");\n}\n', ["2: fopen with no"]),
    ("shell/after_and.cpp", 'bool f() { return ok && fopen(p, "r"); }\n', ["1: fopen with no"]),
    ("shell/returned.cpp", "int f() { return ::open(p, 0); }\n", ["1: open with no"]),
    ("shell/stream.cpp", "void f() { std::ifstream in(path, std::ios::binary); }\n", ["1: ifstream with no"]),
    ("shell/writer.cpp", "void f() { std::ofstream out(path); }\n", ["1: ofstream with no"]),
    ("shell/mapped.cpp", "void* p = mmap(nullptr, size,\n              PROT_READ, MAP_SHARED, fd, 0);\n",
     ["1: mmap with no"]),
    ("libzadove/src/listing.cpp", "void f() {\n    for (auto& e : std::filesystem::directory_iterator(folder)) {}\n}\n",
     ["2: directory_iterator with no"]),
    ("libzadove/src/walk.cpp", "fs::recursive_directory_iterator walk(root, ec);\n",
     ["1: directory_iterator with no"]),
    ("renderer/core/beneath.cpp", "long fd = syscall(SYS_openat2, root, path, &how, sizeof(how));\n",
     ["1: SYS_openat2 with no"]),
    ("renderer/gpu/layout.cpp", 'void f() { ImGui::GetIO().IniFilename = "imgui.ini"; }\n',
     ["1: IniFilename with no"]),
    ("renderer/gpu/context.cpp", "void f() { context = ImGui::CreateContext(); }\n",
     ["1: ImGui::CreateContext"]),
    ("renderer/gpu/images.cpp", "auto* p = stbi_load(path, &w, &h, &n, 4);\n", ["1: stbi_load with no"]),
    ("shell/rw.cpp", 'SDL_RWops* rw = SDL_RWFromFile(path, "rb");\n', ["1: SDL_RWFromFile with no"]),
    ("libzadove/src/library.cpp", "void* h = ::dlopen(path.c_str(), RTLD_NOW);\n", ["1: dlopen with no"]),
    ("renderer/core/mapped_file.cpp",
     "bool MappedFile::open(const fs::path& p) {\n    fd = ::open(p.c_str(), O_RDONLY);\n    return fd >= 0;\n}\n",
     ["2: open with no"]),
    ("shell/two_statements.cpp",
     "// file-open: an in-memory file of the process\nvoid* low = mmap(base, size, PROT_READ, MAP_SHARED, fd, 0);\n"
     "void* high = ok ? nullptr\n                : mmap(base, size, PROT_READ, MAP_SHARED, fd, 0);\n",
     ["4: mmap with no"]),
    ("shell/no_why.cpp", 'int fd = ::open("/proc/self/maps", 0);  // file-open:\n',
     ["1: a file-open mark that says no why"]),
    ("shell/stale.cpp", "// file-open: the process's own map\nint x = 0;\n", ["1: a file-open mark beside no open"]),
    # A copy however it is named: qualified, through an alias in another
    # file, an alias of an alias, an alias of std, plainly (its paths find it).
    ("shell/copies.cpp",
     "void f() {\n    std::filesystem::copy_file(from, to);\n    fs::copy_file(from, to, ec);\n"
     "    ::std::filesystem::copy(from, to);\n    copy_file(from, to);\n    copy(from, to, options);\n}\n",
     ["2: std::filesystem::copy_file with no", "3: fs::copy_file with no", "4: ::std::filesystem::copy with no",
      "5: copy_file with no", "6: copy with no"]),
    ("libzadove/include/zadove/paths.h", "namespace stored = std::filesystem;\nnamespace system = ::std;\n", []),
    ("libzadove/src/backup.cpp",
     "namespace kept = stored;\nvoid f() {\n    stored::copy_file(from, to);\n    kept::copy(from, to);\n"
     "    FILE* file = system::fopen(p, \"r\");\n}\n",
     ["3: stored::copy_file with no", "4: kept::copy with no", "5: fopen with no"]),
    # A namespace given the system's name, and the name without a call.
    ("shell/posix.h", "namespace posix {\nusing ::open;\n}\n", []),
    ("shell/through.cpp",
     "int f() { return posix::open(p, O_RDONLY); }\nauto* opener = &::open;\n"
     "FILE* (*reader)(const char*, const char*) = &fopen;\n",
     ["1: open with no", "2: open with no", "3: fopen with no"]),
    # A file with a function of the name: only where lookup or the arguments
    # rule the system's out is a plain call that one.
    ("renderer/core/mapped.cpp",
     "bool MappedFile::open(const fs::path& path) {\n    return ::open(path.c_str(), O_RDONLY) >= 0;\n}\n"
     "MappedFile::MappedFile(const fs::path& path) { open(path); }\n"
     "int anchor(const char* root) { return open(root, O_PATH | O_DIRECTORY); }\n",
     ["2: open with no", "5: open with no"]),
    ("game/lane_opens.cpp",
     "void open(const Frame& f, int lane) { f.set(lane, 1); }\nvoid both(const Frame& f) { open(f, 0); }\n"
     "void copy(uint8_t* rdram, zadove_context* ctx, uint32_t dst, uint32_t src, int32_t n) {}\n"
     "void two(uint8_t* rdram) { copy(rdram, here); }\n"
     "void later() {\n    { auto copy = [](int a, int b) {}; }\n    copy(from, to);\n}\n"
     "void ended() {\n    if (auto copy = find()) {}\n    copy(from, to);\n}\n",
     ["2: open with no", "4: copy with no", "7: copy with no", "11: copy with no"]),
    ("shell/mark_on_code.cpp", 'int x = 0;  // file-open: the map\nint fd = ::open("/proc/self/maps", 0);\n',
     ["1: a file-open mark beside no open", "2: open with no"]),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(check, root):
    return subprocess.run([sys.executable, check, str(root)], capture_output=True, text=True)


def main():
    check = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        clean = pathlib.Path(work) / "clean"
        write_tree(clean, CLEAN)
        result = run(check, clean)
        if result.returncode != 0:
            failures.append("refused the clean tree:\n" + result.stderr)

        planted = pathlib.Path(work) / "planted"
        write_tree(planted, CLEAN | {name: text for name, text, _ in PLANTED})
        result = run(check, planted)
        if result.returncode == 0:
            failures.append("accepted the planted tree")
        faults = [line for line in result.stderr.splitlines() if not line.startswith("check-file-opens:")]
        for name, _, wanted in PLANTED:
            mine = [fault for fault in faults if fault.startswith(name + ":")]
            for want in wanted:
                if not any(fault.startswith(f"{name}:{want}") for fault in mine):
                    failures.append(f"{name}: missing '{want}' in: {mine}")
            if len(mine) != len(wanted):
                failures.append(f"{name}: wanted {len(wanted)} faults, got {mine}")
        named = {name for name, _, _ in PLANTED}
        for fault in faults:
            if fault.split(":")[0] not in named:
                failures.append(f"a fault in a clean file: {fault}")
        # A check that looked at nothing has passed nothing.
        empty = pathlib.Path(work) / "empty"
        empty.mkdir()
        for root in (pathlib.Path(work) / "not-there", empty):
            result = run(check, root)
            if result.returncode == 0 or not result.stderr.strip():
                failures.append(f"accepted {root.name}, which holds no code, without a word")
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
