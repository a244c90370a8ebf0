// Folders whose whole content is stored twice. A cheap pass gives every
// folder a shape (the names and sizes of everything below it, summed so that
// the order of the entries does not matter); only folders that share a shape
// have the files below them compared by content.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <xxhash.h>

#include "duplicates/duplicates_detail.h"

namespace vellora::duplicates_detail {
namespace {

// A folder read whole: listed to its end, nothing below it failed.
bool read_whole(const NodeRef& n) {
    return n.status_kind() == StatusKind::Complete && n.expected_children().has_value() &&
           n.partial_error().empty();
}

uint64_t shape_of_entry(std::string_view name, bool dir, uint64_t value) {
    const uint64_t seed = dir ? value * 0x9E3779B97F4A7C15ull + 1 : value * 0xC2B2AE3D27D4EB4Full + 2;
    return XXH3_64bits_withSeed(name.data(), name.size(), seed);
}

Hash128 content_of_entry(std::string_view name, bool dir, const Hash128& value) {
    XXH3_state_t* s = XXH3_createState();
    XXH3_128bits_reset(s);
    const uint64_t fields[3] = {dir ? 1u : 0u, value[0], value[1]};
    XXH3_128bits_update(s, fields, sizeof fields);
    XXH3_128bits_update(s, name.data(), name.size());
    const XXH128_hash_t h = XXH3_128bits_digest(s);
    XXH3_freeState(s);
    return {h.low64, h.high64};
}

// Adds two 128-bit values (the sum does not depend on the entries' order).
void add_to(Hash128& sum, const Hash128& v) {
    const uint64_t low = sum[0] + v[0];
    sum[1] += v[1] + (low < sum[0] ? 1 : 0);
    sum[0] = low;
}

struct Shape {
    NodeIndex node;
    uint64_t shape;
    uint64_t size;
};

// The shapes of the folders below `root` that were read whole and hold files.
std::vector<Shape> folder_shapes(const ScanTree& tree, NodeIndex root, uint64_t min_size,
                                 const std::function<bool()>& stop) {
    struct Frame {
        NodeIndex node;
        size_t next = 0;
        uint64_t sum = 0;
        bool whole = true;
    };
    std::vector<Shape> out;
    std::vector<Frame> stack{{root}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const NodeRef n = tree.get(f.node);
        const auto children = n.children();
        if (f.next == 0 && !read_whole(n)) f.whole = false;
        if (f.next < children.size()) {
            const NodeRef c = tree.get(children[f.next++]);
            if (!c.has_name()) continue;
            if (c.is_dir()) {
                stack.push_back({c.index()});
            } else if (c.status_kind() == StatusKind::Failed) {
                f.whole = false;
            } else {
                f.sum += shape_of_entry(c.name(), false, c.size());
            }
            continue;
        }
        const Frame done = f;
        stack.pop_back();
        if (stop()) return {};
        if (done.whole && n.file_count() > 0 && n.size() >= std::max<uint64_t>(min_size, 1))
            out.push_back(Shape{done.node, done.sum, n.size()});
        if (!stack.empty()) {
            Frame& parent = stack.back();
            parent.sum += shape_of_entry(n.name(), true, done.sum + n.file_count());
            if (!done.whole) parent.whole = false;
        }
    }
    return out;
}

}  // namespace

std::vector<DuplicateGroup> duplicate_folders(const ScanTree& tree, NodeIndex root,
                                              uint64_t min_size, const ContentOf& content_of,
                                              const std::function<bool()>& stop) {
    std::vector<Shape> shapes = folder_shapes(tree, root, min_size, stop);
    std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
        return a.shape != b.shape ? a.shape < b.shape : a.size < b.size;
    });
    // The content of every folder met below a candidate, computed once.
    std::unordered_map<NodeIndex, std::optional<Hash128>> contents;
    const std::function<std::optional<Hash128>(NodeIndex)> content = [&](NodeIndex d) -> std::optional<Hash128> {
        if (const auto it = contents.find(d); it != contents.end()) return it->second;
        Hash128 sum{0, 0};
        std::optional<Hash128> value;
        bool ok = true;
        for (const NodeIndex c : tree.get(d).children()) {
            const NodeRef child = tree.get(c);
            if (!child.has_name()) continue;
            const auto v = child.is_dir() ? content(c) : content_of(c);
            if (!v || stop()) {
                ok = false;
                break;
            }
            add_to(sum, content_of_entry(child.name(), child.is_dir(), *v));
        }
        if (ok) value = sum;
        contents[d] = value;
        return value;
    };
    struct Candidate {
        NodeIndex node;
        uint64_t size;
        Hash128 content;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < shapes.size();) {
        size_t j = i + 1;
        while (j < shapes.size() && shapes[j].shape == shapes[i].shape && shapes[j].size == shapes[i].size) ++j;
        if (j - i >= 2)
            for (size_t k = i; k < j; ++k)
                if (const auto v = content(shapes[k].node))
                    candidates.push_back(Candidate{shapes[k].node, shapes[k].size, *v});
        if (stop()) return {};
        i = j;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.content != b.content) return a.content < b.content;
        if (a.size != b.size) return a.size < b.size;
        return a.node < b.node;
    });
    std::vector<DuplicateGroup> groups;
    std::unordered_set<NodeIndex> grouped;
    for (size_t i = 0; i < candidates.size();) {
        size_t j = i + 1;
        while (j < candidates.size() && candidates[j].content == candidates[i].content &&
               candidates[j].size == candidates[i].size)
            ++j;
        if (j - i >= 2) {
            DuplicateGroup g;
            g.folders = true;
            g.size = candidates[i].size;
            for (size_t k = i; k < j; ++k) {
                g.copies.push_back(DuplicateCopy{candidates[k].node, false, {}});
                grouped.insert(candidates[k].node);
            }
            // Folder totals already count each hard-linked file once, so a
            // folder of links to another's files wastes nothing.
            uint64_t total = 0, largest = 0;
            for (const DuplicateCopy& c : g.copies) {
                const uint64_t s = tree.get(c.node).size();
                total += s;
                largest = std::max(largest, s);
            }
            g.wasted = total - largest;
            groups.push_back(std::move(g));
        }
        i = j;
    }
    // Only the outermost duplicated folders: a group whose folders all lie in
    // duplicated folders is told by those.
    std::erase_if(groups, [&](const DuplicateGroup& g) {
        return std::all_of(g.copies.begin(), g.copies.end(), [&](const DuplicateCopy& c) {
            const auto p = tree.get(c.node).parent();
            return c.node != root && p && grouped.count(static_cast<NodeIndex>(*p));
        });
    });
    return groups;
}

}  // namespace vellora::duplicates_detail
