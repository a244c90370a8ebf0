#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>

#include "history/history_test_support.h"
#include "history/index_json.h"
#include "history/manager.h"
#include "support/test_support.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Points the per-user folders at a temporary home for the length of a test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class HistoryTest : public ::testing::Test {
  public:
    test::TempDir home;
    const std::string data_dir = home.path() + "/data";
    ScopedEnv home_env{"HOME", home.path().c_str()};
    ScopedEnv data_env{"XDG_DATA_HOME", data_dir.c_str()};
    ScopedEnv config_env{"XDG_CONFIG_HOME", (home.path() + "/config").c_str()};
    ScopedEnv gsettings_env{"GSETTINGS_BACKEND", "memory"};
    const std::string history_dir = data_dir + "/vellora/history";
    const std::string index_path = history_dir + "/index.json";

    ScanTree tree = test::sample_tree();
    std::vector<SkippedEntry> skipped = {
        {"/data/top/net", "net", SkipReason{SkipReason::Kind::DifferentFilesystem, {}}, {}}};
    std::optional<FilesystemInfo> fs_info =
        FilesystemInfo{2049, "ext4", 1000, 600, 500, 4096, std::nullopt, "sda3"};

    HistoryStore open() {
        auto r = open_history();
        if (!r) ADD_FAILURE() << r.error().text();
        return r ? std::move(r.value()) : HistoryStore{};
    }

    std::optional<HistoryError> add(HistoryStore& store, const std::string& root = "/data/top",
                                    DriveType drive = DriveType::HDD) {
        return add_scan(
            store, FinishedScan{root, tree, skipped, fs_info, drive, Instant{}, Instant{} + 3s});
    }

    std::string bin(const std::string& id) const { return history_dir + "/" + id + ".bin"; }
};

