/*
 * Tests the per-type summary of a folder: build_type_rows groups the files below a node into
 * categories and extensions, each with a count, bytes and largest file, and build_type_list lists
 * the files of one category or extension, largest first. Both follow the size mode and an optional
 * filter, which must be prepared on the tree before it is passed. TypeRowsBuilder does the same
 * walk in bounded steps and can keep an index that build_type_list reads instead of the names.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "filters/filters.h"
#include "types/kinds_test_tree.h"
#include "types/type_stats.h"

namespace vellora {
namespace {

using test::KindsTree;

// The folder of the acceptance case: videos, ISO images, a .tar.gz, a
// versioned library, a Makefile, an executable without extension and a
// very old file.
struct Folder {
    // KindsTree hands out ids in order of creation, the root being 0, so each field names the node
    // it made.
    KindsTree t;
    uint64_t src = 0, mp4 = 0, mkv = 0, iso1 = 0, iso2 = 0, tgz = 0, lib = 0, makefile = 0,
             exe = 0, old = 0, am = 0;
    Folder() {
        src = t.dir(0, "src");
        mp4 = t.file(0, "holiday.mp4", 30000);
        mkv = t.file(0, "Film.MKV", 50000);
        iso1 = t.file(0, "debian.iso", 90000);
        iso2 = t.file(src, "rescue.ISO", 70000);
        tgz = t.file(0, "sources.tar.gz", 7000);
        lib = t.file(src, "libx.so.6", 3000);
        makefile = t.file(0, "Makefile", 500);
        exe = t.file(src, "runme", 4000);
        old = t.file(0, "letter.txt", 100, test::kIn2004);
        am = t.file(src, "makefile.am", 200);
    }
};

// Searches every category's extensions for one name and returns null when none matches, so a
// missing row can be asserted.
const ExtensionRow* find_row(const TypeRows& rows, std::string_view ext) {
    for (const CategoryRow& c : rows.categories)
        for (const ExtensionRow& e : c.extensions)
            if (e.extension == ext) return &e;
    return nullptr;
}

TEST(TypeRows, CategoriesAndExtensionsOfAMixedFolder) {
    Folder f;
    const TypeRows rows = build_type_rows(f.t.tree, 0, SizeMode::FileSize);
    // Category, count, bytes, largest file; largest category first.
    struct Expected {
        TypeCategory category;
        uint64_t count;
        uint64_t bytes;
        uint64_t largest;
    };
    // Other holds Makefile and runme, 500 and 4000 bytes, because files without an extension fall
    // there, while makefile.am goes to Source by its extension. The seven totals add up to the
    // 254800 checked below.
    const Expected expected[] = {
        {TypeCategory::DiskImages, 2, 160000, f.iso1}, {TypeCategory::Video, 2, 80000, f.mkv},
        {TypeCategory::Archives, 1, 7000, f.tgz},      {TypeCategory::Other, 2, 4500, f.exe},
        {TypeCategory::Libraries, 1, 3000, f.lib},     {TypeCategory::Source, 1, 200, f.am},
        {TypeCategory::Documents, 1, 100, f.old},
    };
    ASSERT_EQ(rows.categories.size(), std::size(expected));
    for (size_t i = 0; i < rows.categories.size(); ++i) {
        const CategoryRow& c = rows.categories[i];
        EXPECT_EQ(c.category, expected[i].category) << i;
        EXPECT_EQ(c.totals.count, expected[i].count) << i;
        EXPECT_EQ(c.totals.bytes, expected[i].bytes) << i;
        EXPECT_EQ(c.totals.largest, expected[i].largest) << i;
    }
    EXPECT_EQ(rows.total_count, 10u);
    EXPECT_EQ(rows.total_bytes, 254800u);

    // Case folded into one row; compound and versioned extensions whole;
    // "no extension" a row like any other.
    ASSERT_NE(find_row(rows, "iso"), nullptr);
    EXPECT_EQ(find_row(rows, "iso")->totals.count, 2u);
    ASSERT_NE(find_row(rows, "tar.gz"), nullptr);
    ASSERT_NE(find_row(rows, "so.6"), nullptr);
    // The empty extension is the no-extension row, here Makefile and runme; there is no "gz" row
    // because sources.tar.gz counts under tar.gz.
    const ExtensionRow* none = find_row(rows, "");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->totals.count, 2u);
    EXPECT_EQ(none->totals.bytes, 4500u);
    EXPECT_EQ(find_row(rows, "gz"), nullptr);
    // Within a category, larger extensions first.
    const CategoryRow& video = rows.categories[1];
    // Film.MKV at 50000 bytes comes before holiday.mp4 at 30000.
    ASSERT_EQ(video.extensions.size(), 2u);
    EXPECT_EQ(video.extensions[0].extension, "mkv");
}

TEST(TypeRows, BelowTheShownFolderInItsSizeMode) {
    Folder f;
    // Only the four files under src count; in disk size 70000 becomes 73728, which still puts disk
    // images first.
    const TypeRows rows = build_type_rows(f.t.tree, f.src, SizeMode::DiskSize);
    EXPECT_EQ(rows.total_count, 4u);
    // 70000, 3000, 4000 and 200 bytes, rounded up to 4 KiB each.
    EXPECT_EQ(rows.total_bytes, (72 + 4 + 4 + 4) * 1024u);
    ASSERT_FALSE(rows.categories.empty());
    EXPECT_EQ(rows.categories[0].category, TypeCategory::DiskImages);
    // A file is no folder to look below.
    EXPECT_TRUE(build_type_rows(f.t.tree, f.mp4, SizeMode::DiskSize).categories.empty());
}

TEST(TypeRows, FilesHiddenByTheFiltersDoNotCount) {
    Folder f;
    FileFilters filters;
    // The pattern also hides rescue.ISO, so matching ignores case and two of the ten files drop
    // out. prepare follows the patterns and comes before the filters are handed to
    // build_type_rows.
    filters.apply(FilterKind::Exclude, "*.iso");
    filters.prepare(f.t.tree, 1);
    const TypeRows rows = build_type_rows(f.t.tree, 0, SizeMode::FileSize, &filters);
    EXPECT_EQ(rows.total_count, 8u);
    EXPECT_EQ(find_row(rows, "iso"), nullptr);
}

TEST(TypeList, EveryFileOfAKindLargestFirst) {
    Folder f;
    // An extension of nullopt selects a whole category, while an empty string selects only the
    // category's files without an extension.
    const auto list = [&](TypeKey key, uint64_t below = 0) {
        return build_type_list(f.t.tree, below, key, SizeMode::FileSize);
    };
    // runme at 4000 bytes comes before Makefile at 500.
    EXPECT_EQ(list({TypeCategory::Other, std::string("")}),
              (std::vector<NodeIndex>{static_cast<NodeIndex>(f.exe),
                                      static_cast<NodeIndex>(f.makefile)}));
    EXPECT_EQ(list({TypeCategory::DiskImages, std::nullopt}),
              (std::vector<NodeIndex>{static_cast<NodeIndex>(f.iso1),
                                      static_cast<NodeIndex>(f.iso2)}));
    // Below src only rescue.ISO is left.
    EXPECT_EQ(list({TypeCategory::DiskImages, std::nullopt}, f.src),
              (std::vector<NodeIndex>{static_cast<NodeIndex>(f.iso2)}));
    EXPECT_EQ(list({TypeCategory::Libraries, std::string("so.6")}).size(), 1u);
    EXPECT_TRUE(list({TypeCategory::Logs, std::nullopt}).empty());
}

// A list read from the rows' index is the list made from the names, for
// every kind, below the root and below a folder, with and without filters.
TEST(TypeList, ListsFromTheRowsIndexEqualListsFromTheNames) {
    Folder f;
    FileFilters filters;
    filters.apply(FilterKind::Exclude, "*.iso");
    filters.prepare(f.t.tree, 1);
    // Each pass compares the two ways for every category key and every extension key that the rows
    // hold.
    for (const FileFilter* filter : {static_cast<const FileFilter*>(nullptr),
                                     static_cast<const FileFilter*>(&filters)}) {
        for (const uint64_t below : {uint64_t{0}, f.src}) {
            TypeRowsBuilder builder(f.t.tree, below, SizeMode::FileSize, true);
            // step returns true once the walk is done, and a budget of SIZE_MAX lets one call
            // cover it all; finish then consumes the builder.
            builder.step(f.t.tree, SIZE_MAX, filter);
            const TypeRows rows = std::move(builder).finish();
            // The index must fit the tree it will be read against.
            ASSERT_TRUE(rows.index.fits(f.t.tree));
            for (const CategoryRow& c : rows.categories) {
                std::vector<TypeKey> keys{{c.category, std::nullopt}};
                for (const ExtensionRow& e : c.extensions) keys.push_back({c.category, e.extension});
                for (const TypeKey& key : keys)
                    EXPECT_EQ(build_type_list(f.t.tree, below, key, SizeMode::FileSize, filter,
                                              &rows.index),
                              build_type_list(f.t.tree, below, key, SizeMode::FileSize, filter))
                        << category_key(key.category) << " " << key.extension.value_or("*");
            }
        }
    }
}

TEST(TypeList, EqualSizesKeepTheWalkOrder) {
    KindsTree t;
    std::vector<NodeIndex> made;
    for (int i = 0; i < 50; ++i)
        made.push_back(static_cast<NodeIndex>(t.file(0, "f" + std::to_string(i) + ".log", 10)));
    // All fifty files have the same size, so the list must keep their creation order, which here
    // is the walk order.
    EXPECT_EQ(build_type_list(t.tree, 0, {TypeCategory::Logs, std::nullopt}, SizeMode::FileSize),
              made);
}

TEST(TypeList, IncludePatternOfAnExtension) {
    EXPECT_EQ(include_pattern_of("tar.gz"), "*.tar.gz");
    // No pattern can name files without an extension, so none is made for the empty one.
    EXPECT_EQ(include_pattern_of(""), std::nullopt);
    FileFilters filters;
    filters.apply(FilterKind::Include, *include_pattern_of("so.6"));
    EXPECT_TRUE(filters.passes_name("libx.so.6"));
    // The pattern it makes matches regardless of case, but not another version number.
    EXPECT_TRUE(filters.passes_name("LIBY.SO.6"));
    EXPECT_FALSE(filters.passes_name("libx.so.7"));
}

}  // namespace
}  // namespace vellora

namespace vellora {
namespace {

// Built a few entries at a time, as the window builds them over frames, the
// rows are the same as built at once.
TEST(TypeRows, StepsGiveTheSameRows) {
    Folder f;
    TypeRowsBuilder builder(f.t.tree, 0, SizeMode::FileSize);
    size_t steps = 1;
    while (!builder.step(f.t.tree, 3)) ++steps;
    // More than three calls shows that the work really was split across steps.
    EXPECT_GT(steps, 3u);
    const TypeRows stepped = std::move(builder).finish();
    const TypeRows whole = build_type_rows(f.t.tree, 0, SizeMode::FileSize);
    ASSERT_EQ(stepped.categories.size(), whole.categories.size());
    for (size_t i = 0; i < whole.categories.size(); ++i) {
        EXPECT_EQ(stepped.categories[i].category, whole.categories[i].category);
        EXPECT_EQ(stepped.categories[i].totals, whole.categories[i].totals);
        EXPECT_EQ(stepped.categories[i].extensions.size(), whole.categories[i].extensions.size());
    }
    EXPECT_EQ(stepped.total_bytes, whole.total_bytes);
}

}  // namespace
}  // namespace vellora
