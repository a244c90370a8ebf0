/*
 * Holds a scanned folder tree in an arena indexed by node id: a compact record and a flags byte
 * per node, with totals, child lists and oversized values moved on demand into chunked side
 * records, and names kept in a chunked pool. Scanner messages go through apply, which creates
 * slots, attaches nodes to known parents and adds sizes and counts to every ancestor; with
 * deferred totals an open folder collects its own and hands them up when it finishes. Removal and
 * restore subtract and re-add a node's totals along its ancestor chain, paths are rebuilt from
 * chains of names, and node_data and push_node copy nodes out and in.
 */
#include "tree/scan_tree.h"

#include "tree/paths.h"
#include "tree/quantities.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vellora {

namespace {

// The side record's 32-bit counts.
uint32_t clamp32(uint64_t v) {
    // Counts at or above UINT32_MAX all read as UINT32_MAX in the side record.
    return v >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
}
uint32_t sat_inc(uint32_t v) {
    return v == UINT32_MAX ? v : v + 1;
}
// Stops at zero; d may be a 64-bit total larger than the 32-bit count.
uint32_t subtract_saturating(uint32_t v, uint64_t d) {
    return d > v ? 0 : static_cast<uint32_t>(v - d);
}

// Side records come in chunks of 2^12; record e is slot e & 4095 of chunk e >> 12, so record 5000
// is slot 904 of chunk 1.
constexpr unsigned kExtBits = 12;

}  // namespace

const char* drive_type_text(DriveType t) {
    return t == DriveType::HDD ? "HDD" : "SSD";
}

// English text for the scanner's own reasons; kinds not handled in this switch give an empty
// string.
std::string SkipReason::text() const {
    switch (kind) {
        case Kind::DifferentFilesystem:
            return "Different filesystem";
        case Kind::AlreadyVisited:
            return "Already visited (bind mount)";
        case Kind::NetworkShare:
            return "Network share (" + detail + ")";
        case Kind::VirtualFilesystem:
            return "Virtual filesystem (" + detail + ")";
        case Kind::PermissionDenied:
            return "Permission denied";
        case Kind::Snapshot:
            return "Read-only snapshot";
    }
    return {};
}

// ---- messages ------------------------------------------------------------

ScanMessage ScanMessage::dir_started(uint64_t scan, uint64_t id, uint64_t parent,
                                     std::string name) {
    ScanMessage m;
    m.scan_id = scan;
    m.kind = MessageKind::DirStarted;
    m.id = id;
    m.parent = parent;
    m.name = std::move(name);
    return m;
}

// The finished folder's entry count is carried in the parent field.
ScanMessage ScanMessage::dir_finished(uint64_t scan, uint64_t id, uint64_t count) {
    ScanMessage m;
    m.scan_id = scan;
    m.kind = MessageKind::DirFinished;
    m.id = id;
    m.parent = count;
    return m;
}

ScanMessage ScanMessage::dir_skipped(uint64_t scan, uint64_t id, uint64_t parent, std::string name,
                                     SkipReason reason) {
    ScanMessage m;
    m.scan_id = scan;
    m.kind = MessageKind::DirSkipped;
    m.id = id;
    m.parent = parent;
    m.name = std::move(name);
    m.skip_kind = reason.kind;
    m.text = std::move(reason.detail);
    return m;
}

ScanMessage ScanMessage::file_scanned(uint64_t scan, uint64_t id, uint64_t parent, uint64_t size,
                                      uint64_t disk_size, std::optional<Timestamp> modified,
                                      std::string name) {
    ScanMessage m;
    m.set_file_scanned(scan, id, parent, size, disk_size, modified, std::move(name));
    return m;
}

// Fields this does not set keep whatever they held, so mtime_secs and mtime_nanos mean something
// only when has_modified is set.
void ScanMessage::set_file_scanned(uint64_t scan, uint64_t id_, uint64_t parent_, uint64_t size_,
                                   uint64_t disk_size_, std::optional<Timestamp> modified,
                                   std::string name_) {
    scan_id = scan;
    kind = MessageKind::FileScanned;
    id = id_;
    parent = parent_;
    size = size_;
    disk_size = disk_size_;
    has_modified = modified.has_value();
    if (modified) {
        mtime_secs = modified->secs;
        mtime_nanos = modified->nanos;
    }
    name = std::move(name_);
}

ScanMessage ScanMessage::entry_failed(uint64_t scan, uint64_t id, uint64_t parent, std::string name,
                                      std::string message) {
    ScanMessage m;
    m.scan_id = scan;
    m.kind = MessageKind::EntryFailed;
    m.id = id;
    m.parent = parent;
    m.name = std::move(name);
    m.text = std::move(message);
    return m;
}

