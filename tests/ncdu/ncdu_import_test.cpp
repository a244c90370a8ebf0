/*
 * Tests that import_ncdu turns ncdu JSON exports into a ScanTree with totals, failures and skipped
 * folders, and that it refuses malformed, out-of-range or oversized input with an exact message
 * and position. Most tests build export text inline, write it to a temporary file through
 * import_text, and inspect either ImportResult::scan or ImportResult::error. The export tests
 * build a tree by applying ScanMessages in order (a folder is started before its children and
 * finished after them), write it with write_ncdu_export, then import it back and compare each node
 * by index.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "ncdu/export.h"
#include "ncdu/import.h"
#include "ncdu/raw_json_source.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;

std::string write_file(const TempDir& d, const std::string& name, const std::string& content) {
    const std::string path = d.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The temporary folder lives only for this call, so every check has to rely on the returned
// result, not on the file.
ImportResult import_text(const std::string& content) {
    TempDir d;
    return import_ncdu(write_file(d, "x.json", content));
}

// A linear search by display name. On a miss it records a non-fatal failure and returns the folder
// itself, so the calling test goes on instead of crashing.
const NodeRef child(const ScanTree& t, NodeIndex dir, std::string_view name) {
    for (const NodeIndex c : t.get(dir).children())
        if (t.get(c).name() == name) return t.get(c);
    ADD_FAILURE() << "no child " << name;
    return t.get(dir);
}

TEST(NcduImport, ReadsWhatNcduAndGduWrite) {
    // Folder sizes of their own (ncdu) are ignored; links and pipes (notreg)
    // are not counted; hard-link fields and unknown keys are read and ignored.
    const auto r = import_text(R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1700000000},
[{"name":"/srv/data","asize":4096,"dsize":4096,"dev":65024},
{"name":"b","asize":300,"dsize":4096,"ino":12,"hlnkc":true,"nlink":2},
[{"name":"locked","asize":4096,"dsize":4096,"read_error":true}],
{"name":"lnk","asize":1,"notreg":true},
[{"name":"sub","asize":4096,"dsize":4096,"extra":{"a":[1,{"b":null}]}},
{"name":"a","asize":5000,"dsize":8192,"mtime":1600000000.0}],
[{"name":"proc","dev":20,"excluded":"othfs"}],
{"name":"mnt","excluded":"otherfs"},
{"name":"skip.me","excluded":"pattern"},
[{"name":"skip.dir","excluded":"pattern"}],
{"name":"gone","read_error":true}]])");
    ASSERT_TRUE(r.scan) << r.error.text();
    const ImportedScan& s = *r.scan;
    EXPECT_EQ(s.root_path, "/srv/data");
    EXPECT_EQ(s.timestamp, 1700000000);
    // Two failures: the folder "locked" and the file "gone", both marked read_error.
    EXPECT_EQ(s.failures, 2u);
    const NodeRef root = s.tree.get(s.tree.root);
    EXPECT_EQ(root.name(), "data");
    // 5300 = "b" 300 + "a" 5000 inside "sub". The folders' own asize of 4096 and the notreg "lnk"
    // add nothing.
    EXPECT_EQ(root.size(), 5300u);
    // 12288 = "b" 4096 + "a" 8192; folder dsize values are ignored as well.
    EXPECT_EQ(root.disk_size(), 12288u);
    EXPECT_EQ(root.file_count(), 3u);  // b, a and the failed "gone"
    EXPECT_EQ(root.status_kind(), StatusKind::Complete);
    EXPECT_EQ(child(s.tree, 0, "locked").status_kind(), StatusKind::Failed);
    EXPECT_EQ(child(s.tree, 0, "gone").status_kind(), StatusKind::Failed);
    EXPECT_EQ(child(s.tree, 0, "sub").size(), 5000u);
    // Only the other-filesystem exclusions ("proc" and "mnt") are listed; the two "pattern"
    // exclusions are not among them.
    ASSERT_EQ(s.skipped_entries.size(), 2u);
    EXPECT_EQ(s.skipped_entries[0].path, "data/proc");
    EXPECT_EQ(s.skipped_entries[1].reason.kind, SkipReason::Kind::DifferentFilesystem);
    EXPECT_EQ(s.skipped.size(), 2u);
}

TEST(NcduImport, RawBytesInNamesAreAccepted) {
    // ncdu writes names that are not UTF-8 as raw bytes; the tree keeps the
    // repaired text of the name.
    const auto r = import_text("[1,2,{},[{\"name\":\"/r\"},{\"name\":\"bad\xff\xc3(n\",\"asize\":5},"
                               "{\"name\":\"ok \xc3\xa9\\u00e9\\\"\",\"asize\":1}]]");
    ASSERT_TRUE(r.scan) << r.error.text();
    const ScanTree& t = r.scan->tree;
    // The stray 0xff and the cut sequence starting with 0xc3 each become one U+FFFD; the "(" after
    // them survives.
    EXPECT_EQ(t.get(t.get(0).children()[0]).name(), "bad\xEF\xBF\xBD\xEF\xBF\xBD(n");
    EXPECT_EQ(t.get(t.get(0).children()[1]).name(), "ok \xc3\xa9\xc3\xa9\"");
    // ...and its bytes, which file actions and a new export use.
    EXPECT_EQ(t.raw_name(t.get(0).children()[0]), "bad\xff\xc3(n");
    EXPECT_EQ(t.raw_name(t.get(0).children()[1]), "ok \xc3\xa9\xc3\xa9\"");
    // A pair of noncharacters turns back into one byte, while a lone noncharacter with no partner
    // is left as it is.
    EXPECT_EQ(restore_raw_bytes("a\xEF\xB7\x97\xEF\xB7\xAF" "b\xEF\xB7\x90"), "a\xff" "b\xEF\xB7\x90");
}

TEST(NcduImport, RawBytesAcrossReadBlocks) {
    // Sequences (valid and not) that straddle the reader's 64 KiB blocks.
    for (size_t pad = 65520; pad < 65540; ++pad) {
        // White space between the values moves the name to the block's end.
        std::string head = "[1,2,{},[{\"name\":\"/r\"},";
        // head is padded to pad - 12 bytes and the name's opening adds 12 more, so the euro sign
        // starts at offset pad. For pad 65531 to 65535 the six test bytes straddle the 65536
        // boundary; at 65536 and beyond they start in the next block.
        head += std::string(pad - head.size() - 12, ' ') + "{\"name\":\"xxx";
        std::string name;
        name += "\xe2\x82\xac\xff\xe2\x82";  // euro sign, a stray byte, a cut sequence
        const auto r = import_text(head + name + "\",\"asize\":1}]]");
        ASSERT_TRUE(r.scan) << pad << ": " << r.error.text();
        const auto got = r.scan->tree.get(1).name();
        // The last nine bytes must be the intact euro sign followed by two U+FFFD: one for the
        // stray byte and one for the cut sequence at the end of the name.
        EXPECT_EQ(got.substr(got.size() - 9), "\xe2\x82\xac\xEF\xBF\xBD\xEF\xBF\xBD") << pad;
    }
}

TEST(NcduImport, RefusesWhatIsNotAnExport) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Extra elements after the tree inside the outer array are accepted, but any text after the
    // array's closing bracket is refused.
    const Case cases[] = {
        {"[1,2,{},\n[{\"name\":\"/r\"},\n{\"name\":\"a\",\"asize\":}]]",
         "line 3, column 21: syntax error while parsing value - unexpected '}'; expected '[', "
         "'{', or a literal"},
        {"{\"a\":1}", "the file is not an ncdu export (it is not a JSON array)"},
        {"[2,0,{},[{\"name\":\"/r\"}]]", "unsupported format version 2 (only 1 is known)"},
        {"[1,99999,{},[{\"name\":\"/r\"}]]", "the version numbers are not numbers from 0 to 10000"},
        {"[1,2,{}]", "the file holds no directory tree"},
        {"[1,2,{},{\"name\":\"/r\"}]", "the root is not a directory"},
        {"[1,2,{},[]]", "a directory has no information object"},
        {"[1,2,{},[{\"name\":\"/r\"},{\"asize\":3}]]", "an entry has no name"},
        {"[1,2,{},[{\"name\":\"/r\"},{\"name\":\"../x\"}]]",
         "an entry has a name that is not a plain file name: \"../x\""},
        {"[1,2,{},[{\"name\":\"/r\"},[{\"name\":\"..\"}]]]",
         "an entry has a name that is not a plain file name: \"..\""},
        {"[1,2,{},[{\"name\":\"/r\"},{\"name\":\"a\\u0000b\"}]]",
         "an entry has an empty name or one with a NUL byte"},
        {"[1,2,{},[{\"name\":\"/r\"},{\"name\":\"a\",\"asize\":-1}]]",
         "asize of \"a\" is negative (key \"asize\", line 1, column 45)"},
        {"[1,2,{},[{\"name\":\"/r\"},7]]", "a directory entry is neither an object nor an array"},
        {"[1,2,{},[{\"name\":\"/r\"},[{\"name\":\"x\"}]", "line 1, column 37: syntax error while "
                                                       "parsing array - unexpected end of input; "
                                                       "expected ']'"},
        {"", "line 1, column 0: syntax error while parsing value - unexpected end of input; "
             "expected '[', '{', or a literal"},
        {"[1,2,{},[{\"name\":\"/r\"}]] x",
         "line 1, column 26: syntax error while parsing value - invalid literal; last read: "
         "'\"/r\"}]] x'; expected end of input"},
        {"[1,2,{},[{\"name\":\"/r\"}],[{\"name\":\"/other\"}]]", ""},  // extra data is ignored
    };
    // An empty expected error marks input that must be accepted.
    for (const auto& c : cases) {
        const auto r = import_text(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(r.scan) << c.text << ": " << r.error.text();
            continue;
        }
        EXPECT_FALSE(r.scan) << c.text;
        EXPECT_EQ(r.error.text(), c.error) << c.text;
    }
}

// A size must be a non-negative whole number below 2^64; anything else is
// refused with its key and where it ends in the file, never read as 0.
TEST(NcduImport, SizesOfTheWrongTypeAreRefusedWithTheirPosition) {
    struct Case {
        std::string value;
        std::string error;
    };
    const std::string before = "[1,2,{},[{\"name\":\"/r\"},\n{\"name\":\"a\",\"asize\":";
    const Case cases[] = {
        {"\"12345\"", "asize of \"a\" is not a non-negative whole number but a string (key "
                      "\"asize\", line 2, column 27)"},
        {"true", "asize of \"a\" is not a non-negative whole number but a boolean (key \"asize\", "
                 "line 2, column 24)"},
        {"null", "asize of \"a\" is not a non-negative whole number but null (key \"asize\", line "
                 "2, column 24)"},
        {"[1]", "asize of \"a\" is not a non-negative whole number but an array (key \"asize\", "
                "line 2, column 21)"},
        {"{}", "asize of \"a\" is not a non-negative whole number but an object (key \"asize\", "
               "line 2, column 21)"},
        {"100.0", "asize of \"a\" is not a whole number (key \"asize\", line 2, column 25)"},
        {"1e3", "asize of \"a\" is not a whole number (key \"asize\", line 2, column 23)"},
        {"18446744073709551616",
         "asize of \"a\" is too large (2^64 or more) (key \"asize\", line 2, column 40)"},
        {"-18446744073709551617",
         "asize of \"a\" is negative (key \"asize\", line 2, column 41)"},
    };
    for (const Case& c : cases) {
        const auto r = import_text(before + c.value + "}]]");
        EXPECT_FALSE(r.scan) << c.value;
        EXPECT_EQ(r.error.text(), c.error) << c.value;
    }
    // 2^64 - 1 is the largest accepted size and must arrive exactly, not clipped or rounded.
    const auto r = import_text(before + "18446744073709551615,\"dsize\":0}]]");
    ASSERT_TRUE(r.scan) << r.error.text();
    EXPECT_EQ(r.scan->tree.get(1).size(), UINT64_MAX);
}

// What a hostile export could make take memory without bounds is refused: a
// name longer than the system allows, a text far longer than any name or
// path, nesting deeper than any path.
TEST(NcduImport, LimitsOfNamesTextsAndNesting) {
    // The name's text starts after 32 bytes, so 256 bytes end at column 288 and the error points
    // at column 289.
    const std::string head = "[1,2,{},[{\"name\":\"/r\"},{\"name\":\"";
    auto r = import_text(head + std::string(255, 'n') + "\"}]]");
    EXPECT_TRUE(r.scan) << r.error.text();
    r = import_text(head + std::string(256, 'n') + "\"}]]");
    EXPECT_EQ(r.error.text(), "a name is longer than 255 bytes (line 1, column 289)");
    r = import_text(head + std::string(10'000'000, 'n') + "\"}]]");
    // 65569 = 32 + 65536 + 1: the text is refused as soon as it passes the limit, without reading
    // the rest of the 10 MB.
    EXPECT_EQ(r.error.text(), "a text is longer than 65536 bytes (line 1, column 65569)");
    std::string deep = "[1,2,{},[{\"name\":\"/r\"},{\"name\":\"f\",\"x\":";
    deep += std::string(200'000, '[');
    r = import_text(deep);
    EXPECT_EQ(r.error.text(), "the export nests deeper than 10000 levels (line 1, column 10037)");

    // Folders are entries, not nesting: a tree 100,000 folders deep is read
    // whole, and a value nested too deeply inside its deepest folder is
    // still refused.
    constexpr size_t kLevels = 100'000;
    std::string folders = "[1,2,{},[{\"name\":\"/r\"}";
    for (size_t i = 0; i < kLevels; ++i) folders += ",[{\"name\":\"d\"}";
    // kLevels + 1 brackets close every folder and the root's own array, and the last one closes
    // the outer array.
    std::string tail = ",{\"name\":\"f\",\"asize\":7}" + std::string(kLevels + 1, ']') + "]";
    r = import_text(folders + tail);
    ASSERT_TRUE(r.scan) << r.error.text();
    const ScanTree& t = r.scan->tree;
    // kLevels + 2 nodes: the root, 100,000 folders and the one file. They are indexed in file
    // order, so node kLevels is the deepest folder.
    ASSERT_EQ(t.size(), kLevels + 2);
    EXPECT_EQ(t.get(0).size(), 7u);
    EXPECT_EQ(t.get(0).dir_count(), kLevels + 1);  // the root counts itself
    EXPECT_EQ(t.get(kLevels).children().size(), 1u);
    // The same folders, this time with unclosed brackets inside the last entry: the nesting limit
    // applies to values within an entry, not to folder depth.
    r = import_text(folders + ",{\"name\":\"f\",\"x\":" + std::string(200'000, '['));
    EXPECT_NE(r.error.text().find("the export nests deeper than 10000 levels"), std::string::npos)
        << r.error.text();
}

// A root that is not an absolute path names no known folder: the tree is kept
// under the export's own path and marked as of an unknown place.
TEST(NcduImport, RootsThatAreNotAbsoluteAreOfAnUnknownPlace) {
    TempDir d;
    // The empty root is refused, while "." and relative paths are accepted and put under the
    // export file's own path.
    for (const char* root : {".", "../../etc", "relative/dir", ""}) {
        const std::string file = write_file(
            d, "e.json",
            std::string("[1,2,{\"hostname\":\"web1\",\"timestamp\":5},[{\"name\":\"") + root +
                "\"},{\"name\":\"a\",\"asize\":1}]]");
        const auto r = import_ncdu(file);
        if (std::string(root).empty()) {
            EXPECT_FALSE(r.scan);
            continue;
        }
        ASSERT_TRUE(r.scan) << root << ": " << r.error.text();
        EXPECT_FALSE(r.scan->root_known) << root;
        EXPECT_EQ(r.scan->root_path, file) << root;
        const ScanOrigin origin = import_origin(*r.scan, file);
        // The origin carries the export's hostname and timestamp, and false for the unknown place.
        EXPECT_EQ(origin, (ScanOrigin{file, "web1", 5, false})) << root;
    }
    const auto r = import_text("[1,2,{},[{\"name\":\"/srv\"}]]");
    ASSERT_TRUE(r.scan);
    EXPECT_TRUE(r.scan->root_known);
    EXPECT_EQ(r.scan->root_path, "/srv");
    // The export names no hostname, so host stays empty.
    EXPECT_FALSE(r.scan->host);
}

TEST(NcduImport, DeepNestingIsReadWithoutRecursion) {
    std::string text = "[1,2,{},[{\"name\":\"/r\"}";
    const int depth = 3000;
    for (int i = 0; i < depth; ++i) text += ",[{\"name\":\"d\"}";
    text += ",{\"name\":\"f\",\"asize\":7}";
    for (int i = 0; i <= depth; ++i) text += "]";
    text += "]";
    const auto r = import_text(text);
    ASSERT_TRUE(r.scan) << r.error.text();
    EXPECT_EQ(r.scan->tree.get(0).size(), 7u);
    // 3000 folders plus the root give a dir_count of 3001, and the file's 7 bytes reach the root
    // through every level.
    EXPECT_EQ(r.scan->tree.get(0).dir_count(), depth + 1u);
}

TEST(NcduExport, RoundTripKeepsTheTree) {
    ScanTree t;
    t.apply(ScanMessage::dir_started(0, 0, NO_PARENT, "root"));
    // Quotes and a backslash in a name test the writer's escaping.
    t.apply(ScanMessage::dir_started(0, 1, 0, "docs \"quoted\"\\"));
    // The newline and the control byte need escapes. The timestamp's nanosecond part of 5 is
    // dropped by the round trip: only whole seconds come back.
    t.apply(ScanMessage::file_scanned(0, 2, 1, 3072, 4096, Timestamp{1600000000, 5}, "a\nb\x01.pdf"));
    t.apply(ScanMessage::file_scanned(0, 3, 0, 100, 4096, std::nullopt, "caf\xc3\xa9.txt"));
    t.apply(ScanMessage::dir_started(0, 4, 0, "locked"));
    // Node 4 is started as a folder and then fails; it is the single failure expected after
    // import.
    t.apply(ScanMessage::entry_failed(0, 4, 4, "locked", "Permission denied (os error 13)"));
    t.apply(ScanMessage::dir_skipped(0, 5, 0, "proc", {SkipReason::Kind::VirtualFilesystem, "proc"}));
    t.apply(ScanMessage::dir_skipped(0, 6, 0, "mnt", {SkipReason::Kind::DifferentFilesystem, {}}));
    t.apply(ScanMessage::dir_finished(0, 1, 1));
    // Display text and raw bytes differ here, so the export must write the raw bytes, which come
    // back as this node's raw_name.
    ScanMessage raw = ScanMessage::file_scanned(0, 7, 0, 9, 4096, std::nullopt, "x\xEF\xBF\xBD");
    raw.raw_name = "x\xff";
    t.apply(raw);
    t.apply(ScanMessage::dir_finished(0, 0, 6));
    // Skip kinds are keyed by node index and must come back equal after the round trip.
    const SkipKinds skipped = {{5, SkipReason::Kind::VirtualFilesystem},
                               {6, SkipReason::Kind::DifferentFilesystem}};
    TempDir d;
    const std::string file = d.path() + "/out.json";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(write_ncdu_export(f, t, "/home/u/root", skipped, 1234));
    std::fclose(f);

    const auto r = import_ncdu(file);
    ASSERT_TRUE(r.scan) << r.error.text();
    const ScanTree& u = r.scan->tree;
    EXPECT_EQ(r.scan->root_path, "/home/u/root");
    EXPECT_EQ(r.scan->timestamp, 1234);
    EXPECT_EQ(r.scan->skipped, skipped);
    EXPECT_EQ(r.scan->failures, 1u);
    // Equal node counts, together with the comparison by index below, require the import to assign
    // indexes in the same order as the original tree.
    ASSERT_EQ(u.size(), t.size());
    for (NodeIndex i = 0; i < t.size(); ++i) {
        EXPECT_EQ(u.get(i).name(), t.get(i).name()) << i;
        if (i > 0) {
            // The root is left out of the raw-name comparison; on import its name comes from the
            // last part of the root path ("/home/u/root" gives "root").
            EXPECT_EQ(u.raw_name(i), t.raw_name(i)) << i;
        }
        EXPECT_EQ(u.get(i).size(), t.get(i).size()) << i;
        EXPECT_EQ(u.get(i).disk_size(), t.get(i).disk_size()) << i;
        EXPECT_EQ(u.get(i).file_count(), t.get(i).file_count()) << i;
        EXPECT_EQ(u.get(i).dir_count(), t.get(i).dir_count()) << i;
        EXPECT_EQ(u.get(i).is_dir(), t.get(i).is_dir()) << i;
        EXPECT_EQ(u.get(i).status_kind() == StatusKind::Failed,
                  t.get(i).status_kind() == StatusKind::Failed) << i;
    }
    EXPECT_EQ(u.get(2).modified(), (Timestamp{1600000000, 0}));
}

TEST(NcduExport, FailedWriteIsReported) {
    // Every write to /dev/full fails. With 5000 entries the output outgrows the stdio buffer, so
    // the failure shows up while writing, and write_ncdu_export must return false.
    std::FILE* f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    ScanTree t;
    t.apply(ScanMessage::dir_started(0, 0, NO_PARENT, "r"));
    for (int i = 1; i < 5000; ++i)
        t.apply(ScanMessage::file_scanned(0, i, 0, 1, 1, std::nullopt, "some file name"));
    EXPECT_FALSE(write_ncdu_export(f, t, "/r", {}, 0));
    std::fclose(f);
}

}  // namespace
}  // namespace vellora
