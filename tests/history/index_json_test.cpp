/*
 * Tests the history index's JSON in three ways: `write_index` must produce an exact pretty-printed
 * text, `read_index` must give back equal entries, and `parse_index` must accept or reject
 * hand-built text with specific error messages. `full_entry` and `bare_entry` supply entries with
 * every field set and with the optional fields unset. `entry_text` and `index_text` build minimal
 * valid text that cases splice fields into. Parse errors are checked by their message prefix only.
 */
#include <gtest/gtest.h>

#include "history/history_test_support.h"
#include "history/index_json.h"
#include "support/test_support.h"

namespace vellora {
namespace {

// The root path mixes a two-byte UTF-8 character with a quote, a backslash, newline, tab and the
// control bytes 0x01 and 0x1f, so the expected output shows which characters pass raw and which
// are escaped.
HistoryEntry full_entry() {
    HistoryEntry e;
    e.id = "0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7f40";
    e.root_path = "/home/u/D\xc3\xa9\"q\\\n\t\x01\x1f";
    e.scan_time = {1'700'000'000, 5};
    e.total_size = 100;
    e.file_count = 2;
    e.dir_count = 3;
    e.drive_type = DriveType::SSD;
    e.fs_info = FilesystemInfo{2049, "ext4", 1000, 600, 500, 4096, "Data", std::nullopt};
    return e;
}

// Leaves `drive_type` and `fs_info` unset, which must be written as JSON `null`, and leaves the
// counts at zero.
HistoryEntry bare_entry() {
    HistoryEntry e;
    e.id = "11111111-2222-4333-8444-555555555555";
    e.root_path = "/";
    e.scan_time = {0, 0};
    return e;
}

TEST(IndexJson, WrittenInItsExactForm) {
    test::TempDir dir;
    const std::string path = dir.path() + "/index.json";
    // `write_index` yields a false value on success, so ASSERT_FALSE means the write worked.
    ASSERT_FALSE(write_index(path, {full_entry(), bare_entry()}));
    EXPECT_EQ(test::read_file(path), R"({
  "entries": [
    {
      "id": "0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7f40",
      "root_path": "/home/u/Dé\"q\\\n\t\u0001\u001f",
      "scan_time": {
        "secs_since_epoch": 1700000000,
        "nanos_since_epoch": 5
      },
      "total_size": 100,
      "file_count": 2,
      "dir_count": 3,
      "drive_type": "SSD",
      "fs_info": {
        "device_id": 2049,
        "fs_type": "ext4",
        "total_bytes": 1000,
        "free_bytes": 600,
        "available_bytes": 500,
        "block_size": 4096,
        "volume_name": "Data",
        "device_name": null
      }
    },
    {
      "id": "11111111-2222-4333-8444-555555555555",
      "root_path": "/",
      "scan_time": {
        "secs_since_epoch": 0,
        "nanos_since_epoch": 0
      },
      "total_size": 0,
      "file_count": 0,
      "dir_count": 0,
      "drive_type": null,
      "fs_info": null
    }
  ]
})");

    // Writing to the same path again replaces the whole file, and an empty list is written on one
    // line as `[]`; neither form ends in a newline.
    ASSERT_FALSE(write_index(path, {}));
    EXPECT_EQ(test::read_file(path), "{\n  \"entries\": []\n}");
}

TEST(IndexJson, ReadsBackWhatItWrites) {
    test::TempDir dir;
    const std::string path = dir.path() + "/index.json";
    // This third entry differs from `full_entry` in drive type and in having a device name, so the
    // round trip covers both enum values and a present `device_name`.
    HistoryEntry hdd = full_entry();
    hdd.drive_type = DriveType::HDD;
    hdd.fs_info->device_name = "sda3";
    const std::vector<HistoryEntry> entries = {full_entry(), bare_entry(), hdd};
    ASSERT_FALSE(write_index(path, entries));
    auto r = read_index(path);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r.value().entries, entries);
}

// `extra` is spliced in after `dir_count` inside the entry, and `time_extra` after
// `nanos_since_epoch` inside `scan_time`, so a new field needs a leading comma; bare digits
// instead lengthen the nanosecond number.
std::string entry_text(const std::string& extra = "", const std::string& time_extra = "") {
    return R"({"id": "a", "root_path": "/r", "scan_time": {"secs_since_epoch": 7,
        "nanos_since_epoch": 9)" +
           time_extra + R"(}, "total_size": 1, "file_count": 2, "dir_count": 3)" + extra + "}";
}