ScanMessage ScanMessage::scan_finished(uint64_t scan) {
    ScanMessage m;
    m.scan_id = scan;
    m.kind = MessageKind::ScanFinished;
    return m;
}

ScanMessage ScanMessage::entry_gone(uint64_t scan, uint64_t id, uint64_t parent) {
    ScanMessage m;
    m.scan_id = scan;
    m.kind = MessageKind::EntryGone;
    m.id = id;
    m.parent = parent;
    return m;
}

// ---- children ------------------------------------------------------------

namespace detail {

void ChildList::push_back(NodeIndex v) {
    if (size_ == cap_) {
        if (cap_ == UINT32_MAX) return;  // more entries than a tree can hold
        reserve_exact(cap_ < 4 ? 4 : std::min<size_t>(size_t{cap_} * 2, UINT32_MAX));
    }
    data_[size_++] = v;
}

// Reallocates to exactly n slots, never fewer than the current size nor more than UINT32_MAX,
// copying the entries; asking for the current capacity does nothing.
void ChildList::reserve_exact(size_t n) {
    n = std::min<size_t>(std::max<size_t>(n, size_), UINT32_MAX);
    if (n == cap_) return;
    auto fresh = std::make_unique_for_overwrite<NodeIndex[]>(n);
    if (size_ != 0) std::memcpy(fresh.get(), data_.get(), size_ * sizeof(NodeIndex));
    data_ = std::move(fresh);
    cap_ = static_cast<uint32_t>(n);
}

// Removes every occurrence of v, keeping the others in order; capacity is unchanged.
void ChildList::erase_value(NodeIndex v) {
    NodeIndex* first = data_.get();
    size_ = static_cast<uint32_t>(std::remove(first, first + size_, v) - first);
}

}  // namespace detail

// ---- name pool -------------------------------------------------------------

namespace detail {

// Stores a name as a length prefix of 7 bits per byte, the high bit meaning more follows, then the
// bytes. Example: 300 bytes gives prefix 0xAC 0x02 and takes 302 bytes. The returned offset is the
// reference, and the empty name is always 0. Names needing more than three prefix bytes, longer
// than a chunk, or arriving when offsets would near 2^31 go to a separate list instead, referenced
// by index with the top bit set, which pooled offsets never use.
uint32_t NamePool::add(std::string_view name) {
    if (name.empty()) return 0;
    const size_t size = name.size();
    size_t plen = 1;
    for (size_t n = size >> 7; n; n >>= 7) ++plen;
    const size_t need = plen + size;
    if (plen > 3 || need > kChunk || used_ + need + kChunk > (size_t{1} << 31)) {
        big_.emplace_back(name);
        return static_cast<uint32_t>(big_.size() - 1) | 0x80000000u;
    }
    if (chunks_.empty()) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
        chunks_[0][0] = 0;  // offset 0 holds the empty name
        used_ = 1;
    }
    // Jumping used_ to the next chunk's start leaves the rest of the current chunk unused.
    if (used_ + need > chunks_.size() * kChunk) {
        used_ = chunks_.size() * kChunk;  // names never straddle two chunks
        // Uninitialised: the pages of the chunk's tail stay untouched until used.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
    }
    const size_t offset = used_;
    char* dst = chunks_[offset / kChunk].get() + offset % kChunk;
    size_t n = size;
    for (size_t i = 0; i < plen; ++i, n >>= 7)
        *dst++ = static_cast<char>((n & 0x7F) | (i + 1 < plen ? 0x80 : 0));
    std::memcpy(dst, name.data(), size);
    used_ += need;
    return static_cast<uint32_t>(offset);
}

// Decodes the prefix written by add; references with the top bit set index the separate list of
// long names.
std::string_view NamePool::get(uint32_t ref) const {
    if (ref == 0) return {};
    if (ref & 0x80000000u) return big_[ref & 0x7FFFFFFFu];
    const char* p = chunks_[ref / kChunk].get() + ref % kChunk;
    size_t len = 0;
    unsigned shift = 0;
    for (;;) {
        const uint8_t b = static_cast<uint8_t>(*p++);
        len |= size_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) break;
        shift += 7;
    }
    return {p, len};
}

// Counts every pool chunk whole, used or not, plus each long name's capacity and string object.
size_t NamePool::memory_bytes() const {
    size_t n = chunks_.size() * kChunk;
    for (const auto& s : big_) n += s.capacity() + sizeof(s);
    return n;
}

}  // namespace detail

// ---- tree ------------------------------------------------------------------

NodeStatus NodeRef::status() const {
    NodeStatus s;
    s.kind = status_kind();
    if (s.kind == StatusKind::Failed) s.message = std::string(failure_message());
    return s;
}

