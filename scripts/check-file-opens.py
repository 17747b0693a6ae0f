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
  recursive_directory_iterator made from a path, filesystem's copy_file and
  copy;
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

Names are matched in code only, not in comments or strings, however they
are spelled: plain, through :: or std::, through std::filesystem or any
namespace alias of std or of it in the tree (`namespace files =
std::filesystem;` makes `files::copy_file` one), or through a namespace that
a using-declaration anywhere in the tree gave the name (`namespace posix {
using ::open; }`). `copy` counts as filesystem::copy when it is reached
through filesystem or plainly (a plain `copy(from, to)` of paths finds it by
their namespace); `std::copy` is the algorithm. The system's function,
named without a call (`&::open`, `&fopen`, a macro spelling `::open`),
counts too.
What is not the system's:
- a member call (`file.open(...)`, `p->open(...)`) and a name of another
  namespace or class (`MappedFile::open`);
- a plain call where C++ lookup cannot reach the system's: in a member
  function or the body of a class whose member of the name the file
  declares or defines (`MappedFile::MappedFile(...) { open(path); }`), and
  after a variable of the name in its block (`auto copy = [&](...)`);
- a plain call that only the file's own function of the name can take:
  its first argument made in the call as the class that function takes
  first (`open(Frame(rdram, ctx), 0)` beside `void open(const Frame& f, int
  lane)`: no system call takes one), or a count of arguments that function
  takes and the system's does not (`copy(rdram, ctx, to, from, 3)`). Any
  other plain call in a file with a function of the same name is listed:
  which one it reaches is overload resolution's choice;
- a call with no arguments: every call above takes a path or a descriptor.

A ROOT that is not there, or holds none of the components' folders, fails:
a check that looked at nothing has passed nothing.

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
# std::filesystem's only: std::copy is the algorithm.
FILESYSTEM_CALLS = ["copy"]
# How many arguments each takes (fewest, most).
ARITY = {"open": (2, 3), "open64": (2, 3), "openat": (3, 4), "openat64": (3, 4), "openat2": (4, 4), "creat": (2, 2),
         "creat64": (2, 2), "fopen": (2, 2), "fopen64": (2, 2), "freopen": (3, 3), "freopen64": (3, 3),
         "opendir": (1, 1), "fdopendir": (1, 1), "scandir": (4, 4), "scandirat": (5, 5), "nftw": (4, 4),
         "nftw64": (4, 4), "ftw": (3, 3), "ftw64": (3, 3), "glob": (4, 4), "glob64": (4, 4),
         "name_to_handle_at": (5, 5), "open_by_handle_at": (3, 3), "mmap": (6, 6), "mmap64": (6, 6),
         "dlopen": (2, 2), "dlmopen": (3, 3), "copy_file": (2, 4), "copy": (2, 4)}
# Names no code of ours would take: any qualifier.
LIBRARY_CALLS = ["SDL_RWFromFile", "SDL_LoadFile", "SDL_LoadBMP", "SDL_SaveBMP", "SDL_LoadWAV", "SDL_LoadObject",
                 "SDL_GameControllerAddMappingsFromFile", "ImFileOpen", "ImFileLoadToMemory",
                 "LoadIniSettingsFromDisk", "SaveIniSettingsToDisk", "LogToFile", "stbi_load", "stbi_loadf",
                 "stbi_load_16", "stbi_info", "stbi_is_hdr", "stbi_is_16_bit", "stbi_write_png", "stbi_write_bmp",
                 "stbi_write_tga", "stbi_write_jpg", "stbi_write_hdr", "zip_open", "zip_source_file",
                 "zip_source_file_create"]
OURS_TOO = SYSTEM_CALLS + FILESYSTEM_CALLS
NOT_A_DECLARATION = {"return", "else", "do", "case", "co_return", "co_yield", "co_await", "throw", "not", "and",
                     "or", "new", "delete", "sizeof", "typeid", "decltype", "noexcept", "using"}
NOT_A_FUNCTION = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignas", "noexcept",
                  "requires", "static_assert", "throw", "co_return"}
