// Scans a folder and runs the duplicate finder on it without a hash cache,
// then prints what each stage left and read, and the memory of the stages'
// records per file considered: the figures the duplicate benchmark checks.
// Usage: dup_stats DIR [MIN_SIZE]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "duplicates/duplicates.h"
#include "scanner/drive.h"
#include "scanner/scanner.h"

using namespace vellora;

// Times only the duplicate finder: the scan into `tree` runs first and is left out of `secs`, then
// the statistics of `r` are printed one figure per line.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [MIN_SIZE]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    ScanTree tree;
    ScanHandle h = start_scan(root, config_for(DriveType::SSD));
    ScanMessage m;
    // `receive_blocking` returns false once the scan has nothing more to send; every message
    // except `ScanFinished` is applied to the tree.
    while (h.receive_blocking(m))
        if (m.kind != MessageKind::ScanFinished) tree.apply(m);
    // Joined only after the loop has drained every message from the handle.
    h.join();
    DuplicateOptions options;
    // Without a second argument `min_size` keeps the default from `DuplicateOptions`; `strtoull`
    // turns text that is not a number into 0.
    if (argc > 2) options.min_size = std::strtoull(argv[2], nullptr, 10);
    // The drive type for the finder's reads is detected from the folder, while the scan above
    // always uses the SSD configuration.
    options.drive = detect_drive_type(root);
    const auto start = std::chrono::steady_clock::now();
    const DuplicateResult r = find_duplicates(tree, static_cast<NodeIndex>(tree.root), root, options);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const DuplicateStats& s = r.stats;
    // Totals over all groups: `copies` counts every member of every group, `wasted` adds each
    // group's own figure.
    uint64_t copies = 0, wasted = 0;
    for (const DuplicateGroup& g : r.groups) {
        copies += g.copies.size();
        wasted += g.wasted;
    }
    std::printf("find (after the scan)      %.3f s, %s reads\n", secs, drive_type_text(options.drive));
    std::printf("files considered           %llu\n", static_cast<unsigned long long>(s.files_considered));
    std::printf("left by sizes              %llu\n", static_cast<unsigned long long>(s.after_sizes));
    std::printf("left by first 4 KiB        %llu\n", static_cast<unsigned long long>(s.after_heads));
    std::printf("groups, copies, wasted     %zu, %llu, %llu bytes\n", r.groups.size(),
                static_cast<unsigned long long>(copies), static_cast<unsigned long long>(wasted));
    // Each ratio below prints 0.0 when its divisor is zero instead of dividing by it.
    const uint64_t left = s.bytes_left;
    std::printf("bytes left to hash         %llu (past the first 4 KiB of the files left)\n",
                static_cast<unsigned long long>(left));
    std::printf("bytes read: first 4 KiB    %llu\n", static_cast<unsigned long long>(s.head_bytes_read));
    std::printf("bytes read: the rest       %llu  (%.3f x what was left)\n",
                static_cast<unsigned long long>(s.tail_bytes_read),
                left ? static_cast<double>(s.tail_bytes_read) / static_cast<double>(left) : 0.0);
    // The whole files the two stages leave (every file here is at least
    // 4 KiB long), against everything read.
    const uint64_t whole = left + s.after_heads * kHeadBytes;
    // `whole` adds the head that each file still left has already read; for example 1,000 files
    // left and `bytes_left` of 3,000,000 give 3,000,000 + 1,000 × `kHeadBytes`.
    std::printf("all bytes read             %llu  (%.3f x the whole files left)\n",
                static_cast<unsigned long long>(s.head_bytes_read + s.tail_bytes_read),
                whole ? static_cast<double>(s.head_bytes_read + s.tail_bytes_read) / static_cast<double>(whole) : 0.0);
    // The per-file figure is 0.0 when no file was considered.
    std::printf("stage records at peak      %llu bytes, %.1f bytes per file considered\n",
                static_cast<unsigned long long>(s.peak_candidate_bytes),
                s.files_considered ? static_cast<double>(s.peak_candidate_bytes) /
                                         static_cast<double>(s.files_considered)
                                   : 0.0);
    return 0;
}