std::string_view NodeRef::failure_message() const {
    if (status_kind() != StatusKind::Failed) return {};
    const auto it = tree_->failures_.find(id_);
    return it == tree_->failures_.end() ? std::string_view{} : std::string_view(it->second);
}

// Creates every slot from count_ up to id as an empty, pending record: with count_ 5, id 9 adds
// slots 5 to 9 and makes count_ 10. Ids already present, or at MAX_NODES and beyond, are left
// alone.
void ScanTree::ensure_slot(uint64_t id) {
    if (id < count_ || id >= MAX_NODES) return;
    const size_t n = static_cast<size_t>(id) + 1;
    recs_.grow_to(n);
    flags_.grow_to(n);
    for (size_t i = count_; i < n; ++i) {
        recs_[i] = detail::kEmptyRec;
        flags_[i] = static_cast<uint8_t>(StatusKind::Pending) << detail::kStatusShift;
    }
    count_ = n;
}

namespace {

// Values fit the compact record when size fits 32 bits, disk size is a whole number of 512-byte
// blocks whose count fits 32 bits, and the time is absent or has non-negative seconds that fit 32
// bits; a disk size of 4097 bytes or negative seconds needs a side record.
bool fits_compact(uint64_t size, uint64_t disk_size, std::optional<Timestamp> t) {
    return size <= UINT32_MAX && disk_size % 512 == 0 && disk_size / 512 <= UINT32_MAX &&
           (!t || (t->secs >= 0 && t->secs <= int64_t{UINT32_MAX}));
}

}  // namespace

// On first use, moves the compact values into a new side record (size, blocks × 512 as disk size,
// seconds if the node has a time, a file count of 1 if flagged), zeroes them in the compact record
// and keeps the side record's index in aux. The child-list flag is cleared, so a node keeps
// children only once make_dir or push_node sets it. Chunks never move when ext_chunks_ grows, so
// references returned earlier stay valid.
detail::NodeExt& ScanTree::ext_mut(NodeIndex id) {
    auto& r = recs_[id];
    uint8_t& f = flags_[id];
    if (!(f & detail::kHasExt)) {
        const size_t e = ext_count_++;
        if ((e >> kExtBits) >= ext_chunks_.size())
            ext_chunks_.push_back(std::make_unique<detail::NodeExt[]>(size_t{1} << kExtBits));
        auto& x = ext_chunks_[e >> kExtBits][e & ((1u << kExtBits) - 1)];
        x = detail::NodeExt{};
        x.size = r.size;
        x.disk_size = uint64_t{r.blocks} * 512;
        x.mtime_secs = (f & detail::kHasModified) ? int64_t{r.aux} : 0;
        x.file_count = (f & detail::kFileCountOne) ? 1 : 0;
        f &= static_cast<uint8_t>(~detail::kHasChildren);
        r.size = r.blocks = 0;
        r.aux = static_cast<uint32_t>(e);
        f |= detail::kHasExt;
    }
    const uint32_t e = r.aux;
    return ext_chunks_[e >> kExtBits][e & ((1u << kExtBits) - 1)];
}

// Turns the node back into a compact record with aux 0 and no time, side-record or child-list
// flag; its compact size fields still hold the zeros ext_mut left until they are written again.
void ScanTree::drop_ext(NodeIndex id) {
    uint8_t& f = flags_[id];
    if (!(f & detail::kHasExt)) return;
    // The abandoned side record stays allocated; replacing a folder by a
    // file only happens with inconsistent input.
    auto& r = recs_[id];
    r = detail::NodeRec{r.size, r.blocks, 0, r.mtime_nanos, r.parent, r.name};
    f &= static_cast<uint8_t>(~(detail::kHasExt | detail::kHasModified | detail::kHasChildren));
}

// Once a node has a side record its values always go there, even if they would now fit the compact
// one.
void ScanTree::set_file_values(NodeIndex id, uint64_t size, uint64_t disk_size,
                               std::optional<Timestamp> t) {
    auto& r = recs_[id];
    uint8_t& f = flags_[id];
    f = static_cast<uint8_t>(t ? (f | detail::kHasModified) : (f & ~detail::kHasModified));
    r.mtime_nanos = t ? t->nanos : 0;
    if (!(f & detail::kHasExt) && fits_compact(size, disk_size, t)) {
        r.size = static_cast<uint32_t>(size);
        r.blocks = static_cast<uint32_t>(disk_size / 512);
        r.aux = t ? static_cast<uint32_t>(t->secs) : 0;
        return;
    }
    auto& e = ext_mut(id);
    e.size = size;
    e.disk_size = disk_size;
    e.mtime_secs = t ? t->secs : 0;
}

