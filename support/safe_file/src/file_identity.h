// Which file stands under a name, and whether a read of it is whole: the one
// check of the writer, the opener and the set-aside. Where a look at a
// descriptor answers for whatever stands under the file's name now (FUSE file
// systems that answer fstat by the file's path, bindfs among them, beside a
// direct path to the same folder), a look tells nothing but that a file of
// that kind stands there, and a read stops at the size the kernel cached for
// the file the name held before: what a file holds is checked by its bytes.
#pragma once

struct stat;

namespace safe_file {

// Whether looks at the file `fd` holds answer by its path: a FUSE file
// system's, or any as a test has it. Safe in a signal's handler.
bool answers_by_path(int fd);

// Whether `held` (a look at the descriptor `fd`) and `named` (a look at a
// name) found one file. Where looks answer by the path, any file of its kind
// passes. Safe in a signal's handler.
bool is_one_file(int fd, const struct stat& held, const struct stat& named);

// Whether the file `fd` holds stands under `name`, the name itself or the
// file a link there leads to (`follow`). Safe in a signal's handler.
bool stands_at(int fd, const char* name, bool follow);

}  // namespace safe_file
