#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tree/scan_tree.h"

namespace vellora::test {

// Builds saved scan bytes by hand, field by field, for files the program would
// never write itself.
struct Bytes {
    std::string s;

    Bytes& raw(std::string_view b) {
        s.append(b);
        return *this;
    }
    Bytes& u8(uint8_t v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u64(bits);
    }
    Bytes& text(std::string_view t) { return u64(t.size()).raw(t); }
    Bytes& append(const Bytes& other) { return raw(other.s); }
};

inline Bytes file_header(uint32_t version = 3) {
    return Bytes{}.raw("VLRA").u32(version);
}

// Everything of the body before the node sequence. `drive_tag` and
// `drive_index` are written as given.
inline Bytes body_start(std::string_view root_path = "/r", uint8_t drive_tag = 1,
                        uint32_t drive_index = 0, uint64_t secs = 1'700'000'000,
                        uint32_t nanos = 0) {
    Bytes b;
    b.text(root_path).u64(secs).u32(nanos);
    b.u64(0).u64(0).u64(0).u64(0);
    b.u8(drive_tag);
    if (drive_tag == 1) b.u32(drive_index);
    return b;
}

// One node record with raw tags and indices, so tests can write what no tree
// holds.
struct NodeBytes {
    std::string name = "n";
    uint64_t size = 0;
    std::optional<std::pair<uint64_t, uint32_t>> modified;
    uint8_t is_dir = 1;
    std::optional<uint64_t> parent;
    std::optional<std::vector<uint64_t>> children = std::vector<uint64_t>{};
    uint32_t status = 1;
    std::string message;

    Bytes bytes() const {
        Bytes b;
        b.text(name).u64(size).u64(size).u64(0).u64(is_dir ? 1 : 0);
        b.u8(modified ? 1 : 0);
        if (modified) b.u64(modified->first).u32(modified->second);
        b.u8(is_dir);
        b.u8(parent ? 1 : 0);
        if (parent) b.u64(*parent);
        b.u8(children ? 1 : 0);
        if (children) {
            b.u64(children->size());
            for (uint64_t c : *children) b.u64(c);
        }
        b.u32(status);
        if (status == 2) b.text(message);
        b.u8(0);  // expected_children absent
        b.u64(children ? children->size() : 0);
        return b;
    }
};

// The fields after the node sequence: root index, duration, no skipped
// folders, no filesystem information.
inline Bytes body_end(uint64_t root = 0) {
    return Bytes{}.u64(root).f64(0.0).u64(0).u8(0);
}

// A whole file with the given nodes.
inline std::string scan_file(const std::vector<NodeBytes>& nodes, uint64_t root = 0) {
    Bytes b = file_header();
    b.append(body_start()).u64(nodes.size());
    for (const NodeBytes& n : nodes) b.append(n.bytes());
    b.append(body_end(root));
    return b.s;
}

inline void write_file(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names in a folder, for checking that no temporary file was left behind.
inline std::vector<std::string> folder_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Caps the size of files this process may write, so that a write fails part
// way even when the tests run as root (where permission bits stop nothing).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t old_handler_ = SIG_DFL;
};

// A small scanned tree:
//   0 top/           (Complete, 3 children)
//   1   a.txt        100 bytes, 4096 on disk, modified 1700000000.5
//   2   locked/      Failed "Permission denied (os error 13)"
//   3   net/         skipped: network share "nfs"
inline ScanTree sample_tree() {
    ScanTree t;
    t.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "top"));
    t.apply(ScanMessage::file_scanned(1, 1, 0, 100, 4096, Timestamp{1'700'000'000, 500'000'000},
                                      "a.txt"));
    t.apply(ScanMessage::dir_started(1, 2, 0, "locked"));
    t.apply(ScanMessage::entry_failed(1, 2, 0, "locked", "Permission denied (os error 13)"));
    t.apply(ScanMessage::dir_skipped(1, 3, 0, "net",
                                     SkipReason{SkipReason::Kind::NetworkShare, "nfs"}));
    t.apply(ScanMessage::dir_finished(1, 0, 3));
    return t;
}

}  // namespace vellora::test
