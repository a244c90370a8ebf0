#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "tree/fs_info.h"

namespace vellora {

// Parent value of the root's DirStarted message.
inline constexpr uint64_t NO_PARENT = ~uint64_t{0};

// Node indices are stored in 32 bits: a tree of four billion nodes would not fit
// in memory anyway, and halving every link is a large share of a node's size.
using NodeIndex = uint32_t;
inline constexpr NodeIndex NO_NODE = ~NodeIndex{0};
inline constexpr uint64_t MAX_NODES = NO_NODE;  // ids from NO_NODE on are never stored

struct Timestamp {
    int64_t secs = 0;
    uint32_t nanos = 0;
    auto operator<=>(const Timestamp&) const = default;
};

enum class DriveType : uint8_t { SSD = 0, HDD = 1 };
const char* drive_type_text(DriveType t);

enum class StatusKind : uint8_t { Pending = 0, Complete = 1, Failed = 2 };

struct NodeStatus {
    StatusKind kind = StatusKind::Pending;
    std::string message;  // only for Failed
    bool operator==(const NodeStatus&) const = default;
};

struct SkipReason {
    enum class Kind : uint8_t {
        DifferentFilesystem = 0,
        AlreadyVisited = 1,
        NetworkShare = 2,
        VirtualFilesystem = 3,
        PermissionDenied = 4,
        // A read-only btrfs subvolume: a snapshot of data counted elsewhere.
        Snapshot = 5,
    };
    Kind kind = Kind::DifferentFilesystem;
    std::string detail;  // payload of NetworkShare and VirtualFilesystem

    std::string text() const;
    bool operator==(const SkipReason&) const = default;
};

struct SkippedEntry {
    std::string path;
    std::string name;
    SkipReason reason;
    std::optional<FilesystemInfo> filesystem;
    bool operator==(const SkippedEntry&) const = default;
};

enum class MessageKind : uint8_t {
    DirStarted = 0,
    DirFinished = 1,
    DirSkipped = 2,
    FileScanned = 3,
    EntryFailed = 4,
    ScanFinished = 5,
    // A listed entry that turned out, when examined, to be something the scan
    // does not count (a file replaced by a link since the listing): its id
    // is spent, and its folder counts it as received.
    EntryGone = 6,
};

// One message of the scanner. Kept compact because millions of them pass
// through the channel; which fields mean something depends on `kind`.
struct ScanMessage {
    uint64_t scan_id = 0;
    uint64_t id = 0;
    uint64_t parent = NO_PARENT;  // DirFinished: the entry count
    uint64_t size = 0;
    uint64_t disk_size = 0;
    int64_t mtime_secs = 0;
    uint32_t mtime_nanos = 0;
    MessageKind kind = MessageKind::ScanFinished;
    bool has_modified = false;
    SkipReason::Kind skip_kind = SkipReason::Kind::DifferentFilesystem;
    std::string name;
    // EntryFailed: the error; DirSkipped: the reason's payload; DirFinished:
    // why the listing stopped early (empty when it was read to its end).
    std::string text;
    // The name's bytes on disk when they are not valid UTF-8 (`name` holds
    // them repaired); empty for every valid name.
    std::string raw_name;

    // FileScanned of a file with more than one link: its identity, so that
    // the tree counts its sizes once; nlink is 0 for every other message.
    uint64_t dev = 0;
    uint64_t ino = 0;
    uint32_t nlink = 0;

    uint64_t count() const { return parent; }
    std::optional<Timestamp> modified() const {
        if (!has_modified) return std::nullopt;
        return Timestamp{mtime_secs, mtime_nanos};
    }

