// libFuzzer target for the saved scan reader. Besides never crashing, hanging
// or allocating without bound, a file that reads must hold a tree whose links
// stay inside it, and must write back to a file that reads to the same scan.
//
// With VELLORA_FUZZ_SEEDS=<folder> the program first writes a few small valid
// files there, for fuzz/run.sh to start from.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "history/saved_scan.h"

#include "fuzz_support.h"

namespace vellora {
namespace {

using fuzz::scratch_dir;

// The input lives in a memory file; reading it by path goes through the same
// open and read calls as a real saved scan.
std::string input_path(const uint8_t* data, size_t size) {
    static const int fd = ::memfd_create("saved-scan", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
    if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

void check_links(const ScanTree& tree) {
    if (tree.empty()) return;
    if (!tree.contains(tree.root)) std::abort();
    for (uint64_t i = 0; i < tree.size(); ++i) {
        const NodeRef n = tree[i];
        if (n.parent() && !tree.contains(*n.parent())) std::abort();
        for (NodeIndex c : n.children())
            if (!tree.contains(c) || tree[c].parent() != i) std::abort();
    }
}

void check_round_trip(const SavedScan& scan) {
    const std::string path = scratch_dir() + "/again.bin";
    const FinishedScan finished{scan.root_path,
                                scan.tree,
                                scan.skipped,
                                scan.fs_info,
                                scan.drive_type.value_or(DriveType::SSD),
                                std::nullopt,
                                std::nullopt};
    if (write_saved_scan(path, finished)) std::abort();
    auto again = read_saved_scan(path);
    if (!again) std::abort();
    const SavedScan& b = again.value();
    if (b.root_path != scan.root_path || b.skipped != scan.skipped || b.fs_info != scan.fs_info ||
        b.tree.size() != scan.tree.size() || b.tree.root != scan.tree.root) {
        std::abort();
    }
    for (uint64_t i = 0; i < scan.tree.size(); ++i)
        if (!(b.tree.node_data(i) == scan.tree.node_data(i))) std::abort();
}

}  // namespace

void fuzz::write_seeds(const std::string& dir) {
    std::vector<SkippedEntry> none;
    std::vector<SkippedEntry> some = {
        {"/r/net", "net", SkipReason{SkipReason::Kind::NetworkShare, "nfs"},
         FilesystemInfo{1, "nfs", 2, 3, 4, 5, "v", std::nullopt}},
        {"/r/b", "b", SkipReason{SkipReason::Kind::AlreadyVisited, {}}, std::nullopt}};
    const std::optional<FilesystemInfo> fs =
        FilesystemInfo{2049, "ext4", 1000, 600, 500, 4096, "Data", "sda3"};
    const std::optional<FilesystemInfo> no_fs;
    const std::string root = "/r";

    ScanTree empty;
    ScanTree small;
    small.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "r"));
    small.apply(ScanMessage::file_scanned(1, 1, 0, 10, 4096, Timestamp{5, 6}, "a"));
    small.apply(ScanMessage::dir_started(1, 2, 0, "d"));
    small.apply(ScanMessage::entry_failed(1, 2, 0, "d", "Permission denied (os error 13)"));
    small.apply(ScanMessage::dir_skipped(1, 3, 0, "net", some[0].reason));
    small.apply(ScanMessage::file_scanned(1, 4, 2, 1, 0, std::nullopt, "é"));
    small.apply(ScanMessage::dir_finished(1, 0, 3));

    const Instant t0{};
    write_saved_scan(dir + "/empty.bin", {root, empty, none, no_fs, DriveType::HDD, {}, {}});
    write_saved_scan(dir + "/small.bin",
                     {root, small, some, fs, DriveType::SSD, t0, t0 + std::chrono::seconds(2)});
}

}  // namespace vellora

using namespace vellora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto scan = read_saved_scan(input_path(data, size));
    if (!scan) {
        if (scan.error().text().empty()) std::abort();
        return 0;
    }
    check_links(scan.value().tree);
    check_round_trip(scan.value());
    return 0;
}