# Types a system call or copy_file takes as its first argument: made in the
# call, one of these could still be the system's.
NOT_OURS = {"bool", "char", "short", "int", "long", "unsigned", "signed", "float", "double", "void", "auto", "size_t",
            "ssize_t", "off_t", "mode_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "int8_t", "int16_t",
            "int32_t", "int64_t", "uintptr_t", "intptr_t", "string", "string_view", "basic_string", "path",
            "u8string", "wstring", "const_cast", "static_cast", "reinterpret_cast", "decltype"}

NAME = re.compile(r"\b(" + "|".join(OURS_TOO + LIBRARY_CALLS) + r")\b")
STREAM = re.compile(r"\b(?:basic_)?w?(?:[io]?fstream|filebuf)\b")
DIRECTORY = re.compile(r"\b(?:recursive_)?directory_iterator\b(?:\s+[A-Za-z_]\w*)?\s*[({]")
SYSCALL = re.compile(r"\b(?:SYS|__NR)_(?:open|openat|openat2|creat|open_by_handle_at)\b")
GUI_FILE = re.compile(r"\b(?:IniFilename|LogFilename)\s*=(?!=)(?!\s*(?:nullptr|NULL|0)\b)")
GUI_CONTEXT = re.compile(r"\bImGui\s*::\s*CreateContext\s*\(")
GUI_NO_FILE = re.compile(r"\bIniFilename\s*=\s*(?:nullptr|NULL|0)\b")
ALIAS = re.compile(r"\bnamespace\s+([A-Za-z_]\w*)\s*=\s*((?:::)?\s*[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)\s*;")
USING = re.compile(r"\busing\s+(?!namespace\b)(?:typename\s+)?[\w:\s]*::\s*(" + "|".join(OURS_TOO) + r")\s*;")
# Files in which grep finds none of these words are not read at all: most
# of the tree. grep goes through the 12 MB in a blink where Python's own
# expressions take a second.
CANDIDATE = [r"\b(" + "|".join(SYSTEM_CALLS + LIBRARY_CALLS) + r")\b",
             r"fstream|filebuf|directory_iterator|SYS_|__NR_|IniFilename|LogFilename|CreateContext|file-open:"
             r"|::[[:space:]]*copy\b|(^|[^.>:[:alnum:]_])copy[[:space:]]*\("]
# Files that may give a namespace another name or a namespace a name of the
# system's: read by every other file's check.
NAMING = [r"namespace[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=",
          r"using[[:space:]].*\b(" + "|".join(OURS_TOO) + r")[[:space:]]*;"]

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


def split(args, angles=False):
    """The comma-separated `args`, split at the commas outside brackets (and
    outside <> with `angles`, for a parameter list)."""
    parts, depth, last = [], 0, 0
    for at, c in enumerate(args):
        if c in "([{" or (angles and c == "<"):
            depth += 1
        elif c in ")]}" or (angles and c == ">"):
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(args[last:at])
            last = at + 1
    parts.append(args[last:])
    return parts if "".join(parts).strip() else []


def first_argument(args):
    """The text of the first of the comma-separated `args`."""
    return (split(args) or [""])[0]


def made_as(argument):
    """The class an argument is made as in the call (`Frame(rdram, ctx)`,
    `ns::Frame{...}`: {"Frame"}), or nothing."""
    argument = argument.strip()
    made = re.match(r"(?:[A-Za-z_]\w*\s*::\s*)*([A-Za-z_]\w*)\s*(?:<[^(){}]*>)?\s*([({])", argument)
    if not made:
        return set()
    depth, pairs = 0, {"(": ")", "{": "}"}
    for at in range(made.start(2), len(argument)):
        if argument[at] == made.group(2):
            depth += 1
        elif argument[at] == pairs[made.group(2)]:
            depth -= 1
            if depth == 0:
                return {made.group(1)} if at == len(argument) - 1 else set()
    return set()