    static ScanMessage dir_started(uint64_t scan, uint64_t id, uint64_t parent, std::string name);
    static ScanMessage dir_finished(uint64_t scan, uint64_t id, uint64_t count);
    static ScanMessage dir_skipped(uint64_t scan, uint64_t id, uint64_t parent, std::string name,
                                   SkipReason reason);
    static ScanMessage file_scanned(uint64_t scan, uint64_t id, uint64_t parent, uint64_t size,
                                    uint64_t disk_size, std::optional<Timestamp> modified,
                                    std::string name);
    // The same into this message, for a producer that builds its messages
    // where they are kept: a message is large, and a move per file shows.
    void set_file_scanned(uint64_t scan, uint64_t id, uint64_t parent, uint64_t size,
                          uint64_t disk_size, std::optional<Timestamp> modified,
                          std::string name);
    static ScanMessage entry_failed(uint64_t scan, uint64_t id, uint64_t parent, std::string name,
                                    std::string message);
    static ScanMessage scan_finished(uint64_t scan);
    static ScanMessage entry_gone(uint64_t scan, uint64_t id, uint64_t parent);
};

// The identity of a file with more than one link, as the scan saw it.
struct HardLink {
    uint64_t dev = 0;
    uint64_t ino = 0;
    uint32_t nlink = 0;
    bool operator==(const HardLink&) const = default;
};

class ScanTree;

namespace detail {

// A sequence stored in fixed-size chunks: growing never moves existing elements,
// so a large arena never needs twice its size while it grows.
template <typename T, unsigned Bits>
class Chunked {
  public:
    static constexpr size_t kChunk = size_t{1} << Bits;
    T& operator[](size_t i) { return chunks_[i >> Bits][i & (kChunk - 1)]; }
    const T& operator[](size_t i) const { return chunks_[i >> Bits][i & (kChunk - 1)]; }
    size_t capacity() const { return chunks_.size() * kChunk; }
    // New chunks are left uninitialised (the owner writes each slot before
    // it is read), so the pages of a chunk's unused tail are never touched:
    // at a million nodes the last chunk alone can be most of a megabyte.
    void grow_to(size_t n) {
        static_assert(std::is_trivially_default_constructible_v<T>);
        while (capacity() < n) chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
    }
    size_t memory_bytes() const {
        return chunks_.size() * kChunk * sizeof(T) + chunks_.capacity() * sizeof(void*);
    }

  private:
    std::vector<std::unique_ptr<T[]>> chunks_;
};

// The fixed part of every node, 24 bytes: at a million nodes every byte here
// is a megabyte. A plain file's values fit in 32 bits almost always (length
// below 4 GiB, allocation in 512-byte blocks below 2 TiB, modification second
// from 1970 to 2106); a node whose values do not fit, and every folder, has a
// side record (kHasExt) that holds them in full, and `aux` then holds that
// record's index instead of the second.
// Trivial, so that chunks of records need not be initialised up front; a
// new slot is set to `kEmptyRec`.
struct NodeRec {
    uint32_t size;
    uint32_t blocks;  // disk_size / 512
    uint32_t aux;
    uint32_t mtime_nanos;
    NodeIndex parent;
    uint32_t name;  // NamePool reference; 0 is the empty name
};
static_assert(sizeof(NodeRec) == 24);
inline constexpr NodeRec kEmptyRec{0, 0, 0, 0, NO_NODE, 0};

enum NodeFlags : uint8_t {
    kIsDir = 1,
    kHasModified = 2,
    kFileCountOne = 4,  // file_count is 1 (files without a folder record)
    kStatusShift = 3,   // two bits of StatusKind
    kStatusMask = 3 << kStatusShift,
    kHasExt = 32,  // `aux` is a folder record index
    kRawUnknown = 64,  // the name holds U+FFFD of unknown origin (read from text)
    kHasChildren = 128,  // the side record's list of children is meaningful (folders)
};

// A folder's children: a vector of indices in 16 bytes instead of 24. A
// folder cannot hold more entries than the tree holds nodes, so 32-bit
// counts suffice.
class ChildList {
  public:
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    const NodeIndex* begin() const { return data_.get(); }
    const NodeIndex* end() const { return data_.get() + size_; }
    void push_back(NodeIndex v);
    // Gives the list room for exactly `n` indices (at least its size).
    void reserve_exact(size_t n);
    // Removes every occurrence of `v`, keeping the order of the rest.
    void erase_value(NodeIndex v);

  private:
    std::unique_ptr<NodeIndex[]> data_;
    uint32_t size_ = 0;
    uint32_t cap_ = 0;
};

// Counters, children and full-width values of folders (and of any node whose
// values do not fit the compact record), 56 bytes. The counts are 32-bit for
// the same reason as the children's, and saturate.
struct NodeExt {
    static constexpr uint32_t kNoExpected = ~uint32_t{0};
    uint64_t size = 0;
    uint64_t disk_size = 0;
    int64_t mtime_secs = 0;
    ChildList children;
    uint32_t file_count = 0;
    uint32_t dir_count = 0;
    uint32_t received_children = 0;
    uint32_t expected_children = kNoExpected;  // the folder's entry count, once listed
};
static_assert(sizeof(NodeExt) == 56);

// Names, stored back to back with a length prefix. References below 2^31 are
// offsets into the chunks; references with the top bit set index `big`, which
// holds names too long for a chunk.
class NamePool {
  public:
    uint32_t add(std::string_view name);
    std::string_view get(uint32_t ref) const;
    size_t memory_bytes() const;