TEST_F(HistoryTest, FolderFollowsTheDataDirectoryRules) {
    EXPECT_EQ(history_dir_path(), history_dir);
    {
        ScopedEnv relative("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(history_dir_path(), home.path() + "/.local/share/vellora/history");
    }
    {
        ScopedEnv unset("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(history_dir_path(), home.path() + "/.local/share/vellora/history");
    }
}

TEST_F(HistoryTest, OpeningCreatesTheFolderButNoIndex) {
    HistoryStore store = open();
    EXPECT_TRUE(fs::is_directory(history_dir));
    EXPECT_FALSE(fs::exists(index_path));
    EXPECT_TRUE(store.entries.empty());
    EXPECT_EQ(store.history_dir, history_dir);
    EXPECT_EQ(store.index_path, index_path);
}

TEST_F(HistoryTest, OpeningFailsWhenTheFolderCannotBeMade) {
    test::write_file(data_dir, "a file where a folder should be");
    auto r = open_history();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "IO error: Not a directory (os error 20)");
}

TEST_F(HistoryTest, OpeningRemovesOnlyStaleLeftoversOfInterruptedSaves) {
    open();
    const auto two_hours_ago = fs::file_time_type::clock::now() - 2h;
    struct File {
        const char* name;
        bool old;
        bool removed;
    } const files[] = {
        {"0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7f40.bin.3fa9c01b.tmp", true, true},
        {"index.json.00ff00ff.tmp", true, true},
        {"index.json.12345678.tmp", false, false},  // a save may still be at work
        {"notes.tmp", true, false},                 // not a writer's name
        {"index.json.1234567g.tmp", true, false},
        {"0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7f40.bin", false, false},
    };
    for (const File& f : files) {
        const std::string path = history_dir + "/" + f.name;
        test::write_file(path, "x");
        if (f.old) fs::last_write_time(path, two_hours_ago);
    }
    fs::create_directory(history_dir + "/folder.0badcafe.tmp");
    fs::last_write_time(history_dir + "/folder.0badcafe.tmp", two_hours_ago);

    open();
    for (const File& f : files) {
        EXPECT_EQ(fs::exists(history_dir + "/" + f.name), !f.removed) << f.name;
    }
    EXPECT_TRUE(fs::is_directory(history_dir + "/folder.0badcafe.tmp"));
}

TEST_F(HistoryTest, AddedScansAreListedNewestFirstAndLoadBack) {
    HistoryStore store = open();
    const auto before = std::chrono::system_clock::now().time_since_epoch();
    ASSERT_FALSE(add(store, "/data/first", DriveType::SSD));
    ASSERT_FALSE(add(store, "/data/second"));
    ASSERT_EQ(store.entries.size(), 2u);
    const HistoryEntry& newest = store.entries[0];
    EXPECT_EQ(newest.root_path, "/data/second");
    EXPECT_EQ(store.entries[1].root_path, "/data/first");
    EXPECT_TRUE(is_entry_id(newest.id));
    EXPECT_NE(newest.id, store.entries[1].id);
    EXPECT_GE(newest.scan_time.secs,
              std::chrono::duration_cast<std::chrono::seconds>(before).count());
    EXPECT_EQ(newest.total_size, 100u);
    EXPECT_EQ(newest.file_count, 1u);
    EXPECT_EQ(newest.dir_count, 3u);
    EXPECT_EQ(newest.drive_type, DriveType::HDD);
    EXPECT_EQ(store.entries[1].drive_type, DriveType::SSD);
    EXPECT_EQ(newest.fs_info, fs_info);
    EXPECT_TRUE(fs::exists(bin(newest.id)));

    // The file on disk lists the same entries in the same order.
    auto index = read_index(index_path);
    ASSERT_TRUE(index) << index.error().text();
    EXPECT_EQ(index.value().entries, store.entries);
    HistoryStore reopened = open();
    EXPECT_EQ(reopened.entries, store.entries);

    auto loaded = load_history_entry(reopened, newest.id);
    ASSERT_TRUE(loaded) << loaded.error().text();
    const SavedScan& scan = loaded.value();
    EXPECT_EQ(scan.root_path, "/data/second");
    EXPECT_EQ(scan.scan_time, newest.scan_time);
    EXPECT_EQ(scan.scan_duration_secs, 3.0);
    EXPECT_EQ(scan.skipped, skipped);
    ASSERT_EQ(scan.tree.size(), tree.size());
    for (uint64_t i = 0; i < tree.size(); ++i) EXPECT_EQ(scan.tree.node_data(i), tree.node_data(i));
}

TEST_F(HistoryTest, EmptyTreeIsSavedWithZeroTotals) {
    HistoryStore store = open();
    tree = ScanTree{};
    ASSERT_FALSE(add(store));
    EXPECT_EQ(store.entries[0].total_size, 0u);
    EXPECT_EQ(store.entries[0].dir_count, 0u);
    EXPECT_TRUE(load_history_entry(store, store.entries[0].id));
}

TEST_F(HistoryTest, UnknownKeysVanishAndMissingOptionalsStayNull) {
    fs::create_directories(history_dir);
    test::write_file(index_path, R"({"entries": [{"id": "11111111-2222-4333-8444-555555555555",
        "root_path": "/r", "scan_time": {"secs_since_epoch": 1, "nanos_since_epoch": 2},
        "total_size": 3, "file_count": 4, "dir_count": 5, "colour": "red"}]})");
    HistoryStore store = open();
    ASSERT_EQ(store.entries.size(), 1u);
    EXPECT_FALSE(store.entries[0].drive_type);
    EXPECT_FALSE(store.entries[0].fs_info);
    ASSERT_FALSE(save_index(store));
    const std::string text = test::read_file(index_path);
    EXPECT_EQ(text.find("colour"), std::string::npos);
    EXPECT_NE(text.find("\"drive_type\": null,\n      \"fs_info\": null\n"), std::string::npos);
}

// Three saved scans, listed by the index and made older than an hour, as
// after a few days of use. Their ids, newest first.
std::vector<std::string> save_three_old_scans(HistoryTest& t, HistoryStore& store);