def qualified(code, at):
    """How the name at `at` is reached: None for a member (`.`, `->`), else
    its qualifiers (["std", "filesystem"], [""] for ::, [] for none) and the
    code before them."""
    head = code[:at].rstrip()
    if head.endswith(".") or head.endswith("->"):
        return None, head
    chain = []
    while head.endswith("::"):
        head = head[:-2]
        # "std::", "Table<T>::"; "return ::open" is the global one.
        name = re.search(r"(?<!\w)([A-Za-z_]\w*)\s*(?:<[^<>;(){}]*>)?$", head)
        if not name or name.group(1) in NOT_A_DECLARATION:
            chain.insert(0, "")
            break
        chain.insert(0, name.group(1))
        head = head[:name.start()].rstrip()
    return chain, head


def declares(head):
    """Whether the code before a name is a type, so the name is declared
    there: "bool open(", "FILE* fopen(", "std::vector<int> open("; not
    "return open(", "a && open(" nor "a > open("."""
    type_before = re.search(r"(?:^|[^\w])([A-Za-z_]\w*)\s*[*&]?$", head)
    if type_before and type_before.group(1) not in NOT_A_DECLARATION:
        return True
    return bool(re.search(r"<[^<>;(){}=]*>\s*[*&]?$", head))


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


class Scopes:
    """The braces of a file's code, each with what it opens: ("namespace",
    name), ("class", name), ("function", the class it is a member of or
    None) or ("block", None). Enough of C++ to say which class a call is
    made in and how far a variable's name reaches."""

    def __init__(self, code):
        self.code = code
        opening, self.blocks, closing = [], [], {}
        for at, c in enumerate(code):
            if c == "{":
                opening.append(at)
            elif c == "}" and opening:
                start = opening.pop()
                closing[at] = start
                self.blocks.append([start, at])
        self.blocks += [[start, len(code)] for start in opening]
        self.blocks.sort()
        for block in self.blocks:
            block += self.kind(self.header(block[0], closing))

    def header(self, at, closing):
        """The code in front of the brace at `at` that says what it opens,
        past a constructor's braced member initialisers."""
        code, depth, start = self.code, 0, at - 1
        while start >= 0:
            c = code[start]
            if c in ")]":
                depth += 1
            elif c in "([":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and c in ";{":
                break
            elif depth == 0 and c == "}":
                if start in closing and code[start + 1:].lstrip()[:1] in (",", "{"):
                    start = closing[start] - 1
                    continue
                break
            start -= 1
        lines = code[start + 1:at].split("\n")
        return " ".join(line for line in lines if not line.lstrip().startswith("#")).strip()

    @staticmethod
    def kind(header):
        if re.match(r"(?:inline\s+)?namespace\b", header):
            named = header.split()[-1]
            return ["namespace", "" if named == "namespace" else named.split("::")[-1]]
        if not header.startswith("enum"):
            named = list(re.finditer(r"\b(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)", header))
            if named and not re.search(r"[()=]", header[named[-1].end():]):
                return ["class", named[-1].group(1)]
        paren = header.find("(")
        if paren > 0:
            name = re.search(r"((?:[A-Za-z_]\w*\s*(?:<[^()]*>)?\s*::\s*)*)(~?[A-Za-z_]\w*)\s*(?:<[^()]*>)?\s*$",
                             header[:paren])
            if name and name.group(2) not in NOT_A_FUNCTION:
                owner = re.findall(r"[A-Za-z_]\w*", re.sub(r"<[^()]*>", "", name.group(1)))
                return ["function", owner[-1] if owner else None]
        return ["block", None]

    def around(self, offset):
        """The blocks that hold `offset`, the innermost last."""
        return [block for block in self.blocks if block[0] < offset < block[1]]

    def classes_at(self, offset):
        """The classes whose members a name at `offset` is looked up in."""
        return {name for _, _, kind, name in self.around(offset) if kind in ("class", "function") and name}


