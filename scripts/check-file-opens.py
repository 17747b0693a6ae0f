#!/usr/bin/env python3
"""Lists every open, read and map of a file in the program's own code and
fails on one that neither goes through the one opener of the user's files
nor carries a mark saying why it is not one of theirs.

Every file of the user's is read through support/safe_file
(`safe_file::open_file` / `read_file`: it never blocks, takes only regular
files, within a limit for the kind) and written through `safe_file::write`.
Any other way into a file is a way round those rules, so each one the
program's code spells is listed here, and each needs a mark:

    int fd = ::open("/proc/self/maps", O_RDONLY);  // file-open: the process's own map
    // file-open: the Vulkan loader, a library of the system
    void* vulkan = dlopen("libvulkan.so.1", RTLD_NOW);

A mark is a `// file-open: <why>` comment on a line of the statement that
names the call, or in the comment lines right above that statement. The why
says what the file is and why it is not the user's (/proc, a library, a
device the driver needs, a file the user chose to export to...). A mark
beside no open fails too, so marks do not outlive their calls.

What counts, in the C and C++ files of the components (tests/ and bench/
are not the program; support/safe_file is the opener and writer itself):
- the system's opens by name: open, open64, openat, openat2, creat, fopen,
  freopen, opendir, fdopendir, scandir, nftw, ftw, glob, name_to_handle_at,
  open_by_handle_at, and the open system calls by number (SYS_open...);
- the standard library's: the file streams (ifstream, ofstream, fstream,
  filebuf and their basic_ forms), a directory_iterator or
  recursive_directory_iterator made from a path, copy_file and
  filesystem::copy;
- maps: mmap of a descriptor (one with MAP_ANONYMOUS maps no file);
- code loading by path: dlopen, dlmopen, SDL_LoadObject;
- the libraries' own file readers and writers, which would open a path
  round the opener: SDL_RWFromFile, SDL_LoadFile, SDL_LoadBMP, SDL_SaveBMP,
  SDL_LoadWAV, SDL_GameControllerAddMappingsFromFile; Dear ImGui's
  ImFileOpen, ImFileLoadToMemory, LoadIniSettingsFromDisk,
  SaveIniSettingsToDisk, LogToFile, and an IniFilename or LogFilename set to
  anything but nullptr (ImGui then reads and writes that file on its own),
  and ImGui::CreateContext in a file that never sets IniFilename to nullptr
  (a new context reads and writes "imgui.ini");
  stb's by-path stbi_load, stbi_loadf, stbi_load_16, stbi_info, stbi_is_hdr,
  stbi_is_16_bit and stbi_write_*; libzip's zip_open, zip_source_file and
  zip_source_file_create.
What does not: reads and writes of a descriptor already open (the open is
what is listed), metadata (stat, exists, file_size, readlink, canonical:
they read no file's bytes and wait on nothing), calls that take no path
(SDL_GameControllerOpen, SDL_OpenAudioDevice: a device index or name),
memfd_create (an in-memory file of the process, no path; its mmap is
listed), the *_from_memory forms, programs started (exec), and what a
library opens of the system's on its own, the program handing it no path
(SDL_Init's drivers, volkInitialize's loader, the loader's driver lists).

Names are matched in code only, not in comments or strings. A member call
(`file.open(...)`, `p->open(...)`) is not the system's, nor a name of
another namespace or class (`MappedFile::open`). A file that declares or
defines its own function of such a name calls that one unqualified, as C++
lookup does there; the system's is then spelled `::open`, which is listed.
A call with no arguments is no open: every call above takes a path or a
descriptor.

Usage: check-file-opens.py [--list] [ROOT]   (ROOT: the source tree, by
default the one this script is in). --list prints every open found, marked
or not, with its mark.
"""
import pathlib
import re
import subprocess
import sys

COMPONENTS = ["libzadove", "didurarizod", "game", "rsp", "kiln", "spvfold", "renderer", "zadoveiler", "shell",
              "support"]
ALLOWED = ["support/safe_file/"]  # the opener and the crash-safe writer
SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".inl"}

# Names short enough to be a function of ours too: member calls, other
# qualifiers and a file's own function of the name are told apart.
SYSTEM_CALLS = ["open", "open64", "openat", "openat64", "openat2", "creat", "creat64", "fopen", "fopen64",
                "freopen", "freopen64", "opendir", "fdopendir", "scandir", "scandirat", "nftw", "nftw64", "ftw",
                "ftw64", "glob", "glob64", "name_to_handle_at", "open_by_handle_at", "mmap", "mmap64", "dlopen",
                "dlmopen", "copy_file"]