// Whatever happened to the index (deleted by the user, a link to a folder that
// is briefly not there, a link loop, unreadable), opening the history loses no
// saved scan: they are listed again from their own files and the user is told.
TEST_F(HistoryTest, AMissingOrUnreadableIndexIsRebuiltFromTheSavedScans) {
    struct Case {
        const char* what;
        std::function<void()> break_index;
        HistoryNotice::Kind kind;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"deleted", [&] { fs::remove(index_path); }, HistoryNotice::Kind::Missing, ""},
        {"dangling link",
         [&] {
             fs::remove(index_path);
             fs::create_symlink(home.path() + "/unmounted/index.json", index_path);
         },
         HistoryNotice::Kind::Missing, ""},
        {"link loop",
         [&] {
             fs::remove(index_path);
             fs::create_symlink("index.json", index_path);
         },
         HistoryNotice::Kind::Unreadable, "Too many levels of symbolic links (os error 40)"},
        {"a folder",
         [&] {
             fs::remove(index_path);
             fs::create_directory(index_path);
         },
         HistoryNotice::Kind::Unreadable, "IO error: Is a directory (os error 21)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(history_dir);
        HistoryStore first = open();
        const std::vector<std::string> ids = save_three_old_scans(*this, first);
        c.break_index();

        HistoryStore store = open();
        std::vector<std::string> listed;
        for (const HistoryEntry& e : store.entries) listed.push_back(e.id);
        EXPECT_EQ(listed, ids);
        for (const std::string& id : ids) EXPECT_TRUE(fs::exists(bin(id))) << id;
        ASSERT_TRUE(store.notice);
        EXPECT_EQ(store.notice->kind, c.kind);
        EXPECT_EQ(store.notice->detail, c.detail);
        EXPECT_EQ(store.notice->recovered, 3u);
        EXPECT_EQ(store.entries[0].root_path, "/data/c");
        EXPECT_EQ(store.entries[0].total_size, 100u);
        EXPECT_EQ(store.entries[0].file_count, 1u);
        EXPECT_EQ(store.entries[0].drive_type, DriveType::HDD);
        EXPECT_TRUE(load_history_entry(store, ids[2]));
    }
    // The text the command line prints.
    EXPECT_EQ((HistoryNotice{HistoryNotice::Kind::Missing, {}, {}, 3}).text(),
              "The history index was missing; it was rebuilt from 3 saved scans");
    EXPECT_EQ((HistoryNotice{HistoryNotice::Kind::Unreadable, "Permission denied (os error 13)", {},
                             1})
                  .text(),
              "The history index could not be read (Permission denied (os error 13)); the "
              "history was rebuilt from 1 saved scan");
}

// A missing index, once rebuilt, is written with the next save: the link it
// was leads to the new index, and every earlier scan is listed in it.
TEST_F(HistoryTest, TheNextSaveWritesTheRebuiltIndex) {
    HistoryStore first = open();
    const std::vector<std::string> ids = save_three_old_scans(*this, first);
    fs::remove(index_path);
    fs::create_directories(home.path() + "/dotfiles");
    fs::create_symlink(home.path() + "/dotfiles/index.json", index_path);
    HistoryStore store = open();
    EXPECT_FALSE(fs::exists(home.path() + "/dotfiles/index.json"));  // opening writes nothing
    ASSERT_FALSE(add(store));
    EXPECT_TRUE(fs::is_symlink(index_path));
    auto index = read_index(index_path);
    ASSERT_TRUE(index) << index.error().text();
    ASSERT_EQ(index.value().entries.size(), 4u);
    EXPECT_EQ(index.value().entries[1].id, ids[0]);
}