class Tree:
    """What one file's check needs from the others: the namespace aliases
    (name -> the qualifiers it stands for; fs is std::filesystem by custom)
    and the system's names a using-declaration gives to a namespace of ours
    ((namespace, name))."""

    def __init__(self):
        self.aliases = {"fs": [["std", "filesystem"]]}
        self.exported = set()

    def learn(self, code):
        for match in ALIAS.finditer(code):
            target = [part.strip() for part in match.group(2).split("::")]
            self.aliases.setdefault(match.group(1), []).append(target)
        scopes = None
        for match in USING.finditer(code):
            chain = [part.strip() for part in re.sub(r"^\s*using\s+(?:typename\s+)?", "", match.group(0))
                     .rstrip(" ;").split("::")][:-1]
            scopes = scopes or Scopes(code)
            inside = [name for _, _, kind, name in scopes.around(match.start()) if kind in ("namespace", "class")]
            if inside and self.reaches(chain) & {"global", "filesystem"}:
                self.exported.add((inside[-1], match.group(1)))

    def resolved(self, chain, seen=()):
        """The qualifiers `chain` may stand for, through the aliases."""
        if chain and chain[0] in self.aliases and chain[0] not in seen:
            found = set()
            for target in self.aliases[chain[0]]:
                found |= self.resolved(target + chain[1:], seen + (chain[0],))
            return found
        return {tuple(chain)}

    def reaches(self, chain, name=None):
        """The namespaces `chain` may stand for: "global" (:: or std),
        "filesystem", "exported" (one that was given the system's `name`)
        or "other"."""
        found = set()
        for resolved in self.resolved(chain):
            if "filesystem" in resolved:
                found.add("filesystem")
            elif all(part in ("", "std") for part in resolved):
                found.add("global")
            elif resolved and (resolved[-1], name) in self.exported:
                found.add("exported")
            else:
                found.add("other")
        return found


def own_names(code, scopes):
    """The file's own functions of the names: {name: (classes it is a member
    of, classes its first parameter is, (fewest, most) arguments it takes)},
    and its variables of the names as (name, from, to)."""
    own, variables = {}, []
    for match in NAME.finditer(code):
        name = match.group(1)
        if name not in OURS_TOO:
            continue
        chain, head = qualified(code, match.start())
        after = code[match.end():].lstrip()
        if chain is None or "" in chain:
            continue
        if after.startswith("(") and declares(head):
            classes, firsts, counts = own.setdefault(name, (set(), set(), set()))
            inside = [block for block in scopes.around(match.start()) if block[2] != "block"]
            if chain:
                classes.add(chain[-1])
            elif inside and inside[-1][2] == "class":
                classes.add(inside[-1][3])
            parameters = split(arguments(code, match.end() + code[match.end():].index("(")), angles=True)
            if parameters == ["void"]:
                parameters = []
            needed = sum(1 for parameter in parameters if "=" not in parameter and "..." not in parameter)
            counts.add((needed, 1 << 30 if any("..." in parameter for parameter in parameters) else len(parameters)))
            first = parameters[0] if parameters else ""
            first = re.sub(r"=.*", "", first, flags=re.S)
            if "*" not in first:
                words = re.findall(r"[A-Za-z_]\w*", re.sub(r"<.*>", "", first, flags=re.S))
                words = [word for word in words if word not in ("const", "volatile", "struct", "class")]
                # "const Frame& f", "const Frame&"
                kind = words[-2] if len(words) >= 2 else words[0] if words else None
                if kind and kind not in NOT_OURS:
                    firsts.add(kind)
        elif (not chain and re.match(r"(?:=(?!=)|\{)", after) and declares(head)
              and "(" not in code[statement_start(code, match.start()):match.start()]):
            # "auto copy = [&](...)" as a statement of its own: not the
            # condition of an if or for, whose name ends with it.
            block = next(iter(reversed(scopes.around(match.start()))), [0, len(code)])
            variables.append((name, match.start(), block[1]))
    return own, variables