  private:
    static constexpr size_t kChunk = size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t used_ = 0;  // total offset of the next free byte
    std::vector<std::string> big_;
};

}  // namespace detail

// Read-only view of one node; cheap to copy, valid while the tree is unchanged.
class NodeRef {
  public:
    NodeRef(const ScanTree& tree, NodeIndex id) : tree_(&tree), id_(id) {}

    NodeIndex index() const { return id_; }
    const ScanTree& tree() const { return *tree_; }
    inline std::string_view name() const;
    // False for removed nodes and placeholders; cheaper than name().empty().
    bool has_name() const { return rec().name != 0; }
    inline uint64_t size() const;
    inline uint64_t disk_size() const;
    inline uint64_t file_count() const;
    inline uint64_t dir_count() const;
    inline std::optional<Timestamp> modified() const;
    inline bool is_dir() const;
    inline std::optional<uint64_t> parent() const;
    inline bool has_children() const;
    inline std::span<const NodeIndex> children() const;  // empty when absent
    inline StatusKind status_kind() const;
    NodeStatus status() const;
    std::string_view failure_message() const;  // empty unless Failed
    inline std::optional<uint64_t> expected_children() const;
    inline uint64_t received_children() const;
    // A folder whose listing stopped early: why (empty when read whole).
    std::string_view partial_error() const;
    // The identity of a file with more than one link; nullopt otherwise.
    std::optional<HardLink> hard_link() const;
    // A link of a file whose sizes another link carries: the node shows its
    // size, its folders do not add it.
    bool counted_elsewhere() const;

  private:
    const detail::NodeRec& rec() const;
    uint8_t flags() const;
    const detail::NodeExt* ext() const;
    const ScanTree* tree_;
    NodeIndex id_;
};

// All fields of one node, for code that builds or compares trees wholesale
// (saved scans, tests). The arena itself stores nodes far more compactly.
struct NodeData {
    std::string name;
    uint64_t size = 0;
    uint64_t disk_size = 0;
    uint64_t file_count = 0;
    uint64_t dir_count = 0;
    std::optional<Timestamp> modified;
    bool is_dir = false;
    std::optional<uint64_t> parent;
    std::optional<std::vector<uint64_t>> children;
    NodeStatus status;
    std::optional<uint64_t> expected_children;
    uint64_t received_children = 0;
    std::string partial_error;  // folders whose listing stopped early
    std::optional<HardLink> hard_link;
    bool counted_elsewhere = false;  // with hard_link: another link carries the sizes
    bool operator==(const NodeData&) const = default;
};

// The scanned tree: a flat arena of nodes addressed by index, root at `root`.
//
// Storage is split so that the common node (a file) costs as little as possible:
// a fixed 24-byte record plus a flag byte, names in a shared pool, and the
// counters and children of folders in a side table. Everything lives in fixed
// size chunks, so growing the arena never copies it.
class ScanTree {
  public:
    ScanTree() = default;
    ScanTree(ScanTree&&) noexcept = default;
    ScanTree& operator=(ScanTree&&) noexcept = default;

    uint64_t root = 0;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool contains(uint64_t id) const { return id < count_; }
    // Named, and so are all of its folders up to the root: not removed.
    bool alive(uint64_t id) const;
    NodeRef get(uint64_t id) const { return NodeRef(*this, static_cast<NodeIndex>(id)); }
    NodeRef operator[](uint64_t id) const { return get(id); }

    void ensure_slot(uint64_t id);
    // Applies one message; returns the new entry for DirSkipped with an empty
    // path: the owner decides how to name it.
    std::optional<SkippedEntry> apply(const ScanMessage& msg);
    std::string relative_path(uint64_t id) const;
    std::string full_path(uint64_t id, const std::optional<std::string>& root_path) const;
    void remove_node(uint64_t id);
    // Undoes remove_node (the entry came back from the trash): the node takes
    // `name` again, rejoins its parent's children and its sizes and counts
    // return to every ancestor. False for a node that was not removed.
    bool restore_node(uint64_t id, std::string_view name);
    // Gives a node a new name (after a rename on disk).
    void set_name(uint64_t id, std::string_view name);

