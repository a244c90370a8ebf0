/*
 * Finds files with equal content below one folder of a scan, in stages that each read more of
 * fewer files. Files are first grouped by size, then by a hash of their head (at most kHeadBytes
 * bytes), then by a hash of the rest, and only runs still shared after a stage go on to the next.
 * Search holds what the stages share (result and stats, the optional hash cache, progress), and
 * find_duplicates calls the stages in that order, skipping the rest once cancelled. Reads run on
 * several threads through run_parallel. The optional folder stage then groups whole folders and
 * drops file copies that a duplicated folder already covers, before all groups are sorted.
 */
#include "duplicates/duplicates.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <xxhash.h>

#include "duplicates/duplicates_detail.h"
#include "duplicates/hash_cache.h"

namespace vellora {
namespace {

using namespace duplicates_detail;

// The size stage's record: every file considered has one, so it is small.
struct SizeRec {
    uint64_t size;
    NodeIndex node;
    // Always written as zero.
    uint32_t spare;
};
static_assert(sizeof(SizeRec) == 16);

// The later stages' record, only for files that share their size; the
// length is read from the tree when needed, so that the two records together
// stay within 48 bytes per file considered while one is built from the other.
struct HashRec {
    NodeIndex node;
    uint32_t state;  // kDropped, kHasTail
    uint64_t head;
    Hash128 tail;
};
static_assert(sizeof(HashRec) == 32);
// A failed read replaces the state with kDropped; kHasTail is or-ed in once the rest of the file
// is hashed.
constexpr uint32_t kDropped = 1;
constexpr uint32_t kHasTail = 2;

// Reads in flight: one stream on a rotating disk, where seeking between
// files costs more than it gains; several on a solid-state drive, where the
// queue is what makes it fast.
unsigned readers_for(DriveType drive) {
    if (drive == DriveType::HDD) return 1;
    // Two cores give 4 readers, and twelve give 24, clamped to 8; a hardware_concurrency of 0
    // (unknown) counts as one core and gives 2.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(cores * 2, 2u, 8u);
}

// 256 KiB per reading thread, grown once and reused for every tail that thread reads.
constexpr size_t kReadBuffer = size_t{1} << 18;

// Keeps the runs of records whose key is equal in at least two records.
template <typename T, typename Key>
void keep_shared_runs(std::vector<T>& v, Key key) {
    // Compacts in one pass, so `v` must already be sorted by the key; equal keys that are not
    // adjacent count as separate runs. Keys 3,5,5,7,7,7 leave 5,5,7,7,7, in the same order, and an
    // empty vector stays empty. `out` never passes `k`, so each record only moves down over one
    // already read.
    size_t out = 0;
    for (size_t i = 0; i < v.size();) {
        size_t j = i + 1;
        while (j < v.size() && key(v[j]) == key(v[i])) ++j;
        if (j - i >= 2)
            for (size_t k = i; k < j; ++k) v[out++] = v[k];
        i = j;
    }
    v.resize(out);
}

// The references must outlive the search. With a null progress, stop is always false and the
// progress calls do nothing. cache_mutex guards the cache and the failure counters, which reader
// threads update.
struct Search {
    const ScanTree& tree;
    NodeIndex root;
    const std::string& root_path;
    const DuplicateOptions& options;
    DuplicateProgress* progress;
    DuplicateResult result;
    HashCache cache;
    bool use_cache = false;
    std::mutex cache_mutex;
    // One clock reading for the whole search, given to every cache lookup and store.
    int64_t now = std::time(nullptr);

    bool stop() const { return progress && progress->cancel.load(std::memory_order_relaxed); }
    void set_stage(DuplicateStage s, uint64_t files, uint64_t bytes) {
        if (!progress) return;
        progress->files_done = 0;
        progress->bytes_done = 0;
        progress->files_total = files;
        progress->bytes_total = bytes;
        progress->stage = s;
    }
    // Called by reader threads once per file, hence atomic adds; the counters carry no other data
    // between threads, so relaxed order is enough.
    void advance(uint64_t bytes) {
        if (!progress) return;
        progress->files_done.fetch_add(1, std::memory_order_relaxed);
        progress->bytes_done.fetch_add(bytes, std::memory_order_relaxed);
    }
    // HashRec keeps no length, so every sort and run comparison below reads it from the tree
    // through here.
    uint64_t size_of(const HashRec& r) const { return tree.get(r.node).size(); }
    std::string path_of(NodeIndex n) const {
        return tree.raw_full_path(n, root_path).value_or(std::string());
    }
    // Keeps the largest memory estimate for candidate records that any stage reports.
    void note_peak(uint64_t bytes) {
        result.stats.peak_candidate_bytes = std::max(result.stats.peak_candidate_bytes, bytes);
    }