std::string index_text(const std::string& entry) {
    return R"({"entries": [)" + entry + "]}";
}

// The error message of parsing `text`, or "ok".
std::string parse_message(const std::string& text) {
    // Unlike `read_index`, whose error has `text()`, `parse_index` returns its error as a string.
    auto r = parse_index(text);
    return r ? "ok" : r.error();
}

TEST(IndexJson, UnknownKeysAreSkippedAndOptionalFieldsDefaultToNull) {
    // Unknown keys holding arrays, objects, numbers, booleans and null appear at the top, entry,
    // `scan_time` and `fs_info` levels. Trailing spaces and a newline follow the closing brace.
    // All of this must parse.
    const std::string text =
        R"({"version": [1, {"a": [[]]}], "entries": [)" +
        entry_text(R"(, "note": {"x": [1, 2.5, null, true]}, "fs_info": {"device_id": 1,
            "fs_type": "xfs", "total_bytes": 2, "free_bytes": 3, "available_bytes": 4,
            "block_size": 5, "extra": "y"})",
                   R"(, "leap": false)") +
        R"(], "more": {"entries": 5}}  )" + "\n";
    auto r = parse_index(text);
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r.value().entries.size(), 1u);
    const HistoryEntry& e = r.value().entries[0];
    EXPECT_EQ(e.id, "a");
    EXPECT_EQ(e.scan_time, (Timestamp{7, 9}));
    EXPECT_EQ(e.total_size, 1u);
    EXPECT_EQ(e.file_count, 2u);
    EXPECT_EQ(e.dir_count, 3u);
    EXPECT_FALSE(e.drive_type);
    ASSERT_TRUE(e.fs_info);
    // `volume_name` and `device_name` are absent from the text, so they come back as nullopt.
    EXPECT_EQ(*e.fs_info, (FilesystemInfo{1, "xfs", 2, 3, 4, 5, std::nullopt, std::nullopt}));
}