    // Raw file-system names. A name is UTF-8 text; one that was not valid
    // UTF-8 on disk was repaired with U+FFFD and no longer names the file, so
    // the tree keeps the bytes of such names (only of those, out of line).
    // Every file-system operation must use these instead of the text:
    //   raw_name(id)                  the bytes of the node's own name
    //   raw_relative_path(id)         like relative_path, in bytes
    //   raw_full_path(id, root_path)  like full_path: the path for the kernel
    // Each returns std::nullopt when the bytes are unknown: for a node whose
    // name came from UTF-8 text (a saved scan) and contains U+FFFD, which may
    // stand for any invalid bytes, and for a removed node. Callers refuse the
    // operation then instead of guessing. Nodes built by `apply` always know
    // their bytes; `set_raw_name` records them for a node built another way
    // (an importer that reads the bytes).
    std::optional<std::string> raw_name(uint64_t id) const;
    std::optional<std::string> raw_relative_path(uint64_t id) const;
    std::optional<std::string> raw_full_path(uint64_t id,
                                             const std::optional<std::string>& root_path) const;
    void set_raw_name(uint64_t id, std::string_view raw);

    // Wholesale access for readers and writers of saved trees.
    NodeData node_data(uint64_t id) const;
    // Appends a node as given; false when the arena is full.
    bool push_node(const NodeData& node);

    // Bytes held by the arena, for memory measurements.
    size_t memory_bytes() const;

    // Totals deferred while a tree is built folder by folder, depth first
    // (an import): a started folder stays open until its DirFinished, and
    // what arrives below it adds to the folders up to the first open one
    // only; a folder that finishes hands its totals on to its parent. Each
    // entry so costs a step or two instead of one per level above it, which
    // keeps a tree a hundred thousand levels deep linear to build. Call
    // `end_deferred_totals` when done: folders still open hand their totals
    // on, deepest first, and the tree is as if built without deferring.
    void begin_deferred_totals();
    void end_deferred_totals();

    // Hard links. By default a file with several links adds its sizes to the
    // folders once: the link with the smallest relative path (in byte order)
    // carries them, whatever order the links arrived in, so the same tree
    // always gives the same totals. With `count_links` every link counts.
    // The rule is set before the first message and recorded with the scan.
    void set_count_links(bool every_link) { count_links_ = every_link; }
    bool count_links() const { return count_links_; }
    // Nodes that are links of a file with more than one link.
    size_t hard_link_count() const { return links_.size(); }
    // Sizes in the folder `id` of files that also have links outside it
    // (disk size and length, each file once); zeros under `count_links`
    // do not apply: the links are shared all the same.
    struct SharedBytes {
        uint64_t size = 0;
        uint64_t disk_size = 0;
    };
    SharedBytes shared_outside(uint64_t id) const;
    // For readers of saved trees, whose totals already follow the rule:
    // records a link without moving any sizes.
    void note_hard_link(uint64_t id, const HardLink& link, bool counted_elsewhere);
    // Marks a folder as read only in part (saved trees, imports).
    void set_partial_error(uint64_t id, std::string_view why);
    // The nodes with a hard link record, and the folders read in part, in
    // index order (for writers of saved trees).
    std::vector<NodeIndex> hard_link_nodes() const;
    std::vector<NodeIndex> partial_nodes() const;
    // What could not be read and is still in the tree: entries that failed
    // (a folder that could not be listed, a file that could not be examined)
    // and folders read in part, in index order.
    std::vector<NodeIndex> unreadable_nodes() const;

  private:
    friend class NodeRef;
    detail::NodeExt& ext_mut(NodeIndex id);
    // Turns a node into a plain one without a side record.
    void drop_ext(NodeIndex id);
    // The named nodes from the root down to `id` (removed and placeholder
    // nodes end the walk), for the text and the raw paths alike.
    std::vector<NodeIndex> named_chain(uint64_t id) const;
    // Stores a file's values, in the compact record when they fit.
    void set_file_values(NodeIndex id, uint64_t size, uint64_t disk_size,
                         std::optional<Timestamp> modified);
    void set_status(NodeIndex id, StatusKind kind, std::string_view message = {});
    // Records a node's name as read from disk (empty: the text is the name).
    void note_raw_name(NodeIndex id, std::string_view raw);
    void attach(NodeIndex node, NodeIndex parent);
    static void fit_children(detail::NodeExt& e);
    void make_dir(NodeIndex id, std::string_view name, StatusKind status);
    template <typename F>
    void for_ancestors(NodeIndex start, F&& update);

    // Records a link and decides which link of its file carries the sizes,
    // moving them between folders when a smaller path arrives.
    void add_hard_link(NodeIndex id, const HardLink& link);
    void add_to_ancestors(NodeIndex parent, uint64_t size, uint64_t disk_size);
    void sub_from_ancestors(NodeIndex parent, uint64_t size, uint64_t disk_size);
    bool path_less(NodeIndex a, NodeIndex b) const;
    // Links removed with a part of the tree, kept so that a return of that
    // part knows it held links.
    bool removed_links_inside(NodeIndex id) const;
    // After a removal: links inside the removed part leave their groups, and
    // a file whose carrying link went is carried by the next one.
    void settle_links_after_removal();
    // A received entry that stays out of the children (EntryGone).
    void count_received(NodeIndex parent);