// A failure message lives in failures_ only while the node is Failed: leaving Failed erases it and
// failing again replaces it.
void ScanTree::set_status(NodeIndex id, StatusKind kind, std::string_view message) {
    uint8_t& f = flags_[id];
    const auto old = static_cast<StatusKind>((f & detail::kStatusMask) >> detail::kStatusShift);
    if (old == StatusKind::Failed) failures_.erase(id);
    f = static_cast<uint8_t>((f & ~detail::kStatusMask) |
                             (static_cast<uint8_t>(kind) << detail::kStatusShift));
    if (kind == StatusKind::Failed) failures_[id] = std::string(message);
}

// Updates start itself first, then each ancestor. In deferred mode the walk stops after the first
// open folder it updates, which passes everything on when close_deferred runs for it.
template <typename F>
void ScanTree::for_ancestors(NodeIndex start, F&& update) {
    // Bounded by the arena length, so a damaged parent chain cannot loop forever.
    NodeIndex p = start;
    for (size_t steps = 0; steps < count_; ++steps) {
        update(p);
        // An open folder hands what it holds on when it finishes.
        if (deferred_ && is_open(p)) return;
        const NodeIndex next = recs_[p].parent;
        if (next == NO_NODE || next >= count_) return;
        p = next;
    }
}

void ScanTree::add_to_ancestors(NodeIndex parent, uint64_t size, uint64_t disk_size) {
    if (parent >= count_) return;
    for_ancestors(parent, [&](NodeIndex a) {
        auto& e = ext_mut(a);
        e.size = add_saturating(e.size, size);
        e.disk_size = add_saturating(e.disk_size, disk_size);
    });
}

void ScanTree::sub_from_ancestors(NodeIndex parent, uint64_t size, uint64_t disk_size) {
    if (parent >= count_) return;
    for_ancestors(parent, [&](NodeIndex a) {
        auto& e = ext_mut(a);
        e.size = subtract_saturating(e.size, size);
        e.disk_size = subtract_saturating(e.disk_size, disk_size);
    });
}

namespace {

// Beyond this many children a folder's list grows as usual: a count this
// large is more likely wrong than a folder.
constexpr uint64_t kMaxExactChildren = uint64_t{1} << 24;

}  // namespace

// Once a folder's entry count is known, its list of children gets exactly
// that room: growth by doubling leaves a quarter of the list unused on
// average, which across a million nodes is megabytes.
void ScanTree::fit_children(detail::NodeExt& e) {
    if (e.expected_children > kMaxExactChildren) return;  // includes "not yet known"
    e.children.reserve_exact(std::max<size_t>(e.children.size(), e.expected_children));
}

// The child joins the parent's list only when the parent keeps one; the received count grows
// either way.
void ScanTree::attach(NodeIndex node, NodeIndex parent) {
    auto& pe = ext_mut(parent);
    if (flags_[parent] & detail::kHasChildren) pe.children.push_back(node);
    count_received(parent);
}

// Completion waits for DirFinished to set an expected count: with 3 expected and 2 received the
// status stays as it is, and the third arrival marks the folder Complete.
void ScanTree::count_received(NodeIndex parent) {
    auto& pe = ext_mut(parent);
    pe.received_children = sat_inc(pe.received_children);
    if (pe.expected_children != detail::NodeExt::kNoExpected &&
        pe.received_children >= pe.expected_children)
        set_status(parent, StatusKind::Complete);
}

// Resets the slot to a folder with no parent, no time and a fresh side record whose dir count of 1
// is the folder itself. Status is set before the flags are rewritten because the rewrite keeps
// only the status and side-record bits; ext_mut runs before the reset so old compact values are
// moved and then wiped.
void ScanTree::make_dir(NodeIndex id, std::string_view name, StatusKind status) {
    auto& r = recs_[id];
    r.parent = NO_NODE;
    r.name = names_.add(name);
    r.mtime_nanos = 0;
    set_status(id, status);
    flags_[id] = static_cast<uint8_t>((flags_[id] & (detail::kStatusMask | detail::kHasExt)) |
                                      detail::kIsDir);
    auto& e = ext_mut(id);
    e = detail::NodeExt{};
    e.dir_count = 1;
    flags_[id] |= detail::kHasChildren;
}