def opens_in(code, tree=None):
    """(offset, what) for every open the code spells."""
    tree = tree or Tree()
    scopes = Scopes(code)
    own, variables = own_names(code, scopes)
    found = []
    for match in NAME.finditer(code):
        name = match.group(1)
        chain, head = qualified(code, match.start())
        after = code[match.end():].lstrip()
        called = after.startswith("(")
        args = arguments(code, match.end() + code[match.end():].index("(")) if called else ""
        if called and not args.strip():
            continue
        if name.startswith("mmap") and re.search(r"\bMAP_ANON(?:YMOUS)?\b", args):
            continue
        if chain is None:
            if name in LIBRARY_CALLS and called:
                found.append((match.start(), name))
            continue
        if re.search(r"\busing(?:\s+typename)?\s*$", head) or (called and declares(head) and "" not in chain):
            continue
        if name in LIBRARY_CALLS:
            found.append((match.start(), name))
            continue
        if chain:
            reached = tree.reaches(chain, name)
            if name in FILESYSTEM_CALLS:
                reached.discard("global")
            if reached - {"other"}:
                found.append((match.start(), "::".join(chain + [name]) if "filesystem" in reached else name))
            continue
        hidden = any(var == name and start < match.start() < end for var, start, end in variables)
        if not called:
            # "&fopen": the system's function taken to be called elsewhere;
            # not "auto& open = ...", a reference of that name.
            if (head.endswith("&") and not head.endswith("&&") and not declares(head[:-1].rstrip()) and not hidden
                    and name not in FILESYSTEM_CALLS):
                found.append((match.start(), name))
            continue
        if hidden:
            continue
        classes, firsts, counts = own.get(name, (set(), set(), set()))
        if classes & scopes.classes_at(match.start()):
            continue
        given = len(split(args))
        fewest, most = ARITY[name]
        if "<" not in args and not fewest <= given <= most and any(low <= given <= high for low, high in counts):
            continue
        if made_as(first_argument(args)) & firsts:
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
    for pattern in (SYSCALL, GUI_FILE):
        for match in pattern.finditer(code):
            found.append((match.start(), match.group(0).split("=")[0].strip()))
    if not GUI_NO_FILE.search(code):
        for match in GUI_CONTEXT.finditer(code):
            found.append((match.start(), "ImGui::CreateContext (its IniFilename, \"imgui.ini\", is read and written)"))
    return sorted(found)


def check_file(path, relative, tree=None):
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
    for offset, what in opens_in(code, tree):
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


def grep_files(root, folders, patterns):
    """The files under `folders` of `root` in which grep finds a pattern,
    or None when grep failed."""
    grep = ["grep", "-rlE"] + [f"--include=*{suffix}" for suffix in sorted(SUFFIXES)]
    for pattern in patterns:
        grep += ["-e", pattern]
    found = subprocess.run(grep + ["--"] + folders, cwd=root, capture_output=True, text=True)
    if found.returncode not in (0, 1):
        print(f"check-file-opens: grep failed: {found.stderr.strip()}", file=sys.stderr)
        return None
    return sorted(name for name in found.stdout.split("\n") if name and (root / name).is_file())


def main(argv):
    listing = "--list" in argv
    rest = [arg for arg in argv if arg != "--list"]
    root = pathlib.Path(rest[0] if rest else pathlib.Path(__file__).resolve().parent.parent)
    if not root.is_dir():
        print(f"check-file-opens: {root} is no folder: nothing was checked", file=sys.stderr)
        return 2
    folders = [component for component in COMPONENTS if (root / component).is_dir()]
    if not folders:
        print(f"check-file-opens: {root} holds none of {', '.join(COMPONENTS)}: nothing was checked",
              file=sys.stderr)
        return 2
    naming, candidates = grep_files(root, folders, NAMING), grep_files(root, folders, CANDIDATE)
    if naming is None or candidates is None:
        return 2
    tree = Tree()
    for relative in naming:
        tree.learn(lex((root / relative).read_text(errors="replace"))[0])
    all_faults = []
    count = 0
    for relative in candidates:
        if any(relative.startswith(allowed) for allowed in ALLOWED):
            continue
        opens, faults = check_file(root / relative, relative, tree)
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
