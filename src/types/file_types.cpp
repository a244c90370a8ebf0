/*
 * Maps file names to an extension and each extension to a category, using a tab-separated table
 * embedded at build time. That table is parsed once, on the first call to table(). Its string
 * views point into the embedded text, so they stay valid for the whole run. file_extension_into
 * consults the parsed map to decide whether a compound pair such as "tar.gz" stands as one
 * extension. category_of_extension then looks the result up, falling back to the part before
 * trailing numbers.
 */
#include "types/file_types.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/case_fold.h"

namespace vellora {
namespace {

// data/file-types.tsv, read into the program when it is built.
constexpr std::string_view kTableText =
#include "types/file_types_table.inc"
    ;

// Indexed by the TypeCategory value, so this order must match the enum's.
constexpr std::array<std::string_view, kTypeCategoryCount> kKeys = {
    "video", "audio",  "images", "documents", "archives",  "disk-images", "source",
    "build", "libraries", "logs", "databases", "caches",   "other"};

constexpr size_t kLongestExtension = 16;

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The parsed table, built once.
struct Table {
    std::array<std::vector<std::string_view>, kTypeCategoryCount> extensions;
    std::vector<CategoryTableRow> rows;
    // The transparent hash and std::equal_to<> allow lookups by string_view.
    std::unordered_map<std::string_view, TypeCategory, StringHash, std::equal_to<>> category;

    // Each line is a category key, a tab, then space-separated extensions. Comment lines, lines
    // without a tab and lines with unknown keys are skipped, and repeated spaces yield empty words
    // that are dropped.
    Table() {
        std::string_view rest = kTableText;
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (line.empty() || line.front() == '#') continue;
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos) continue;
            const std::optional<TypeCategory> cat = category_from_key(line.substr(0, tab));
            if (!cat) continue;
            std::string_view words = line.substr(tab + 1);
            while (!words.empty()) {
                const size_t space = words.find(' ');
                const std::string_view word = words.substr(0, space);
                words = space == std::string_view::npos ? std::string_view{}
                                                        : words.substr(space + 1);
                if (word.empty()) continue;
                extensions[static_cast<size_t>(*cat)].push_back(word);
                // A word listed under two categories keeps the first in this map but is still
                // pushed into both categories' lists.
                category.emplace(word, *cat);
            }
        }
        // Stops one short, so the last category, Other, gets no row.
        for (size_t i = 0; i + 1 < kTypeCategoryCount; ++i)
            rows.push_back({static_cast<TypeCategory>(i), extensions[i]});
    }
};

const Table& table() {
    static const Table t;
    return t;
}

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string_view category_key(TypeCategory category) {
    const auto i = static_cast<size_t>(category);
    // An out-of-range value is reported as the last key, "other".
    return i < kKeys.size() ? kKeys[i] : kKeys.back();
}

std::optional<TypeCategory> category_from_key(std::string_view key) {
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i] == key) return static_cast<TypeCategory>(i);
    return std::nullopt;
}

void file_extension_into(std::string_view name, std::string& out) {
    out.clear();
    // Leading dots hide a file; they do not start an extension.
    const size_t first = name.find_first_not_of('.');
    if (first == std::string_view::npos) return;
    const std::string_view s = name.substr(first);
    size_t dot = s.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == s.size()) return;
    size_t start = dot + 1;  // where the extension begins
    // Trace for "libx.so.6.1": the parts "6" and "so" are joined in turn, and the walk stops at
    // "so" because it is not a number, giving "so.6.1".
    if (all_digits(s.substr(start))) {
        // Trailing numbers: a version or a rotation; they join the first
        // part before them that is not a number, unless that is the stem.
        size_t p = dot;
        while (true) {
            const size_t prev = p == 0 ? std::string_view::npos : s.rfind('.', p - 1);
            if (prev == std::string_view::npos) break;  // what is left is the stem
            const std::string_view part = s.substr(prev + 1, p - prev - 1);
            // An empty part (two dots in a row) ends the joining where it is.
            if (part.empty()) break;
            start = prev + 1;
            if (!all_digits(part)) break;
            p = prev;
        }
        // If the part reached is itself all digits, only the last number is kept. "a.1.2" reaches
        // "1" and falls back to "2", and "notes.2024" gives "2024".
        if (all_digits(s.substr(start, s.find('.', start) - start))) start = dot + 1;
    } else if (dot > 0) {
        // A compressor's suffix: joined with the part before when the table
        // knows the pair (tar.gz, img.xz).
        const size_t prev = s.rfind('.', dot - 1);
        // Any non-numeric last part is tried this way, not only compressors; only the table
        // decides. "x.log.gz" tries "log.gz", finds no entry, and falls through to "gz".
        if (prev != std::string_view::npos && dot - prev - 1 <= kLongestExtension) {
            std::string pair;
            fold_case_into(s.substr(prev + 1), pair);
            if (table().category.contains(std::string_view(pair))) {
                out = std::move(pair);
                if (out.size() > kLongestExtension * 2) out.clear();
                return;
            }
        }
    }
    const std::string_view ext = s.substr(start);
    // Leaves out empty, since it was cleared on entry.
    if (ext.size() > kLongestExtension || ext.find(' ') != std::string_view::npos) return;
    fold_case_into(ext, out);
}

std::string file_extension(std::string_view name) {
    std::string out;
    file_extension_into(name, out);
    return out;
}

TypeCategory category_of_extension(std::string_view extension) {
    const Table& t = table();
    if (const auto it = t.category.find(extension); it != t.category.end()) return it->second;
    // "so.6.1" is a library, "log.2" a log: the part before the numbers.
    const size_t dot = extension.find('.');
    // Uses the first dot for the stem but checks only the last part for digits. So "so.6.1" looks
    // up "so".
    if (dot != std::string_view::npos && all_digits(extension.substr(extension.rfind('.') + 1))) {
        if (const auto it = t.category.find(extension.substr(0, dot)); it != t.category.end())
            return it->second;
    }
    return TypeCategory::Other;
}

std::span<const CategoryTableRow> category_table() { return table().rows; }

}  // namespace vellora