// Applies one scanner message and returns a SkippedEntry only for a skipped folder. Ids at or
// beyond MAX_NODES are dropped for every kind that creates slots.
std::optional<SkippedEntry> ScanTree::apply(const ScanMessage& m) {
    switch (m.kind) {
        case MessageKind::DirStarted:
        case MessageKind::DirSkipped: {
            if (m.id >= MAX_NODES) return std::nullopt;
            ensure_slot(m.id);
            const auto id = static_cast<NodeIndex>(m.id);
            const bool skipped = m.kind == MessageKind::DirSkipped;
            make_dir(id, m.name, skipped ? StatusKind::Complete : StatusKind::Pending);
            note_raw_name(id, m.raw_name);
            // The open-folder bits grow with half their current size as headroom, so a run of
            // rising ids does not resize each time.
            if (deferred_ && !skipped && !is_open(id)) {
                if (open_bits_.size() <= id) open_bits_.resize(id + 1 + open_bits_.size() / 2);
                open_bits_[id] = true;
                open_stack_.push_back(id);
            }
            // A skipped folder keeps the parent it was given even when that
            // index is not in the arena; a started one only a known parent.
            if (skipped && m.parent < MAX_NODES && m.parent != m.id)
                recs_[id].parent = static_cast<NodeIndex>(m.parent);
            // A folder attaches only to a parent already in the arena; a started folder whose
            // parent has not arrived stays a root. Every ancestor's dir count grows by one.
            if (m.parent < count_ && m.parent != m.id) {
                const auto p = static_cast<NodeIndex>(m.parent);
                recs_[id].parent = p;
                attach(id, p);
                for_ancestors(p, [&](NodeIndex a) {
                    auto& e = ext_mut(a);
                    e.dir_count = sat_inc(e.dir_count);
                });
            }
            if (!skipped) return std::nullopt;
            return SkippedEntry{{}, m.name, SkipReason{m.skip_kind, m.text}, std::nullopt};
        }
        case MessageKind::DirFinished: {
            if (m.id >= count_) return std::nullopt;
            const auto id = static_cast<NodeIndex>(m.id);
            auto& e = ext_mut(id);
            // The largest count stands for "at least this many"; it never
            // means "unknown".
            e.expected_children = std::min<uint64_t>(m.count(), detail::NodeExt::kNoExpected - 1);
            // All entries may already be in; a folder finished with a count of 0 is Complete at
            // once.
            if (e.received_children >= e.expected_children) set_status(id, StatusKind::Complete);
            if (flags_[id] & detail::kHasChildren) fit_children(e);
            // A non-empty text records why the folder was read only in part.
            if (!m.text.empty()) partial_[id] = m.text;
            // In deferred mode, this is where the folder's totals reach its ancestors.
            if (deferred_ && is_open(id)) close_deferred(id);
            return std::nullopt;
        }
        case MessageKind::FileScanned: {
            if (m.id >= MAX_NODES) return std::nullopt;
            ensure_slot(m.id);
            const auto id = static_cast<NodeIndex>(m.id);
            auto& r = recs_[id];
            drop_ext(id);  // a replaced folder record is simply abandoned
            r.name = names_.add(m.name);
            // Unlike a started folder, a file keeps a parent index not yet in the arena, but it is
            // attached only when that parent exists.
            r.parent = m.parent < MAX_NODES && m.parent != m.id ? static_cast<NodeIndex>(m.parent)
                                                                : NO_NODE;
            set_status(id, StatusKind::Complete);
            flags_[id] = static_cast<uint8_t>((flags_[id] & detail::kStatusMask) |
                                              detail::kFileCountOne);
            set_file_values(id, m.size, m.disk_size, m.modified());
            note_raw_name(id, m.raw_name);
            if (r.parent < count_) {
                attach(id, r.parent);
                // A file with more than one link adds only its file count here; its bytes go
                // through add_hard_link, which reads the values set above and so must come after
                // set_file_values.
                const bool linked = m.nlink > 1;
                for_ancestors(r.parent, [&](NodeIndex a) {
                    auto& e = ext_mut(a);
                    if (!linked) {
                        e.size = add_saturating(e.size, m.size);
                        e.disk_size = add_saturating(e.disk_size, m.disk_size);
                    }
                    e.file_count = sat_inc(e.file_count);
                });
                if (linked) add_hard_link(id, HardLink{m.dev, m.ino, m.nlink});
            }
            return std::nullopt;
        }
        case MessageKind::EntryFailed: {
            if (m.id >= MAX_NODES) return std::nullopt;
            // A placeholder is made only for an unused slot with a known parent and a non-empty
            // name; an existing node keeps its contents and just becomes Failed.
            const bool fresh = m.id >= count_ || recs_[m.id].name == 0;
            if (fresh && m.parent != m.id && m.parent < count_ && !m.name.empty()) {
                // An entry that was listed but could not be examined: it
                // stays in its folder, with the error, instead of vanishing.
                ensure_slot(m.id);
                const auto id = static_cast<NodeIndex>(m.id);
                drop_ext(id);
                auto& r = recs_[id];
                r = detail::kEmptyRec;
                r.name = names_.add(m.name);
                r.parent = static_cast<NodeIndex>(m.parent);
                flags_[id] = 0;
                note_raw_name(id, m.raw_name);
                attach(id, r.parent);
            }
            if (m.id < count_) set_status(static_cast<NodeIndex>(m.id), StatusKind::Failed, m.text);
            return std::nullopt;
        }
        // An entry that vanished before it was examined still counts toward its folder's expected
        // children, so the folder can complete; a slot already holding a named node is not counted
        // again.
        case MessageKind::EntryGone:
            if (m.id >= MAX_NODES) return std::nullopt;
            ensure_slot(m.id);
            if (m.parent < count_ && m.parent != m.id && recs_[m.id].name == 0)
                count_received(static_cast<NodeIndex>(m.parent));
            return std::nullopt;
        case MessageKind::ScanFinished:
            return std::nullopt;
    }
    return std::nullopt;
}