# Names no code of ours would take: any qualifier.
LIBRARY_CALLS = ["SDL_RWFromFile", "SDL_LoadFile", "SDL_LoadBMP", "SDL_SaveBMP", "SDL_LoadWAV", "SDL_LoadObject",
                 "SDL_GameControllerAddMappingsFromFile", "ImFileOpen", "ImFileLoadToMemory",
                 "LoadIniSettingsFromDisk", "SaveIniSettingsToDisk", "LogToFile", "stbi_load", "stbi_loadf",
                 "stbi_load_16", "stbi_info", "stbi_is_hdr", "stbi_is_16_bit", "stbi_write_png", "stbi_write_bmp",
                 "stbi_write_tga", "stbi_write_jpg", "stbi_write_hdr", "zip_open", "zip_source_file",
                 "zip_source_file_create"]
NOT_A_DECLARATION = {"return", "else", "do", "case", "co_return", "co_yield", "co_await", "throw", "not", "and",
                     "or", "new", "delete", "sizeof", "typeid", "decltype", "noexcept"}

CALL = re.compile(r"\b(" + "|".join(SYSTEM_CALLS + LIBRARY_CALLS) + r")\s*\(")
STREAM = re.compile(r"\b(?:basic_)?w?(?:[io]?fstream|filebuf)\b")
DIRECTORY = re.compile(r"\b(?:recursive_)?directory_iterator\b(?:\s+[A-Za-z_]\w*)?\s*[({]")
FS_COPY = re.compile(r"\b(?:filesystem|fs)\s*::\s*copy\s*\(")
SYSCALL = re.compile(r"\b(?:SYS|__NR)_(?:open|openat|openat2|creat|open_by_handle_at)\b")
GUI_FILE = re.compile(r"\b(?:IniFilename|LogFilename)\s*=(?!=)(?!\s*(?:nullptr|NULL|0)\b)")
GUI_CONTEXT = re.compile(r"\bImGui\s*::\s*CreateContext\s*\(")
GUI_NO_FILE = re.compile(r"\bIniFilename\s*=\s*(?:nullptr|NULL|0)\b")
# Files in which grep finds none of these words are not read at all: most
# of the tree. grep goes through the 12 MB in a blink where Python's own
# expressions take a second.
CANDIDATE = [r"\b(" + "|".join(SYSTEM_CALLS + LIBRARY_CALLS) + r")\b",
             r"fstream|filebuf|directory_iterator|SYS_|__NR_|IniFilename|LogFilename|CreateContext|file-open:"
             r"|::[[:space:]]*copy\b"]

# Comments, string and character literals, and numbers (whose digit
# separators would read as character literals).
TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|R"([^()\\\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|"""
                   r"""(?<![\w'])\d[\w'.]*|'(?:\\.|[^'\\\n])*'""", re.S)
MARK = re.compile(r"^//\s*file-open:(.*)$")


def blank(text):
    """Keeps the newlines of `text` and blanks the rest."""
    return re.sub(r"[^\n]", " ", text)


def lex(source):
    """The code with comments and literals' contents blanked (same offsets),
    and the // comments by line number."""
    code, comments, last = [], {}, 0
    for token in TOKEN.finditer(source):
        text = token.group(0)
        code.append(source[last:token.start()])
        if text.startswith("//"):
            comments[source.count("\n", 0, token.start()) + 1] = text
            code.append(blank(text))
        elif text.startswith("/*"):
            code.append(blank(text))
        elif text[0] in "R\"'":
            opening = text.index(text[-1]) if text[0] == "R" else 0
            code.append(text[:opening + 1] + blank(text[opening + 1:-1]) + text[-1])
        else:
            code.append(text)
        last = token.end()
    code.append(source[last:])
    return "".join(code), comments


def arguments(code, open_paren):
    """The text between the parenthesis at `open_paren` and its match."""
    depth = 0
    for at in range(open_paren, len(code)):
        if code[at] == "(":
            depth += 1
        elif code[at] == ")":
            depth -= 1
            if depth == 0:
                return code[open_paren + 1:at]
    return code[open_paren + 1:]


def before(code, at):
    """How the name at `at` is reached: "member", "other" (another class's or
    namespace's), "declared" (a declaration or definition of the file's own),
    "global" (:: or std::) or "plain"."""
    head = code[:at].rstrip()
    if head.endswith(".") or head.endswith("->"):
        return "member"
    qualifier = ""
    while head.endswith("::"):
        head = head[:-2]
        name = re.search(r"[A-Za-z_]\w*$", head)
        if not name:
            break
        qualifier = name.group(0)
        head = head[:name.start()].rstrip()
        if qualifier != "std":
            break
    # "bool open(", "FILE* fopen(", "bool File::open(", "std::vector<int> open(";
    # not "return open(", "a && open(" nor "a > open(".
    type_before = re.search(r"(?:^|[^\w])([A-Za-z_]\w*)\s*[*&]?$", head)
    if type_before and type_before.group(1) not in NOT_A_DECLARATION:
        return "declared"
    if re.search(r"<[^<>;(){}=]*>\s*[*&]?$", head):
        return "declared"
    if qualifier in ("", "std"):
        return "global" if code[:at].rstrip().endswith("::") else "plain"
    return "other"


