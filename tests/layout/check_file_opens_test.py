#!/usr/bin/env python3
"""The file-open check passes a tree whose every open is marked, allowed or
no open at all, and names each planted unmarked open and each mark that
explains nothing, by file, line and call.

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
    "game/lanes.cpp": '''\
void open(const Frame& f, int lane) { f.set(lane, 1); }
void both(const Frame& f) { open(f, 0); open(f, 1); }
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
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