TEST(IndexJson, ParsingRules) {
    struct Case {
        std::string text;
        std::string message;  // "ok", or the start of the error message
    };
    // 100000 nested arrays under an unknown key; the case expects "ok", so skipping a value must
    // not fail on depth.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // 18446744073709551616 is 2^64, one past the u64 range, so it reads as a floating point
    // number. 4294967296 is 2^32, one past u32. A seconds value of 2^63 overflows the signed time
    // on its own. u64 max with 1000000000 nanoseconds overflows only when the whole second
    // carries.
    const std::vector<Case> cases = {
        {index_text(""), "ok"},
        {index_text(entry_text(R"(, "drive_type": "HDD", "fs_info": null)")), "ok"},
        {R"({"entries": [], "skip": )" + deep + "}", "ok"},
        {index_text(entry_text(R"(, "drive_type": "ssd")")),
         "unknown variant `ssd`, expected `SSD` or `HDD`"},
        {index_text(entry_text(R"(, "id": "b")")), "duplicate field `id`"},
        {R"({"entries": [], "entries": []})", "duplicate field `entries`"},
        {index_text(entry_text("", R"(, "secs_since_epoch": 1)")),
         "duplicate field `secs_since_epoch`"},
        {R"({})", "missing field `entries`"},
        {index_text(R"({"root_path": "/", "scan_time": {"secs_since_epoch": 1,
             "nanos_since_epoch": 0}, "total_size": 0, "file_count": 0, "dir_count": 0})"),
         "missing field `id`"},
        {index_text(R"({"id": "a", "root_path": "/", "total_size": 0, "file_count": 0,
             "dir_count": 0})"),
         "missing field `scan_time`"},
        {index_text(R"({"id": "a", "root_path": "/", "scan_time": {"secs_since_epoch": 1},
             "total_size": 0, "file_count": 0, "dir_count": 0})"),
         "missing field `nanos_since_epoch`"},
        {index_text(R"({"id": "a", "root_path": "/", "scan_time": {"secs_since_epoch": 1,
             "nanos_since_epoch": 0}, "total_size": 0, "dir_count": 0})"),
         "missing field `file_count`"},
        {index_text(entry_text(R"(, "fs_info": {"device_id": 1, "fs_type": "x",
             "total_bytes": 1, "free_bytes": 1, "available_bytes": 1})")),
         "missing field `block_size`"},
        {R"([])", "invalid type: array, expected the index object"},
        {R"("x")", "invalid type: string, expected the index object"},
        {R"({"entries": {}})", "invalid type: object for `entries`"},
        {R"({"entries": [1]})", "invalid type: integer, expected an entry object"},
        {R"({"entries": [[]]})", "invalid type: array, expected an entry object"},
        {index_text(R"({"id": 5})"), "invalid type: integer for `id`"},
        {index_text(R"({"total_size": -1})"), "invalid type: negative integer for `total_size`"},
        {index_text(R"({"total_size": 1.0})"),
         "invalid type: floating point number for `total_size`"},
        {index_text(R"({"total_size": 18446744073709551616})"),
         "invalid type: floating point number for `total_size`"},
        {index_text(R"({"scan_time": 5})"), "invalid type: integer for `scan_time`"},
        {index_text(R"({"fs_info": []})"), "invalid type: array for `fs_info`"},
        {index_text(entry_text(R"(, "fs_info": {"volume_name": 3})")),
         "invalid type: integer for `volume_name`"},
        {index_text(R"({"scan_time": {"secs_since_epoch": 1, "nanos_since_epoch": 4294967296}})"),
         "invalid value: integer `4294967296`, expected u32"},
        {index_text(R"({"id": "a", "root_path": "/", "scan_time": {"secs_since_epoch":
             9223372036854775808, "nanos_since_epoch": 0}, "total_size": 0, "file_count": 0,
             "dir_count": 0})"),
         "overflow deserializing SystemTime"},
        {index_text(R"({"id": "a", "root_path": "/", "scan_time": {"secs_since_epoch":
             18446744073709551615, "nanos_since_epoch": 1000000000}, "total_size": 0,
             "file_count": 0, "dir_count": 0})"),
         "overflow deserializing SystemTime epoch offset"},
        {index_text("") + " x", "[json.exception.parse_error.101]"},
        {"", "[json.exception.parse_error.101]"},
        {R"({"entries": [)", "[json.exception.parse_error.101]"},
        {"{\"entries\": [], \"k\": \"\xff\"}", "[json.exception.parse_error.101]"},
    };
    // Only the expected prefix is compared, so messages that go on with positions still match. The
    // echoed text is cut to 200 characters because `deep` alone is 200000.
    for (const Case& c : cases) {
        const std::string got = parse_message(c.text);
        EXPECT_EQ(got.substr(0, c.message.size()), c.message) << c.text.substr(0, 200);
    }
}

TEST(IndexJson, WholeSecondsInNanosecondsCarry) {
    // The extra digits extend "9" to 90000000 nanoseconds, still under one second, so the seconds
    // stay 7.
    auto r = parse_index(index_text(entry_text("", "0000000")));  // 9 -> 90000000
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value().entries[0].scan_time, (Timestamp{7, 90'000'000}));
    // 3000000001 nanoseconds carry 3 whole seconds, giving 7 + 3 = 10 seconds and 1 nanosecond.
    r = parse_index(index_text(R"({"id": "a", "root_path": "/", "scan_time": {"secs_since_epoch":
        7, "nanos_since_epoch": 3000000001}, "total_size": 0, "file_count": 0, "dir_count": 0})"));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value().entries[0].scan_time, (Timestamp{10, 1}));
}

// A missing file fails with an IO error carrying the OS message and code, while unparsable content
// fails with a JSON error.
TEST(IndexJson, ReadErrorsAreIoThenJson) {
    test::TempDir dir;
    auto r = read_index(dir.path() + "/missing.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "IO error: No such file or directory (os error 2)");
    const std::string bad = dir.path() + "/bad.json";
    test::write_file(bad, R"({"entries": [}")");
    r = read_index(bad);
    ASSERT_FALSE(r);
    // 45 characters cover "JSON error: " (12) and "[json.exception.parse_error.101] " (33),
    // leaving the parser's position details unchecked.
    EXPECT_EQ(r.error().text().substr(0, 45), "JSON error: [json.exception.parse_error.101] ");
}

}  // namespace
}  // namespace vellora
