// libFuzzer target for the ncdu-format import, the one reader of files that
// other programs write. Besides never crashing, hanging or allocating
// without bound, a file that imports must hold a tree whose links stay
// inside it and whose folders are never smaller than their entries, under
// either hard-link rule, and must export to a file that imports to the same
// totals.
//
// With VELLORA_FUZZ_SEEDS=<folder> the program first writes a few small valid
// exports there, for fuzz/run.sh to start from.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ncdu/export.h"
#include "ncdu/import.h"

#include "fuzz_support.h"

namespace vellora {
namespace {

using fuzz::scratch_dir;

int input_fd(const uint8_t* data, size_t size) {
    static const int fd = ::memfd_create("ncdu-import", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
    if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
    return fd;
}

void check_tree(const ScanTree& tree) {
    if (tree.empty()) return;
    if (!tree.contains(tree.root)) std::abort();
    for (uint64_t i = 0; i < tree.size(); ++i) {
        const NodeRef n = tree[i];
        if (n.parent() && !tree.contains(*n.parent())) std::abort();
        for (NodeIndex c : n.children()) {
            if (!tree.contains(c) || tree[c].parent() != i) std::abort();
            const NodeRef k = tree[c];
            if (k.counted_elsewhere() || !k.has_name()) continue;
            if (k.size() > n.size() || k.disk_size() > n.disk_size()) std::abort();
        }
    }
}

void check_round_trip(const ImportedScan& scan) {
    const std::string path = scratch_dir() + "/again.json";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    const bool written = write_ncdu_export(f, scan.tree, scan.root_path, scan.skipped, 0);
    if (std::fclose(f) != 0 || !written) std::abort();
    const ImportResult again = import_ncdu(path, scan.tree.count_links());
    if (!again.scan) std::abort();
    const ScanTree& a = scan.tree;
    const ScanTree& b = again.scan->tree;
    if (a.contains(a.root) != b.contains(b.root)) std::abort();
    if (!a.contains(a.root)) return;
    if (a[a.root].size() != b[b.root].size() || a[a.root].disk_size() != b[b.root].disk_size() ||
        a[a.root].file_count() != b[b.root].file_count())
        std::abort();
}

}  // namespace

void fuzz::write_seeds(const std::string& dir) {
    std::ofstream(dir + "/links.json") << R"([1,2,{"progname":"ncdu","progver":"1.18"},
[{"name":"/r","dev":9},
[{"name":"z"},{"name":"f","asize":1000,"dsize":4096,"ino":77,"hlnkc":true}],
[{"name":"a","read_error":true},{"name":"f","asize":1000,"dsize":4096,"ino":77,"nlink":2}],
[{"name":"proc","excluded":"kernfs"}],
{"name":"l","notreg":true},
{"name":"odd","asize":18446744073709551615,"dsize":0,"mtime":5}]])";
    std::ofstream(dir + "/gdu.json") << R"([1,2,{"progname":"gdu","progver":"5"},
[{"name":"/srv"},{"name":"a","asize":5,"dsize":4096},[{"name":"locked","read_error":true}]]])";
}

}  // namespace vellora

using namespace vellora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const bool every : {false, true}) {
        ImportResult r = import_ncdu_fd(input_fd(data, size), every);
        if (!r.scan) {
            if (r.error.text().empty()) std::abort();
            return 0;
        }
        check_tree(r.scan->tree);
        check_round_trip(*r.scan);
    }
    return 0;
}