// A damaged index is copied aside and replaced at once by one rebuilt from the
// saved scans; saving works again straight away, and the user is told where
// the copy is.
TEST_F(HistoryTest, ADamagedIndexIsKeptAsideAndRebuilt) {
    HistoryStore first = open();
    const std::vector<std::string> ids = save_three_old_scans(*this, first);
    const std::string damaged = R"({"entries": [{"id": )";
    test::write_file(index_path, damaged);

    HistoryStore store = open();
    ASSERT_EQ(store.entries.size(), 3u);
    EXPECT_EQ(store.entries[0].id, ids[0]);
    ASSERT_TRUE(store.notice);
    EXPECT_EQ(store.notice->kind, HistoryNotice::Kind::Damaged);
    EXPECT_EQ(store.notice->recovered, 3u);
    const std::string kept = store.notice->kept_as;
    EXPECT_TRUE(kept.starts_with(index_path + ".damaged-")) << kept;
    EXPECT_EQ(test::read_file(kept), damaged);
    EXPECT_NE(store.notice->text().find("it was kept as " + kept + " and rebuilt from 3 saved scans"),
              std::string::npos)
        << store.notice->text();
    auto index = read_index(index_path);
    ASSERT_TRUE(index) << index.error().text();
    EXPECT_EQ(index.value().entries.size(), 3u);
    ASSERT_FALSE(add(store));
    EXPECT_EQ(read_index(index_path).value().entries.size(), 4u);

    // Damaged while this process had it open: the next save keeps it aside too.
    test::write_file(index_path, "{");
    store.notice.reset();
    ASSERT_FALSE(add(store));
    EXPECT_EQ(read_index(index_path).value().entries.size(), 5u);
    ASSERT_TRUE(store.notice);
    EXPECT_EQ(store.notice->kind, HistoryNotice::Kind::Damaged);
    EXPECT_EQ(test::read_file(store.notice->kept_as), "{");
    EXPECT_NE(store.notice->kept_as, kept);
}

// An index whose reading fails half way (here: a file whose every read is an
// I/O error) is not damaged: it is neither kept aside nor replaced, and the
// history is listed from the saved scans for this session.
TEST_F(HistoryTest, AReadErrorOnTheIndexIsNoDamage) {
    HistoryStore first = open();
    save_three_old_scans(*this, first);
    fs::remove(index_path);
    fs::create_symlink("/proc/self/mem", index_path);
    const auto index = read_index(index_path);
    ASSERT_FALSE(index);
    EXPECT_EQ(index.error().kind, HistoryError::Kind::Io) << index.error().text();

    HistoryStore store = open();
    EXPECT_EQ(store.entries.size(), 3u);
    ASSERT_TRUE(store.notice);
    EXPECT_EQ(store.notice->kind, HistoryNotice::Kind::Unreadable);
    EXPECT_TRUE(fs::is_symlink(index_path));
    for (const auto& e : fs::directory_iterator(history_dir))
        EXPECT_FALSE(e.path().filename().string().starts_with("index.json.damaged")) << e.path();
}

TEST_F(HistoryTest, LoadFailures) {
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    const std::string id = store.entries[0].id;

    auto r = load_history_entry(store, "no-such-id");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "History entry not found: no-such-id");

    test::write_file(bin(id), "NOPE, not a scan");
    r = load_history_entry(store, id);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "Not a valid Vellora scan file");

    test::write_file(bin(id), "VLR");
    r = load_history_entry(store, id);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "IO error: unexpected end of file");

    fs::remove(bin(id));
    r = load_history_entry(store, id);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "IO error: No such file or directory (os error 2)");
}

TEST_F(HistoryTest, DeleteRemovesTheEntryAndItsFile) {
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    ASSERT_FALSE(add(store));
    const std::string gone = store.entries[0].id, kept = store.entries[1].id;
    ASSERT_FALSE(delete_entry(store, gone));
    ASSERT_EQ(store.entries.size(), 1u);
    EXPECT_EQ(store.entries[0].id, kept);
    EXPECT_FALSE(fs::exists(bin(gone)));
    EXPECT_TRUE(fs::exists(bin(kept)));
    EXPECT_EQ(open().entries, store.entries);

    // A .bin removed by hand is no obstacle.
    fs::remove(bin(kept));
    EXPECT_FALSE(delete_entry(store, kept));
    EXPECT_TRUE(store.entries.empty());

    auto err = delete_entry(store, kept);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "History entry not found: " + kept);
}