    std::vector<SizeRec> sizes();
    std::vector<HashRec> heads(std::vector<SizeRec> by_size);
    void tails(std::vector<HashRec>& recs);
    void file_groups(const std::vector<HashRec>& recs);
    void folders(std::vector<HashRec>& recs);
    void note_failure(ReadOutcome o) {
        // Reader threads call this, hence the lock; any outcome but Changed counts as unreadable.
        std::lock_guard lock(cache_mutex);
        if (o == ReadOutcome::Changed) ++result.stats.changed;
        else ++result.stats.unreadable;
    }
};

// Every file below the root at least the minimum size, each inode once.
std::vector<SizeRec> Search::sizes() {
    set_stage(DuplicateStage::Sizes, 0, 0);
    // A minimum of 0 becomes 1, so empty files never enter the search.
    const uint64_t min = std::max<uint64_t>(options.min_size, 1);
    std::vector<SizeRec> out;
    struct LinkKey {
        uint64_t dev, ino;
        bool operator==(const LinkKey&) const = default;
    };
    struct LinkHash {
        size_t operator()(const LinkKey& k) const {
            return std::hash<uint64_t>()(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
        }
    };
    std::unordered_set<LinkKey, LinkHash> links;
    // Room for every file below the root at once: grown by doubling, the
    // records could take twice their size.
    out.reserve(static_cast<size_t>(tree.get(root).file_count()));
    // Depth first from the root; folders only push their children, and only named files that did
    // not fail are kept.
    std::vector<NodeIndex> stack{root};
    while (!stack.empty()) {
        const NodeRef n = tree.get(stack.back());
        stack.pop_back();
        if (n.is_dir()) {
            for (const NodeIndex c : n.children()) stack.push_back(c);
            continue;
        }
        if (!n.has_name() || n.status_kind() == StatusKind::Failed || n.size() < min) continue;
        // Of several names of one hard-linked file, only the first one met is kept, so its inode
        // is read once and its links never form a group by themselves.
        if (const auto link = n.hard_link())
            if (!links.insert(LinkKey{link->dev, link->ino}).second) continue;
        out.push_back(SizeRec{n.size(), n.index(), 0});
    }
    result.stats.files_considered = out.size();
    note_peak(out.capacity() * sizeof(SizeRec));
    // Equal sizes end up adjacent for keep_shared_runs: sizes 10, 10, 20, 30, 30 keep four
    // records, and the lone 20 is dropped.
    std::sort(out.begin(), out.end(), [](const SizeRec& a, const SizeRec& b) {
        return a.size != b.size ? a.size < b.size : a.node < b.node;
    });
    keep_shared_runs(out, [](const SizeRec& r) { return r.size; });
    result.stats.after_sizes = out.size();
    // Given back before the next stage's records are built beside them.
    note_peak((out.capacity() + out.size()) * sizeof(SizeRec));
    out.shrink_to_fit();
    return out;
}

// Takes the records by value so they can be freed as soon as the hash records exist; the peak
// noted is the moment both are held.
std::vector<HashRec> Search::heads(std::vector<SizeRec> by_size) {
    std::vector<HashRec> recs;
    recs.reserve(by_size.size());
    uint64_t bytes = 0;
    for (const SizeRec& s : by_size) {
        recs.push_back(HashRec{s.node, 0, 0, {}});
        // Progress total: each file adds at most kHeadBytes.
        bytes += std::min(s.size, kHeadBytes);
    }
    note_peak(by_size.capacity() * sizeof(SizeRec) + recs.capacity() * sizeof(HashRec));
    by_size = {};
    set_stage(DuplicateStage::Heads, recs.size(), bytes);
    // On a rotating disk the files are read in the order the scan met them,
    // which is close to their order on the disk.
    std::vector<NodeIndex> order;
    // On HDD readers_for gives a single thread, so this order is the actual order of the reads.
    if (options.drive == DriveType::HDD) {
        order.resize(recs.size());
        for (size_t i = 0; i < recs.size(); ++i) order[i] = static_cast<NodeIndex>(i);
        std::sort(order.begin(), order.end(),
                  [&](NodeIndex a, NodeIndex b) { return recs[a].node < recs[b].node; });
    }
    std::atomic<uint64_t> read{0};
    // Each index goes to one thread, so writing its record needs no lock; shared counts go through
    // atomics or cache_mutex.
    run_parallel(recs.size(), readers_for(options.drive), [&] { return stop(); },
                 [&](size_t i, std::vector<char>&) {
                     HashRec& r = recs[order.empty() ? i : order[i]];
                     const uint64_t size = size_of(r);
                     const std::string path = path_of(r.node);
                     const HeadRead h = read_head(path, size);
                     read.fetch_add(h.bytes, std::memory_order_relaxed);
                     advance(h.bytes);
                     // Failed files are only marked here and erased after every thread has ended,
                     // since erasing now would move records under the other threads.
                     if (h.outcome != ReadOutcome::Ok) {
                         r.state = kDropped;
                         note_failure(h.outcome);
                         return;
                     }
                     r.head = h.head;
                 });
    result.stats.head_bytes_read = read;
    std::erase_if(recs, [](const HashRec& r) { return r.state & kDropped; });
    // Size, then head: keep_shared_runs then keeps only files that match another file in both
    // length and head.
    std::sort(recs.begin(), recs.end(), [&](const HashRec& a, const HashRec& b) {
        const uint64_t sa = size_of(a), sb = size_of(b);
        if (sa != sb) return sa < sb;
        if (a.head != b.head) return a.head < b.head;
        return a.node < b.node;
    });
    keep_shared_runs(recs, [&](const HashRec& r) { return std::pair(size_of(r), r.head); });
    result.stats.after_heads = recs.size();
    // Only what lies beyond the head is read next: a file of kHeadBytes + 100 bytes adds 100, and
    // a shorter file adds nothing.
    for (const HashRec& r : recs) {
        const uint64_t size = size_of(r);
        result.stats.bytes_left += size > kHeadBytes ? size - kHeadBytes : 0;
    }
    return recs;
}

void Search::tails(std::vector<HashRec>& recs) {
    set_stage(DuplicateStage::Contents, recs.size(), result.stats.bytes_left);
    std::vector<NodeIndex> order;
    if (options.drive == DriveType::HDD) {
        order.resize(recs.size());
        for (size_t i = 0; i < recs.size(); ++i) order[i] = static_cast<NodeIndex>(i);
        std::sort(order.begin(), order.end(),
                  [&](NodeIndex a, NodeIndex b) { return recs[a].node < recs[b].node; });
    }
    std::atomic<uint64_t> read{0}, hits{0};
    // The cache holds the hashes of the rest of files read before: a hit
    // costs an open and a stat instead of the file. First blocks are not
    // kept: reading one costs about as much as looking it up.
    const auto known = [&](const FileStamp& stamp, uint64_t head) -> std::optional<Hash128> {
        std::lock_guard lock(cache_mutex);
        const auto c = cache.find(stamp, now);
        if (!c || c->head != head || !c->tail) return std::nullopt;
        hits.fetch_add(1, std::memory_order_relaxed);
        return c->tail;
    };
    run_parallel(recs.size(), readers_for(options.drive), [&] { return stop(); },
                 [&](size_t i, std::vector<char>& buffer) {
                     HashRec& r = recs[order.empty() ? i : order[i]];
                     const uint64_t size = size_of(r);
                     // A record that already holds a tail is counted and skipped.
                     if (r.state & kHasTail) return advance(0);
                     // A file no longer than the head was read whole already; all such files get
                     // the same empty_tail, so size and head alone decide them.
                     if (size <= kHeadBytes) {
                         r.tail = empty_tail();
                         r.state |= kHasTail;
                         return advance(0);
                     }
                     // Each thread's buffer is grown on its first file that needs one.
                     if (buffer.size() < kReadBuffer) buffer.resize(kReadBuffer);
                     std::function<std::optional<Hash128>(const FileStamp&)> lookup;
                     // A lookup is given only when a cache was loaded, and it accepts a cached
                     // entry only if it has the same head as this file.
                     if (use_cache) lookup = [&](const FileStamp& st) { return known(st, r.head); };
                     const TailRead t = read_tail(path_of(r.node), size, buffer.data(), buffer.size(), lookup);
                     read.fetch_add(t.bytes, std::memory_order_relaxed);
                     advance(t.bytes);
                     if (t.outcome != ReadOutcome::Ok) {
                         r.state = kDropped;
                         note_failure(t.outcome);
                         return;
                     }
                     r.tail = t.tail;
                     r.state |= kHasTail;
                     // Every tail read is stored under the stamp read_tail returned, so a later
                     // search can skip the file.
                     if (use_cache) {
                         std::lock_guard lock(cache_mutex);
                         cache.put(t.stamp, r.head, t.tail, now);
                     }
                 });
    result.stats.tail_bytes_read = read;
    result.stats.cache_hits = hits;
    // A cancelled stage leaves files without their hash: none of them counts.
    std::erase_if(recs, [](const HashRec& r) { return (r.state & kDropped) || !(r.state & kHasTail); });
    // The order file_groups relies on: files with equal size, head and tail are adjacent.
    std::sort(recs.begin(), recs.end(), [&](const HashRec& a, const HashRec& b) {
        const uint64_t sa = size_of(a), sb = size_of(b);
        if (sa != sb) return sa < sb;
        if (a.head != b.head) return a.head < b.head;
        if (a.tail != b.tail) return a.tail < b.tail;
        return a.node < b.node;
    });
}

// The groups of files, from the records sorted by content: each copy
// stamped as it is now (a link met twice, under names the scan did not tie
// together, stays one file) and its shared extents compared.
void Search::file_groups(const std::vector<HashRec>& recs) {
    // Requires recs sorted by size, head and tail, as tails leaves them.
    for (size_t i = 0; i < recs.size();) {
        size_t j = i + 1;
        const uint64_t size = size_of(recs[i]);
        while (j < recs.size() && size_of(recs[j]) == size && recs[j].head == recs[i].head &&
               recs[j].tail == recs[i].tail)
            ++j;
        if (j - i >= 2) {
            DuplicateGroup g;
            g.size = size;
            std::vector<std::optional<uint64_t>> shared;
            for (size_t k = i; k < j; ++k) {
                const std::string path = path_of(recs[k].node);
                // Each copy is stamped again; a file that cannot be stamped, or whose size no
                // longer matches the group's, has changed since the scan and is left out.
                const auto st = stamp_file(path);
                if (!st || st->size != g.size) continue;
                const bool seen = std::any_of(g.copies.begin(), g.copies.end(), [&](const DuplicateCopy& c) {
                    return c.stamp.dev == st->dev && c.stamp.ino == st->ino;
                });
                if (seen) continue;
                g.copies.push_back(DuplicateCopy{recs[k].node, false, *st});
                // Copies with equal, present digests are taken to share their storage.
                shared.push_back(shared_extents_digest(path));
            }
            if (g.copies.size() >= 2) {
                // stores counts distinct storage: a copy counts unless an earlier copy shares its
                // digest. For three 100-byte copies where the first two share, stores is 2 and
                // wasted is 100. Copy 0 always counts, so stores is at least 1.
                uint64_t stores = 0;
                for (size_t a = 0; a < g.copies.size(); ++a) {
                    bool first = true;
                    for (size_t b = 0; b < g.copies.size(); ++b) {
                        if (a == b || !shared[a] || shared[a] != shared[b]) continue;
                        g.copies[a].shares_space = true;
                        if (b < a) first = false;
                    }
                    if (first) ++stores;
                }
                g.wasted = g.size * (stores - 1);
                result.groups.push_back(std::move(g));
            }
        }
        i = j;
    }
}

void Search::folders(std::vector<HashRec>& recs) {
    set_stage(DuplicateStage::Folders, 0, 0);
    // Sorted by node so that content_of can find a hashed file by binary search.
    std::sort(recs.begin(), recs.end(), [](const HashRec& a, const HashRec& b) { return a.node < b.node; });
    // Files read for the folders alone, by inode: the links of one file are
    // one content.
    struct Known {
        std::optional<Hash128> value;
    };
    std::unordered_map<uint64_t, Known> by_inode;
    std::vector<char> buffer(kReadBuffer);
    // Gives duplicate_folders a file's content: from its hashes when the earlier stages read it,
    // as a fixed value for an empty file, and otherwise by reading it whole on this thread.
    // Results, failures included, are kept by inode, so links and repeated visits are read once.
    const ContentOf content_of = [&](NodeIndex n) -> std::optional<Hash128> {
        const auto it = std::lower_bound(recs.begin(), recs.end(), n,
                                         [](const HashRec& r, NodeIndex v) { return r.node < v; });
        if (it != recs.end() && it->node == n) return content_value(size_of(*it), it->head, it->tail);
        const uint64_t size = tree.get(n).size();
        if (size == 0) return content_value(0, XXH3_64bits(nullptr, 0), empty_tail());
        const std::string path = path_of(n);
        const auto st = stamp_file(path);
        if (!st) return std::nullopt;
        const uint64_t key = st->ino * 0x9E3779B97F4A7C15ull ^ st->dev;
        if (const auto k = by_inode.find(key); k != by_inode.end()) return k->second.value;
        std::optional<Hash128> value;
        const HeadRead h = read_head(path, size);
        // duplicate_folders calls content_of only on this thread, so the stats are updated without
        // the lock.
        result.stats.head_bytes_read += h.bytes;
        if (h.outcome == ReadOutcome::Ok) {
            const TailRead t = read_tail(path, size, buffer.data(), buffer.size());
            result.stats.tail_bytes_read += t.bytes;
            if (t.outcome == ReadOutcome::Ok) value = content_value(size, h.head, t.tail);
        }
        by_inode[key] = Known{value};
        return value;
    };
    std::vector<DuplicateGroup> groups =
        duplicate_folders(tree, root, options.min_size, content_of, [&] { return stop(); });
    if (groups.empty()) return;
    // Files inside duplicated folders are told by their folders: the copies
    // that lie inside a folder whose removal the folder group already counts
    // (every copy but the first by path) leave the groups of files, so that
    // no byte is counted as waste twice.
    std::unordered_set<NodeIndex> removable;
    for (DuplicateGroup& g : groups) {
        std::sort(g.copies.begin(), g.copies.end(), [&](const DuplicateCopy& a, const DuplicateCopy& b) {
            return tree.relative_path(a.node) < tree.relative_path(b.node);
        });
        for (size_t i = 1; i < g.copies.size(); ++i) removable.insert(g.copies[i].node);
    }
    // Walks up from the file's parent and stops after the root, so folders above the search root
    // are never checked.
    const auto inside_removable = [&](NodeIndex n) {
        for (auto p = tree.get(n).parent(); p; p = tree.get(*p).parent()) {
            if (removable.count(static_cast<NodeIndex>(*p))) return true;
            if (*p == root) break;
        }
        return false;
    };
    for (DuplicateGroup& g : result.groups) {
        const size_t before = g.copies.size();
        std::erase_if(g.copies, [&](const DuplicateCopy& c) { return inside_removable(c.node); });
        // Each copy removed is one less to delete: three 100-byte copies wasting 200 that lose one
        // copy to a folder keep at most 100, and min keeps a lower waste that comes from shared
        // storage.
        if (g.copies.size() != before && g.copies.size() >= 2)
            g.wasted = std::min(g.wasted, g.size * (g.copies.size() - 1));
    }
    std::erase_if(result.groups, [](const DuplicateGroup& g) { return g.copies.size() < 2; });
    // Folder groups are appended after the file groups were filtered, so they are never filtered
    // themselves.
    for (auto& g : groups) result.groups.push_back(std::move(g));
}

}  // namespace

DuplicateResult find_duplicates(const ScanTree& tree, NodeIndex root, const std::string& root_path,
                                const DuplicateOptions& options, DuplicateProgress* progress) {
    // The initialisers follow the order of Search's fields.
    Search s{tree, root, root_path, options, progress, {}, {}, false, {}, std::time(nullptr)};
    // A root that is not in the tree gives an empty result without running any stage or setting
    // the stage to Done.
    if (!tree.contains(root)) return s.result;
    if (options.cache_file) {
        // The cache is loaded before the stages and saved after them, even when the search was
        // cancelled, so hashes read before a cancel are kept.
        s.cache.load(*options.cache_file);
        s.use_cache = true;
    }
    // The sizes and heads stages always run (heads stops reading once cancelled); the later stages
    // are skipped after a cancel.
    std::vector<HashRec> recs = s.heads(s.sizes());
    if (!s.stop()) s.tails(recs);
    if (!s.stop()) s.file_groups(recs);
    if (!s.stop() && options.folders) s.folders(recs);
    s.result.cancelled = s.stop();
    if (s.use_cache) s.cache.save(*options.cache_file);
    // Most wasted first; among equals the larger copies, then the first path.
    std::vector<std::string> first_paths;
    for (DuplicateGroup& g : s.result.groups) {
        std::vector<std::pair<std::string, DuplicateCopy>> named;
        named.reserve(g.copies.size());
        // Each copy's path is built once, then copies are ordered by relative path.
        for (const DuplicateCopy& c : g.copies) named.emplace_back(tree.relative_path(c.node), c);
        std::sort(named.begin(), named.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < named.size(); ++i) g.copies[i] = named[i].second;
    }
    std::vector<size_t> order(s.result.groups.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Every group here has at least two copies, so front() exists; the paths are collected once so
    // the comparator does not rebuild them.
    for (const DuplicateGroup& g : s.result.groups)
        first_paths.push_back(tree.relative_path(g.copies.front().node));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const DuplicateGroup& ga = s.result.groups[a];
        const DuplicateGroup& gb = s.result.groups[b];
        if (ga.wasted != gb.wasted) return ga.wasted > gb.wasted;
        if (ga.size != gb.size) return ga.size > gb.size;
        return first_paths[a] < first_paths[b];
    });
    std::vector<DuplicateGroup> sorted;
    sorted.reserve(order.size());
    // Groups are moved in the sorted index order, so no group is copied.
    for (const size_t i : order) sorted.push_back(std::move(s.result.groups[i]));
    s.result.groups = std::move(sorted);
    // Done is set only after the result is complete.
    if (progress) progress->stage = DuplicateStage::Done;
    return std::move(s.result);
}

namespace duplicates_detail {

// Folds size, head hash and tail hash into one 128-bit value, so a file hashed in the earlier
// stages and a file read in the folder stage give the same value for the same three inputs.
Hash128 content_value(uint64_t size, uint64_t head, const Hash128& tail) {
    const uint64_t fields[4] = {size, head, tail[0], tail[1]};
    const XXH128_hash_t h = XXH3_128bits(fields, sizeof fields);
    return {h.low64, h.high64};
}

// Hands out the indices 0 to count-1 through a shared counter to min(threads, count) threads, the
// caller being one of them; each index goes to exactly one thread, in no fixed order unless only
// one thread runs. Each thread keeps one buffer across its items. stop is checked before each
// item, so after a cancel some indices are never worked on. The helpers are jthreads, joined when
// the vector is destroyed, so the call returns only after all work has ended; with count 0 the
// caller's loop ends at once.
void run_parallel(size_t count, unsigned threads, const std::function<bool()>& stop,
                  const std::function<void(size_t, std::vector<char>&)>& work) {
    std::atomic<size_t> next{0};
    const auto loop = [&] {
        std::vector<char> buffer;
        for (size_t i; !stop() && (i = next.fetch_add(1)) < count;) work(i, buffer);
    };
    std::vector<std::jthread> helpers;
    const unsigned n = static_cast<unsigned>(std::min<size_t>(threads, count));
    for (unsigned t = 1; t < n; ++t) helpers.emplace_back(loop);
    loop();
}

}  // namespace duplicates_detail
}  // namespace vellora