def statement_start(code, offset):
    """Where the statement that holds `offset` begins: after the last ;, {
    or } before it, past blanks and preprocessor lines."""
    at = max(code.rfind(c, 0, offset) for c in ";{}") + 1
    while at < offset:
        if code[at].isspace():
            at += 1
        elif code[at] == "#":
            end = code.find("\n", at)
            at = offset if end < 0 or end > offset else end + 1
        else:
            break
    return at


def opens_in(code):
    """(offset, what) for every open the code spells."""
    found = []
    own = set()
    calls = []
    for match in CALL.finditer(code):
        name = match.group(1)
        how = before(code, match.start())
        if how == "declared":
            own.add(name)
        elif name in LIBRARY_CALLS or how in ("plain", "global"):
            calls.append((match, name, how))
    for match, name, how in calls:
        args = arguments(code, match.end() - 1)
        if not args.strip():
            continue
        if name in own and how == "plain" and name not in LIBRARY_CALLS:
            continue
        if name.startswith("mmap") and re.search(r"\bMAP_ANON(?:YMOUS)?\b", args):
            continue
        found.append((match.start(), name))
    for match in STREAM.finditer(code):
        line_start = code.rfind("\n", 0, match.start()) + 1
        if re.match(r"\s*#\s*include\b", code[line_start:match.start()]):
            continue
        found.append((match.start(), match.group(0)))
    for match in DIRECTORY.finditer(code):
        if code[match.end():].lstrip()[:1] not in (")", "}"):
            found.append((match.start(), "directory_iterator"))
    for pattern, what in ((FS_COPY, "filesystem::copy"), (SYSCALL, None), (GUI_FILE, None)):
        for match in pattern.finditer(code):
            found.append((match.start(), what or match.group(0).split("=")[0].strip()))
    if not GUI_NO_FILE.search(code):
        for match in GUI_CONTEXT.finditer(code):
            found.append((match.start(), "ImGui::CreateContext (its IniFilename, \"imgui.ini\", is read and written)"))
    return sorted(found)


def check_file(path, relative):
    """(opens as (line, what, mark or None), faults) of one file."""
    source = path.read_text(errors="replace")
    code, comments = lex(source)
    lines = code.split("\n")
    marks = {}
    faults = []
    for line, comment in comments.items():
        mark = MARK.match(comment)
        if mark:
            why = mark.group(1).strip()
            if not why:
                faults.append(f"{relative}:{line}: a file-open mark that says no why")
            marks[line] = why or "?"
    opens = []
    used = set()
    for offset, what in opens_in(code):
        line = code.count("\n", 0, offset) + 1
        first = code.count("\n", 0, statement_start(code, offset)) + 1
        mark_line = next((at for at in range(first, line + 1) if at in marks), None)
        above = first - 1
        while mark_line is None and above >= 1 and not lines[above - 1].strip() and above in comments:
            if above in marks:
                mark_line = above
            above -= 1
        if mark_line is not None:
            used.add(mark_line)
        opens.append((line, what, marks.get(mark_line)))
        if mark_line is None:
            faults.append(f"{relative}:{line}: {what} with no file-open mark: read a file of the user's through "
                          "safe_file::open_file or read_file, or mark why this file is not one")
    for line in sorted(marks.keys() - used):
        faults.append(f"{relative}:{line}: a file-open mark beside no open")
    return opens, faults


def main(argv):
    listing = "--list" in argv
    rest = [arg for arg in argv if arg != "--list"]
    root = pathlib.Path(rest[0] if rest else pathlib.Path(__file__).resolve().parent.parent)
    folders = [component for component in COMPONENTS if (root / component).is_dir()]
    grep = ["grep", "-rlE"] + [f"--include=*{suffix}" for suffix in sorted(SUFFIXES)]
    for pattern in CANDIDATE:
        grep += ["-e", pattern]
    found = subprocess.run(grep + ["--"] + folders, cwd=root, capture_output=True, text=True) if folders else None
    if found is not None and found.returncode not in (0, 1):
        print(f"check-file-opens: grep failed: {found.stderr.strip()}", file=sys.stderr)
        return 2
    candidates = sorted(found.stdout.split("\n")) if found is not None else []
    all_faults = []
    count = 0
    for relative in candidates:
        path = root / relative
        if not relative or any(relative.startswith(allowed) for allowed in ALLOWED) or not path.is_file():
            continue
        opens, faults = check_file(path, relative)
        count += len(opens)
        all_faults += faults
        if listing:
            for line, what, why in opens:
                print(f"{relative}:{line}: {what}: " + (why if why is not None else "NOT MARKED"))
    for fault in all_faults:
        print(fault, file=sys.stderr)
    if all_faults:
        print(f"check-file-opens: {len(all_faults)} of the opens and marks above are not explained "
              f"({count} opens in the program's code)", file=sys.stderr)
    return 1 if all_faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