TEST_F(HistoryTest, ClearRemovesFilesAndEmptiesTheIndexEvenWhenRemovalFails) {
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    ASSERT_FALSE(add(store));
    const std::string stubborn = store.entries[0].id;
    // A folder in place of the .bin file cannot be unlinked.
    fs::remove(bin(stubborn));
    fs::create_directories(bin(stubborn) + "/inside");
    ASSERT_FALSE(clear_history(store));
    EXPECT_TRUE(store.entries.empty());
    EXPECT_EQ(test::read_file(index_path), "{\n  \"entries\": []\n}");
    EXPECT_EQ(test::folder_names(history_dir),
              (std::vector<std::string>{stubborn + ".bin", "index.json", "index.lock"}));
}

// Ids from a tampered index never become paths: loading fails as not found,
// deleting and clearing drop only the index entry.
TEST_F(HistoryTest, IdsThatAreNotUuidsNeverNameFiles) {
    fs::create_directories(history_dir);
    const std::string victim = home.path() + "/victim";
    test::write_file(victim + ".bin", "precious");
    const std::string decoy = "AAAAAAAA-2222-4333-8444-555555555555";  // upper case
    test::write_file(bin(decoy), "also kept");
    const std::vector<std::string> bad_ids = {"../../../victim", decoy, "", "x/../index"};
    std::vector<HistoryEntry> entries;
    for (const std::string& id : bad_ids) {
        HistoryEntry e;
        e.id = id;
        entries.push_back(e);
    }
    ASSERT_FALSE(write_index(index_path, entries));
    HistoryStore store = open();
    ASSERT_EQ(store.entries.size(), bad_ids.size());

    for (const std::string& id : bad_ids) {
        auto r = load_history_entry(store, id);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text(), "History entry not found: " + id);
    }
    ASSERT_FALSE(delete_entry(store, bad_ids[0]));
    EXPECT_EQ(store.entries.size(), bad_ids.size() - 1);
    ASSERT_FALSE(clear_history(store));
    EXPECT_TRUE(store.entries.empty());
    EXPECT_EQ(test::read_file(victim + ".bin"), "precious");
    EXPECT_EQ(test::read_file(bin(decoy)), "also kept");
}

TEST_F(HistoryTest, EntryIdShape) {
    for (int i = 0; i < 20; ++i) {
        const std::string id = new_entry_id();
        EXPECT_TRUE(is_entry_id(id)) << id;
        EXPECT_EQ(id[14], '4') << id;                                          // version 4
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;  // variant
    }
    for (const char* bad :
         {"0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7f4", "0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7f400",
          "0f8e4a527c1d-4b6e-9a3f-2d5c8b1e7f40-", "0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7fG0",
          "0F8E4A52-7C1D-4B6E-9A3F-2D5C8B1E7F40", "0f8e4a52_7c1d_4b6e_9a3f_2d5c8b1e7f40"})
        EXPECT_FALSE(is_entry_id(bad)) << bad;
}

TEST_F(HistoryTest, UnsavableScanLeavesNoFileAndNoEntry) {
    HistoryStore store = open();
    auto err = add(store, "/data/\xff");
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(),
              "Serialization error: path contains invalid UTF-8 characters");
    EXPECT_TRUE(store.entries.empty());
    EXPECT_TRUE(test::folder_names(history_dir).empty());
}

// When the index cannot be replaced, the save is undone at once: no entry in
// memory that the index lacks, no unlisted file waiting an hour to be removed.
TEST_F(HistoryTest, IndexWriteFailureUndoesTheSave) {
    HistoryStore store = open();
    fs::create_directories(index_path + "/blocked");
    auto err = add(store);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "IO error: Is a directory (os error 21)");
    EXPECT_TRUE(store.entries.empty());
    EXPECT_EQ(test::folder_names(history_dir),
              (std::vector<std::string>{"index.json", "index.lock"}));
}

