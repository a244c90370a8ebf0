/*
 * Totals the files below a folder by extension and by category. It also lists the files of one
 * extension or category, largest first. TypeRowsBuilder is driven through repeated step calls
 * until the walk reports done, then finish is called once on an rvalue, which moves out its
 * buckets. During the walk, each distinct extension gets a slot in found_ in first-seen order.
 * Optionally, each file's slot is recorded in a compact per-node index, which build_type_list can
 * reuse to skip re-deriving extensions.
 */
#include "types/type_stats.h"

#include <algorithm>
#include <unordered_map>

#include "types/file_walk.h"

namespace vellora {
namespace {

void add(TypeTotals& t, NodeIndex node, uint64_t bytes) {
    ++t.count;
    t.bytes += bytes;
    // Ties keep the earlier file as largest; the first file always sets it.
    if (t.largest == NO_NODE || bytes > t.largest_bytes) {
        t.largest = node;
        t.largest_bytes = bytes;
    }
}

void merge(TypeTotals& into, const TypeTotals& from) {
    if (from.count == 0) return;
    // The strict comparison keeps the existing largest on a tie, and an empty source changes
    // nothing.
    if (into.largest == NO_NODE || from.largest_bytes > into.largest_bytes) {
        into.largest = from.largest;
        into.largest_bytes = from.largest_bytes;
    }
    into.count += from.count;
    into.bytes += from.bytes;
}

bool ranks_before(const TypeTotals& a, const TypeTotals& b) {
    // Orders by bytes descending, then by file count descending.
    if (a.bytes != b.bytes) return a.bytes > b.bytes;
    return a.count > b.count;
}

}  // namespace

TypeRowsBuilder::TypeRowsBuilder(const ScanTree& tree, uint64_t current, SizeMode mode,
                                 bool keep_index)
    : walk_(tree, current), mode_(mode) {
    // One entry per tree node, all starting at the sentinel that means no slot recorded.
    if (keep_index) slot_of_node_.assign(tree.size(), ExtensionIndex::kNone);
}

bool TypeRowsBuilder::step(const ScanTree& tree, size_t budget, const FileFilter* filter) {
    return walk_.step(tree, budget, mode_, filter, [&](const NodeRef& file, uint64_t bytes) {
        file_extension_into(file.name(), ext_);
        // Consecutive files mostly share their extension: one comparison
        // instead of a hash.
        size_t slot = last_slot_;
        // SIZE_MAX is treated as no cached slot, forcing a hash lookup for the first file.
        if (slot == SIZE_MAX || ext_ != last_ext_) {
            const auto it = slot_of_.find(std::string_view(ext_));
            if (it != slot_of_.end()) {
                slot = it->second;
            } else {
                slot = found_.size();
                slot_of_.emplace(ext_, slot);
                found_.push_back({ext_, {}});
            }
            last_ext_ = ext_;
            last_slot_ = slot;
        }
        add(found_[slot].totals, file.index(), bytes);
        // A slot at or above the sentinel cannot be stored in 16 bits, so the whole index is
        // dropped. Later files then see a size of 0 and skip this block.
        if (file.index() < slot_of_node_.size()) {
            if (slot < ExtensionIndex::kNone)
                slot_of_node_[file.index()] = static_cast<uint16_t>(slot);
            else
                slot_of_node_ = {};
        }
        total_bytes_ += bytes;
        ++total_count_;
    });
}

TypeRows TypeRowsBuilder::finish() && {
    TypeRows rows;
    rows.total_bytes = total_bytes_;
    rows.total_count = total_count_;
    std::vector<CategoryRow> by_category(kTypeCategoryCount);
    for (size_t i = 0; i < kTypeCategoryCount; ++i)
        by_category[i].category = static_cast<TypeCategory>(i);
    // The extension names are copied here, before the loop below moves the rows out of found_. The
    // index's vectors are parallel to the slot numbers.
    if (!slot_of_node_.empty()) {
        rows.index.slot_of_node = std::move(slot_of_node_);
        for (const ExtensionRow& row : found_) {
            rows.index.extension.push_back(row.extension);
            rows.index.category.push_back(category_of_extension(row.extension));
        }
    }
    for (ExtensionRow& row : found_) {
        CategoryRow& c = by_category[static_cast<size_t>(category_of_extension(row.extension))];
        merge(c.totals, row.totals);
        c.extensions.push_back(std::move(row));
    }
    for (CategoryRow& c : by_category) {
        if (c.totals.count == 0) continue;
        // The final comparison on the extension name makes the order deterministic when bytes and
        // counts are equal.
        std::sort(c.extensions.begin(), c.extensions.end(),
                  [](const ExtensionRow& a, const ExtensionRow& b) {
                      if (a.totals.bytes != b.totals.bytes || a.totals.count != b.totals.count)
                          return ranks_before(a.totals, b.totals);
                      return a.extension < b.extension;
                  });
        rows.categories.push_back(std::move(c));
    }
    // Stable, so categories that tie keep their enum order.
    std::stable_sort(rows.categories.begin(), rows.categories.end(),
                     [](const CategoryRow& a, const CategoryRow& b) {
                         return ranks_before(a.totals, b.totals);
                     });
    return rows;
}

TypeRows build_type_rows(const ScanTree& tree, uint64_t current, SizeMode mode,
                         const FileFilter* filter) {
    TypeRowsBuilder builder(tree, current, mode);
    builder.step(tree, SIZE_MAX, filter);
    return std::move(builder).finish();
}

bool type_matches(const TypeKey& key, std::string_view name) {
    const std::string ext = file_extension(name);
    if (key.extension) return ext == *key.extension;
    return category_of_extension(ext) == key.category;
}

std::vector<NodeIndex> build_type_list(const ScanTree& tree, uint64_t current, const TypeKey& key,
                                       SizeMode mode, const FileFilter* filter,
                                       const ExtensionIndex* index) {
    struct Hit {
        uint64_t bytes;
        NodeIndex node;
    };
    std::vector<Hit> hits;
    std::vector<uint8_t> slot_matches;
    // Precomputes one match flag per slot, so indexed files need only an array read. The index is
    // used only when it fits this tree.
    if (index && index->fits(tree)) {
        for (size_t i = 0; i < index->extension.size(); ++i)
            slot_matches.push_back(key.extension ? index->extension[i] == *key.extension
                                                 : index->category[i] == key.category);
    }
    std::string ext;
    std::string last_ext;
    bool last_match = false;
    bool have_last = false;
    for_each_file_below(tree, current, mode, filter, [&](const NodeRef& file, uint64_t bytes) {
        if (!slot_matches.empty()) {
            const uint16_t slot = index->slot_of_node[file.index()];
            // A file whose slot is the sentinel, or lies beyond the flags, falls back to deriving
            // its extension by name.
            if (slot < slot_matches.size()) {
                if (slot_matches[slot]) hits.push_back({bytes, file.index()});
                return;
            }
        }
        file_extension_into(file.name(), ext);
        // Caches the match for the last extension seen, since neighbouring files usually share
        // one.
        if (!have_last || ext != last_ext) {
            last_match = key.extension ? ext == *key.extension
                                       : category_of_extension(ext) == key.category;
            last_ext = ext;
            have_last = true;
        }
        if (last_match) hits.push_back({bytes, file.index()});
    });
    // Stable: equal sizes keep the order of the walk.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.bytes > b.bytes; });
    std::vector<NodeIndex> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.node);
    return out;
}

std::optional<std::string> include_pattern_of(std::string_view extension) {
    if (extension.empty()) return std::nullopt;
    // For example, "tar.gz" gives "*.tar.gz"; files without an extension have no pattern.
    return "*." + std::string(extension);
}

}  // namespace vellora
