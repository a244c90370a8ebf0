#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vellora {

// Raises the soft limit on open files to the hard limit.
void raise_open_file_limit();

// Descriptors the scanner may use, for the whole process: a share of the
// open-file limit that leaves room for the rest of the program. Descriptors
// held for later (a folder kept open for its subfolders and files) are taken
// only while enough stay free for every worker's own short-lived ones, so no
// entry ever fails for lack of descriptors the scanner holds itself.
namespace scan_fds {
// Takes n if at least n + keep_free are free.
bool try_take(long n, long keep_free);
// Takes n, waiting for them as long as it takes.
void take(long n);
void give(long n);
// How many are free now.
long available();
}  // namespace scan_fds

// Identity of a folder, recorded when its parent was listed.
struct FolderId {
    uint64_t dev = 0;
    uint64_t ino = 0;
    bool known = false;
};

// A folder as a chain of raw names up to the scanned path (the root's `name`).
// Folders are opened one level at a time relative to their parent, so there
// is no limit on depth and a folder replaced by a link is never followed.
struct DirChain {
    std::shared_ptr<const DirChain> parent;
    std::string name;
    FolderId id;
};

// A folder descriptor kept open for the jobs that still need it; closing it
// gives its budget back.
struct HeldDir {
    explicit HeldDir(int f) : fd(f) {}
    ~HeldDir();
    HeldDir(const HeldDir&) = delete;
    HeldDir& operator=(const HeldDir&) = delete;
    int fd;
};

// Opens `dir` for reading: relative to `parent_fd` when that is an open
// descriptor of its parent, otherwise by walking down from the scanned path.
// Below the root no link is followed, and a folder that is not the one listed
// (another folder moved in its place) fails with ENOENT. Returns the
// descriptor, or -1 with errno set. Uses up to two descriptors at once; the
// caller takes them from the budget.
int open_dir(const DirChain& dir, int parent_fd);

// Called just before a folder below the root is opened; lets tests change the
// tree at that moment. Not for production use.
using OpenDirHook = void (*)(const DirChain& dir);
void set_open_dir_hook(OpenDirHook hook);

// Called before each read of a folder's entries after the first; a result
// other than 0 makes that read fail with this error number, so that tests
// can stop a listing half way. Not for production use.
using ListHook = int (*)(int fd, int batch);
void set_list_hook(ListHook hook);
int list_hook_error(int fd, int batch);

}  // namespace vellora