TEST_F(HistoryTest, FailedIndexWriteLeavesTheOldIndexWhole) {
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    const std::string saved_id = store.entries[0].id;
    const std::string old_index = test::read_file(index_path);
    for (int i = 0; i < 40; ++i) {
        HistoryEntry e = store.entries[0];
        e.id = new_entry_id();
        store.entries.push_back(e);
    }
    {
        test::FileSizeLimit limit(8 * 1024);
        auto err = save_index(store);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->text(), "Could not write the history index: File too large (os error 27)");
    }
    EXPECT_EQ(test::read_file(index_path), old_index);
    EXPECT_EQ(test::folder_names(history_dir),
              (std::vector<std::string>{saved_id + ".bin", "index.json", "index.lock"}));
}

// Two windows share one history: each write first merges what the other wrote
// since, so neither drops the other's scans, and a removal on one side is not
// undone by the other.
TEST_F(HistoryTest, TwoInstancesMergeTheirIndexWrites) {
    HistoryStore a = open();
    HistoryStore b = open();
    ASSERT_FALSE(add(a, "/data/from-a"));
    ASSERT_FALSE(add(b, "/data/from-b"));
    auto listed = [&] {
        auto index = read_index(index_path);
        EXPECT_TRUE(index) << index.error().text();
        std::vector<std::string> roots;
        if (index)
            for (const HistoryEntry& e : index.value().entries) roots.push_back(e.root_path);
        return roots;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"/data/from-b", "/data/from-a"}));
    ASSERT_EQ(b.entries.size(), 2u);

    ASSERT_FALSE(add(a, "/data/again-a"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"/data/again-a", "/data/from-b", "/data/from-a"}));

    // b deletes a's first scan; a's next write must not bring it back.
    const std::string gone = a.entries.back().id;
    ASSERT_EQ(a.entries.back().root_path, "/data/from-a");
    ASSERT_FALSE(delete_entry(b, gone));
    ASSERT_FALSE(add(a, "/data/last-a"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"/data/last-a", "/data/again-a", "/data/from-b"}));
    for (const HistoryEntry& e : a.entries) EXPECT_NE(e.id, gone);
    for (const HistoryEntry& e : a.entries) EXPECT_TRUE(fs::exists(bin(e.id))) << e.root_path;
}