    static constexpr unsigned kChunkBits = 15;
    detail::Chunked<detail::NodeRec, kChunkBits> recs_;
    detail::Chunked<uint8_t, kChunkBits> flags_;
    std::vector<std::unique_ptr<detail::NodeExt[]>> ext_chunks_;
    size_t ext_count_ = 0;
    detail::NamePool names_;
    std::unordered_map<NodeIndex, std::string> failures_;
    std::unordered_map<NodeIndex, std::string> raw_names_;  // names that are not UTF-8
    std::unordered_map<NodeIndex, std::string> partial_;    // folders read in part
    // Hard links, kept aside: a tree without them pays nothing per node.
    struct LinkGroupKey {
        uint64_t dev, ino;
        bool operator==(const LinkGroupKey&) const = default;
    };
    struct LinkGroupHash {
        size_t operator()(const LinkGroupKey& k) const {
            return std::hash<uint64_t>()(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
        }
    };
    struct LinkGroup {
        std::vector<NodeIndex> members;
        NodeIndex carrier = NO_NODE;
    };
    std::unordered_map<NodeIndex, HardLink> links_;
    std::unordered_map<NodeIndex, HardLink> removed_links_;  // links of removed parts
    std::unordered_map<LinkGroupKey, LinkGroup, LinkGroupHash> link_groups_;
    bool count_links_ = false;
    size_t count_ = 0;
    // Deferred totals: whether on, the open folders (a path from the root
    // when built depth first) and, by node, whether each is open.
    void close_deferred(NodeIndex id);
    bool is_open(NodeIndex id) const { return id < open_bits_.size() && open_bits_[id]; }
    bool deferred_ = false;
    std::vector<NodeIndex> open_stack_;
    std::vector<bool> open_bits_;
};

inline const detail::NodeRec& NodeRef::rec() const {
    return tree_->recs_[id_];
}
inline uint8_t NodeRef::flags() const {
    return tree_->flags_[id_];
}
inline const detail::NodeExt* NodeRef::ext() const {
    if (!(flags() & detail::kHasExt)) return nullptr;
    const auto e = static_cast<uint32_t>(rec().aux);
    return &tree_->ext_chunks_[e >> 12][e & 4095];
}
inline std::string_view NodeRef::name() const {
    return tree_->names_.get(rec().name);
}
inline uint64_t NodeRef::size() const {
    if (const auto* e = ext()) return e->size;
    return rec().size;
}
inline uint64_t NodeRef::disk_size() const {
    if (const auto* e = ext()) return e->disk_size;
    return uint64_t{rec().blocks} * 512;
}
inline uint64_t NodeRef::file_count() const {
    if (const auto* e = ext()) return e->file_count;
    return (flags() & detail::kFileCountOne) ? 1 : 0;
}
inline uint64_t NodeRef::dir_count() const {
    const auto* e = ext();
    return e ? e->dir_count : 0;
}
inline std::optional<Timestamp> NodeRef::modified() const {
    const uint8_t f = flags();
    if (!(f & detail::kHasModified)) return std::nullopt;
    if (const auto* e = ext()) return Timestamp{e->mtime_secs, rec().mtime_nanos};
    return Timestamp{int64_t{rec().aux}, rec().mtime_nanos};
}
inline bool NodeRef::is_dir() const {
    return flags() & detail::kIsDir;
}
inline std::optional<uint64_t> NodeRef::parent() const {
    const NodeIndex p = rec().parent;
    if (p == NO_NODE) return std::nullopt;
    return p;
}
inline bool NodeRef::has_children() const {
    return (flags() & (detail::kHasChildren | detail::kHasExt)) ==
           (detail::kHasChildren | detail::kHasExt);
}
inline std::span<const NodeIndex> NodeRef::children() const {
    const auto* e = ext();
    if (!e) return {};
    return std::span<const NodeIndex>(e->children.begin(), e->children.size());
}
inline StatusKind NodeRef::status_kind() const {
    return static_cast<StatusKind>((flags() & detail::kStatusMask) >> detail::kStatusShift);
}
inline std::optional<uint64_t> NodeRef::expected_children() const {
    const auto* e = ext();
    if (!e || e->expected_children == detail::NodeExt::kNoExpected) return std::nullopt;
    return e->expected_children;
}
inline uint64_t NodeRef::received_children() const {
    const auto* e = ext();
    return e ? e->received_children : 0;
}

}  // namespace vellora