// Ids from the top of the named chain down to id. The walk stops at the first node without a name,
// so a removed node gives an empty chain and a removed ancestor cuts the chain below it.
std::vector<NodeIndex> ScanTree::named_chain(uint64_t id) const {
    std::vector<NodeIndex> chain;
    uint64_t cur = id;
    for (size_t steps = 0; steps < count_ && cur < count_; ++steps) {
        if (names_.get(recs_[cur].name).empty()) break;
        chain.push_back(static_cast<NodeIndex>(cur));
        const NodeIndex p = recs_[cur].parent;
        if (p == NO_NODE) break;
        cur = p;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Starts with the scanned folder's own name: root 'r', then 'a', then 'b' gives 'r/a/b'.
std::string ScanTree::relative_path(uint64_t id) const {
    std::string out;
    for (const NodeIndex n : named_chain(id)) push_path(out, names_.get(recs_[n].name));
    return out;
}

namespace {

// A path relative to the scanned folder's name, placed in the folder that
// holds the scanned folder.
std::string under_root_parent(std::string rel, const std::optional<std::string>& root_path) {
    if (!root_path || !last_component(*root_path)) return rel;
    const auto parent = parent_dir(*root_path);
    if (!parent) return rel;
    std::string out(*parent);
    push_path(out, rel);
    return out;
}

}  // namespace

std::string ScanTree::full_path(uint64_t id, const std::optional<std::string>& root_path) const {
    return under_root_parent(relative_path(id), root_path);
}

void ScanTree::begin_deferred_totals() {
    deferred_ = true;
}

// Takes the folder off the open set, then hands its totals to its ancestors from the parent up to
// the next open one. Example: a folder holding three 10-byte files has size 30, file count 3, dir
// count 1; its parent gains 30 bytes, 3 files and 0 folders, since the folder counted itself in
// the parent when it started.
void ScanTree::close_deferred(NodeIndex id) {
    open_bits_[id] = false;
    // Depth first, the folder that finishes is the last one opened; any
    // other order is only slower to find.
    if (!open_stack_.empty() && open_stack_.back() == id) {
        open_stack_.pop_back();
    } else if (const auto it = std::find(open_stack_.rbegin(), open_stack_.rend(), id);
               it != open_stack_.rend()) {
        open_stack_.erase(std::next(it).base());
    }
    const NodeIndex p = recs_[id].parent;
    // Nothing moves for a root, an out-of-range parent, or a node without a side record.
    if (p == NO_NODE || p >= count_ || !(flags_[id] & detail::kHasExt)) return;
    const detail::NodeExt& e = ext_mut(id);
    // The folder itself was counted in its parent when it started.
    const uint64_t size = e.size, disk = e.disk_size, files = e.file_count,
                   dirs = e.dir_count > 0 ? e.dir_count - 1 : 0;
    for_ancestors(p, [&](NodeIndex a) {
        auto& pe = ext_mut(a);
        pe.size = add_saturating(pe.size, size);
        pe.disk_size = add_saturating(pe.disk_size, disk);
        // Counts are summed in 64 bits and clamped, so a large total stops at UINT32_MAX.
        pe.file_count = static_cast<uint32_t>(std::min<uint64_t>(pe.file_count + files, UINT32_MAX));
        pe.dir_count = static_cast<uint32_t>(std::min<uint64_t>(pe.dir_count + dirs, UINT32_MAX));
    });
}

// Closes the remaining folders innermost first, so each passes its totals to its parent before
// that parent passes on the sum.
void ScanTree::end_deferred_totals() {
    while (!open_stack_.empty()) close_deferred(open_stack_.back());
    deferred_ = false;
    open_bits_ = {};
    open_stack_ = {};
}

// Takes a node out by clearing its name: its data and children stay in the arena, its totals leave
// every ancestor and it leaves its parent's child list. A node already without a name is left
// alone; descendants count as removed through alive().
void ScanTree::remove_node(uint64_t id) {
    if (id >= count_) return;
    const auto nid = static_cast<NodeIndex>(id);
    auto& r = recs_[nid];
    if (r.name == 0 || names_.get(r.name).empty()) return;
    const NodeRef n = get(nid);
    // A link whose sizes another link carries took nothing from its folders.
    const bool uncounted = n.counted_elsewhere();
    const uint64_t size = uncounted ? 0 : n.size(), disk = uncounted ? 0 : n.disk_size(),
                   files = n.file_count(), dirs = n.dir_count();
    const NodeIndex p = r.parent;
    if (p != NO_NODE && p < count_) {
        if (flags_[p] & detail::kHasExt) ext_mut(p).children.erase_value(nid);
        for_ancestors(p, [&](NodeIndex a) {
            auto& e = ext_mut(a);
            e.size = subtract_saturating(e.size, size);
            e.disk_size = subtract_saturating(e.disk_size, disk);
            e.file_count = subtract_saturating(e.file_count, files);
            e.dir_count = subtract_saturating(e.dir_count, dirs);
        });
    }
    r.name = 0;
    // Runs after the name is cleared so alive() already sees the node as gone.
    if (!links_.empty()) settle_links_after_removal();
}

// Gives a removed node a name again and adds its stored totals back to its ancestors; fails for an
// index outside the arena, an empty name, or a node that still has a name.
bool ScanTree::restore_node(uint64_t id, std::string_view name) {
    if (id >= count_ || name.empty()) return false;
    // Removing a hard link may have handed its bytes to another link of its
    // group; which one carries them after a return is the scanner's call, so
    // a part that held links is not mended in place (the caller scans again).
    if (removed_links_inside(static_cast<NodeIndex>(id))) return false;
    const auto nid = static_cast<NodeIndex>(id);
    auto& r = recs_[nid];
    if (r.name != 0) return false;
    r.name = names_.add(name);
    const NodeRef n = get(nid);
    const uint64_t size = n.size(), disk = n.disk_size(), files = n.file_count(),
                   dirs = n.dir_count();
    const NodeIndex p = r.parent;
    if (p != NO_NODE && p < count_) {
        // Re-listed only when the parent keeps a child list; the node goes to the end, not back to
        // its earlier place.
        if ((flags_[p] & detail::kHasChildren) && (flags_[p] & detail::kHasExt)) {
            ext_mut(p).children.push_back(nid);
        }
        for_ancestors(p, [&](NodeIndex a) {
            auto& e = ext_mut(a);
            e.size = add_saturating(e.size, size);
            e.disk_size = add_saturating(e.disk_size, disk);
            e.file_count = clamp32(uint64_t{e.file_count} + files);
            e.dir_count = clamp32(uint64_t{e.dir_count} + dirs);
        });
    }
    return true;
}

// A new name has no known raw bytes, so any stored raw name is dropped and the raw-unknown mark
// cleared.
void ScanTree::set_name(uint64_t id, std::string_view name) {
    if (id >= count_) return;
    recs_[id].name = names_.add(name);
    note_raw_name(static_cast<NodeIndex>(id), {});
}

// Raw bytes are stored only when they differ from the display name; otherwise raw_name falls back
// to the display name.
void ScanTree::note_raw_name(NodeIndex id, std::string_view raw) {
    flags_[id] &= static_cast<uint8_t>(~detail::kRawUnknown);
    if (!raw.empty() && raw != names_.get(recs_[id].name)) {
        raw_names_[id] = std::string(raw);
    } else if (!raw_names_.empty()) {
        raw_names_.erase(id);
    }
}

void ScanTree::set_raw_name(uint64_t id, std::string_view raw) {
    if (id >= count_) return;
    note_raw_name(static_cast<NodeIndex>(id), raw);
}

// Absent for an unnamed node or one whose raw bytes are marked unknown; otherwise the stored raw
// bytes, or the display name when none differ.
std::optional<std::string> ScanTree::raw_name(uint64_t id) const {
    if (id >= count_) return std::nullopt;
    const std::string_view name = names_.get(recs_[id].name);
    if (name.empty() || (flags_[id] & detail::kRawUnknown)) return std::nullopt;
    if (!raw_names_.empty()) {
        const auto it = raw_names_.find(static_cast<NodeIndex>(id));
        if (it != raw_names_.end()) return it->second;
    }
    return std::string(name);
}

std::optional<std::string> ScanTree::raw_relative_path(uint64_t id) const {
    const std::vector<NodeIndex> chain = named_chain(id);
    if (chain.empty()) return std::nullopt;
    std::string out;
    for (const NodeIndex n : chain) {
        const auto raw = raw_name(n);
        if (!raw) return std::nullopt;
        push_path(out, *raw);
    }
    return out;
}

std::optional<std::string> ScanTree::raw_full_path(
    uint64_t id, const std::optional<std::string>& root_path) const {
    auto rel = raw_relative_path(id);
    if (!rel) return std::nullopt;
    return under_root_parent(std::move(*rel), root_path);
}

// A self-contained copy of one node; children are listed only when the node keeps a child list.
NodeData ScanTree::node_data(uint64_t id) const {
    const NodeRef n = get(id);
    NodeData d;
    d.name = std::string(n.name());
    d.size = n.size();
    d.disk_size = n.disk_size();
    d.file_count = n.file_count();
    d.dir_count = n.dir_count();
    d.modified = n.modified();
    d.is_dir = n.is_dir();
    d.parent = n.parent();
    if (n.has_children()) {
        const auto kids = n.children();
        d.children.emplace(kids.begin(), kids.end());
    }
    d.status = n.status();
    d.expected_children = n.expected_children();
    d.received_children = n.received_children();
    d.partial_error = std::string(n.partial_error());
    d.hard_link = n.hard_link();
    d.counted_elsewhere = n.counted_elsewhere();
    return d;
}

// Appends at the next index, so nodes must come in index order for parent and child indices to
// match. Stored totals are taken as given and not added to ancestors; indices at or above
// MAX_NODES become no parent or NO_NODE children.
bool ScanTree::push_node(const NodeData& d) {
    if (count_ >= MAX_NODES) return false;
    const auto id = static_cast<NodeIndex>(count_);
    ensure_slot(count_);
    auto& r = recs_[id];
    r.parent = d.parent && *d.parent < MAX_NODES ? static_cast<NodeIndex>(*d.parent) : NO_NODE;
    r.name = names_.add(d.name);
    uint8_t f = 0;
    // Text names cannot tell which bytes a U+FFFD replaced.
    if (d.name.find("\xEF\xBF\xBD") != std::string::npos) f |= detail::kRawUnknown;
    if (d.is_dir) f |= detail::kIsDir;
    if (d.modified) f |= detail::kHasModified;
    const bool plain_file = !d.is_dir && d.file_count == 1;
    if (plain_file) f |= detail::kFileCountOne;
    flags_[id] = f;
    set_status(id, d.status.kind, d.status.message);
    const bool needs_ext = d.is_dir || (d.file_count != 0 && !plain_file) || d.dir_count != 0 ||
                           d.children || d.expected_children || d.received_children != 0;
    // The values go to the side record when there is one or they do not fit.
    set_file_values(id, d.size, d.disk_size, d.modified);
    if (needs_ext) {
        auto& e = ext_mut(id);
        e.file_count = clamp32(d.file_count);
        e.dir_count = clamp32(d.dir_count);
        e.received_children = clamp32(d.received_children);
        // A known count is clamped below kNoExpected so it never reads as not yet known.
        e.expected_children =
            d.expected_children
                ? std::min<uint32_t>(clamp32(*d.expected_children), detail::NodeExt::kNoExpected - 1)
                : detail::NodeExt::kNoExpected;
        if (d.children) {
            flags_[id] |= detail::kHasChildren;
            e.children.reserve_exact(d.children->size());
            for (uint64_t c : *d.children)
                e.children.push_back(c < MAX_NODES ? static_cast<NodeIndex>(c) : NO_NODE);
        }
    }
    if (!d.partial_error.empty()) partial_[id] = d.partial_error;
    if (d.hard_link) note_hard_link(id, *d.hard_link, d.counted_elsewhere);
    return true;
}

// An estimate: side-record chunks count whole, and each map entry adds a flat allowance besides
// its key and text.
size_t ScanTree::memory_bytes() const {
    size_t n = recs_.memory_bytes() + flags_.memory_bytes() + names_.memory_bytes();
    n += ext_chunks_.size() * (size_t{1} << kExtBits) * sizeof(detail::NodeExt);
    for (size_t e = 0; e < ext_count_; ++e)
        n += ext_chunks_[e >> kExtBits][e & ((1u << kExtBits) - 1)].children.capacity() *
             sizeof(NodeIndex);
    for (const auto& [k, v] : failures_) n += sizeof(k) + v.capacity() + 48;
    for (const auto& [k, v] : raw_names_) n += sizeof(k) + v.capacity() + 48;
    for (const auto& [k, v] : partial_) n += sizeof(k) + v.capacity() + 48;
    n += (links_.size() + removed_links_.size()) * (sizeof(NodeIndex) + sizeof(HardLink) + 16);
    for (const auto& [k, g] : link_groups_)
        n += sizeof(k) + sizeof(g) + 16 + g.members.capacity() * sizeof(NodeIndex);
    return n;
}

}  // namespace vellora