// The same with real processes writing at the same moment: the lock keeps
// every read-merge-write whole.
TEST_F(HistoryTest, ConcurrentProcessesKeepEveryEntry) {
    open();
    constexpr int kProcesses = 3;
    constexpr int kScansEach = 8;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto store = open_history();
            if (!store) ::_exit(2);
            for (int i = 0; i < kScansEach; ++i) {
                const std::string root = "/p" + std::to_string(p) + "/" + std::to_string(i);
                if (add_scan(store.value(), FinishedScan{root, tree, skipped, fs_info,
                                                         DriveType::SSD, {}, {}}))
                    ::_exit(3);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const HistoryStore after = open();
    EXPECT_EQ(after.entries.size(), size_t{kProcesses * kScansEach});
    for (const HistoryEntry& e : after.entries) EXPECT_TRUE(fs::exists(bin(e.id))) << e.root_path;
}

TEST(HistoryMerge, EntriesFromDiskGoInTimeOrder) {
    auto entry = [](const char* id, int64_t secs) {
        HistoryEntry e;
        e.id = id;
        e.scan_time = Timestamp{secs, 0};
        return e;
    };
    const std::vector<HistoryEntry> mine = {entry("m3", 30), entry("m1", 10)};
    const std::vector<HistoryEntry> disk = {entry("d4", 40), entry("d2", 20), entry("m1", 10),
                                            entry("d0", 0)};
    const std::vector<std::string> synced = {"m1", "d0"};
    std::vector<std::string> ids;
    for (const HistoryEntry& e : merge_entries(mine, disk, synced)) ids.push_back(e.id);
    // d0 was known and is gone here, so it was deleted here; m3 is new here.
    EXPECT_EQ(ids, (std::vector<std::string>{"d4", "m3", "d2", "m1"}));
}

// An entry both sides knew was saved before anything new, whatever its time
// says: one saved while the clock was ahead does not stay first for good.
TEST(HistoryMerge, NewEntriesGoBeforeKnownOnesDatedInTheFuture) {
    auto entry = [](const char* id, int64_t secs) {
        HistoryEntry e;
        e.id = id;
        e.scan_time = Timestamp{secs, 0};
        return e;
    };
    const std::vector<HistoryEntry> mine = {entry("ahead", 4'000'000'000), entry("old", 10)};
    const std::vector<HistoryEntry> disk = {entry("ahead", 4'000'000'000), entry("new", 20),
                                            entry("old", 10)};
    std::vector<std::string> ids;
    for (const HistoryEntry& e : merge_entries(mine, disk, {"ahead", "old"})) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"new", "ahead", "old"}));
}

// Saved scans that no entry lists are removed when the history opens, once
// they are old enough that no save can still be writing its index entry. A
// file that does not read as a saved scan of a known version was never
// listed for that reason (a rebuilt index skips it), and is kept.
TEST_F(HistoryTest, OpeningRemovesOldUnlistedScans) {
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    ASSERT_FALSE(add(store, "/data/other"));
    const std::string listed = store.entries[0].id;
    const std::string old_orphan = store.entries[1].id;
    ASSERT_FALSE(delete_entry(store, old_orphan));
    fs::copy_file(bin(listed), bin(old_orphan));  // a saved scan the index no longer lists
    const auto two_hours_ago = fs::file_time_type::clock::now() - 2h;
    fs::last_write_time(bin(listed), two_hours_ago);
    fs::last_write_time(bin(old_orphan), two_hours_ago);
    const std::string young_orphan = new_entry_id();
    const std::string linked_orphan = new_entry_id();
    const std::string newer_version = new_entry_id();
    const std::string not_a_scan = new_entry_id();
    fs::copy_file(bin(listed), bin(young_orphan));
    test::write_file(history_dir + "/notes.bin", "x");
    fs::last_write_time(history_dir + "/notes.bin", two_hours_ago);
    test::write_file(home.path() + "/target", "kept");
    fs::create_symlink(home.path() + "/target", bin(linked_orphan));
    test::write_file(bin(newer_version),
                     test::file_header(SCAN_FILE_VERSION + 1).append(test::body_start()).s);
    fs::last_write_time(bin(newer_version), two_hours_ago);
    test::write_file(bin(not_a_scan), "x");
    fs::last_write_time(bin(not_a_scan), two_hours_ago);

    open();
    EXPECT_TRUE(fs::exists(bin(listed)));
    EXPECT_FALSE(fs::exists(bin(old_orphan)));
    EXPECT_TRUE(fs::exists(bin(young_orphan)));
    EXPECT_TRUE(fs::exists(history_dir + "/notes.bin"));
    EXPECT_TRUE(fs::is_symlink(bin(linked_orphan)));
    EXPECT_EQ(test::read_file(home.path() + "/target"), "kept");
    EXPECT_TRUE(fs::exists(bin(newer_version)));
    EXPECT_TRUE(fs::exists(bin(not_a_scan)));
}

// A newer version's saved scan is left out of an index rebuilt from the files,
// and survives the next openings, once that index is written.
TEST_F(HistoryTest, ARebuiltIndexNeverCostsTheScansItCouldNotRead) {
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    const std::string newer = new_entry_id();
    test::write_file(bin(newer),
                     test::file_header(SCAN_FILE_VERSION + 1).append(test::body_start()).s);
    fs::last_write_time(bin(newer), fs::file_time_type::clock::now() - 2h);
    fs::remove(index_path);
    store = open();
    EXPECT_EQ(store.entries.size(), 1u);
    ASSERT_FALSE(add(store));  // writes the rebuilt index
    open();
    open();
    EXPECT_TRUE(fs::exists(bin(newer)));
}

// An index that is a link into another folder stays a link after every write,
// and the file it leads to holds the new index.
TEST_F(HistoryTest, LinkedIndexStaysALink) {
    open();
    const std::string real = home.path() + "/dotfiles/index.json";
    fs::create_directories(home.path() + "/dotfiles");
    ASSERT_FALSE(write_index(real, {}));
    fs::create_symlink("../../../dotfiles/index.json", index_path);
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    ASSERT_FALSE(add(store));
    EXPECT_TRUE(fs::is_symlink(index_path));
    auto index = read_index(real);
    ASSERT_TRUE(index) << index.error().text();
    EXPECT_EQ(index.value().entries.size(), 2u);
    EXPECT_EQ(test::folder_names(home.path() + "/dotfiles"), std::vector<std::string>{"index.json"});
}

// A saved scan is always a file the program wrote itself; a link in its place
// is refused instead of being followed wherever it leads.
TEST_F(HistoryTest, LinkInPlaceOfASavedScanIsNotFollowed) {
    HistoryStore store = open();
    ASSERT_FALSE(add(store));
    const std::string id = store.entries[0].id;
    const std::string elsewhere = home.path() + "/elsewhere.bin";
    fs::rename(bin(id), elsewhere);
    fs::create_symlink(elsewhere, bin(id));
    auto r = load_history_entry(store, id);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "IO error: Too many levels of symbolic links (os error 40)");
    // Read directly, where following is asked for, the same file loads.
    EXPECT_TRUE(read_saved_scan(bin(id), Links::Follow));
}

std::vector<std::string> save_three_old_scans(HistoryTest& t, HistoryStore& store) {
    for (const char* root : {"/data/a", "/data/b", "/data/c"}) {
        EXPECT_FALSE(t.add(store, root));
    }
    std::vector<std::string> ids;
    const auto old = fs::file_time_type::clock::now() - 3h;
    for (const HistoryEntry& e : store.entries) {
        ids.push_back(e.id);
        fs::last_write_time(t.bin(e.id), old);
    }
    return ids;
}

// The index is written through links, but never over a FIFO or a device a
// link leads to: the save fails and the node stays as it was.
TEST_F(HistoryTest, AnIndexLinkedToAFifoIsNeverReplaced) {
    HistoryStore store = open();
    const std::string fifo = home.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, index_path);
    auto err = add(store);
    ASSERT_TRUE(err);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(index_path));
    EXPECT_EQ(test::folder_names(history_dir), (std::vector<std::string>{"index.json", "index.lock"}));
}

TEST(HistoryErrorText, EveryVariant) {
    const std::vector<std::pair<HistoryError, std::string>> cases = {
        {HistoryError::data_dir_unavailable(), "Could not determine application data directory"},
        {HistoryError::io("Permission denied (os error 13)"),
         "IO error: Permission denied (os error 13)"},
        {HistoryError::json("bad"), "JSON error: bad"},
        {HistoryError::serialization(SavedScanError::not_scan_file()),
         "Not a valid Vellora scan file"},
        {HistoryError::serialization(SavedScanError::unsupported_version(5)),
         "Unsupported format version: 5"},
        {HistoryError::serialization(SavedScanError::encoding("x")), "Serialization error: x"},
        {HistoryError::serialization(SavedScanError::io("y")), "IO error: y"},
        {HistoryError::serialization(SavedScanError::checksum("/h/a.bin")),
         "The saved scan /h/a.bin is damaged: its checksum does not match"},
        {HistoryError::entry_not_found("abc"), "History entry not found: abc"},
        {HistoryError::busy(),
         "The history is busy: another Vellora process has held it for more than 3 seconds"},
        {HistoryError::index_write("No space left on device (os error 28)"),
         "Could not write the history index: No space left on device (os error 28)"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.text(), text);
}

}  // namespace
}  // namespace vellora
