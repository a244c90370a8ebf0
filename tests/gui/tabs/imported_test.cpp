// Trees opened from an export: marked as such, and never acted on as the
// local disk by guess.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gui/chrome/header.h"
#include "gui/chrome/import_label.h"
#include "gui/file_actions/file_actions.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "history/manager.h"
#include "ncdu/export.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using test::fake_scans;
using test::Harness;
using test::toast_texts;

// An export of `root` holding one file entry, as `host` made it.
std::string write_export(const Harness& h, const std::string& root, const std::string& entry,
                         const std::optional<std::string>& host, const char* name = "e.json") {
    const std::string file = h.home().path() + "/" + name;
    std::ofstream out(file);
    out << "[1,2,{\"progname\":\"vellora\",\"timestamp\":1700000000";
    if (host) out << ",\"hostname\":\"" << *host << "\"";
    out << "},[{\"name\":\"" << root << "\"}," << entry << "]]";
    return file;
}

std::string file_entry(const std::string& name, uint64_t size, std::optional<int64_t> mtime) {
    std::string e = "{\"name\":\"" + name + "\",\"asize\":" + std::to_string(size) +
                    ",\"dsize\":4096";
    if (mtime) e += ",\"mtime\":" + std::to_string(*mtime);
    return e + "}";
}

struct Trash {
    std::vector<std::string> paths;
    void watch(Harness& h) {
        h.app().services.move_to_trash = [this](const std::string& p) {
            paths.push_back(p);
            return std::optional<std::string>{};
        };
    }
};

TEST(ImportedTabs, DeleteActsOnlyOnTheExactLocalFileTheExportDescribes) {
    Harness h(fake_scans());
    const std::string root = h.home().path() + "/data";
    fs::create_directories(root);
    std::ofstream(root + "/report.pdf") << std::string(36, 'x');
    struct stat st {};
    ASSERT_EQ(::stat((root + "/report.pdf").c_str(), &st), 0);
    const int64_t mtime = st.st_mtime;
    const std::string here = this_host_name();

    struct Case {
        const char* what;
        std::optional<std::string> host;
        uint64_t size;
        std::optional<int64_t> mtime;
        const char* entry_name;
        std::optional<std::string> refusal;  // the start of the reason; none: trashed
    };
    const Case cases[] = {
        {"another machine's export", "elsewhere", 36, mtime, "report.pdf",
         "Not done: the export was made on elsewhere"},
        {"another size", here, 5'000'000'000, mtime, "report.pdf", "Not done: " + root},
        {"another time", here, 36, mtime - 60, "report.pdf", "Not done: " + root},
        {"no time in the export", here, 36, std::nullopt, "report.pdf",
         "Not done: the export does not say when"},
        {"no such local file", here, 36, mtime, "gone.pdf", "Not done: " + root + "/gone.pdf"},
        {"the very file, no host named", std::nullopt, 36, mtime, "report.pdf", std::nullopt},
        {"the very file, this host", here, 36, mtime, "report.pdf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file =
            write_export(h, root, file_entry(c.entry_name, c.size, c.mtime), c.host);
        open_imported_scan(h.app(), file, h.now());
        Trash trash;
        trash.watch(h);
        const size_t toasts = h.app().toasts.items.size();
        ASSERT_TRUE(h.app().active().origin);
        perform_file_action(h.app(), FileAction::Delete, 1);
        if (c.refusal) {
            EXPECT_TRUE(trash.paths.empty());
            ASSERT_GT(h.app().toasts.items.size(), toasts);
            EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Error);
            EXPECT_EQ(h.app().toasts.items.back().message.rfind(*c.refusal, 0), 0u)
                << h.app().toasts.items.back().message;
            // Renaming and revealing are refused the same way.
            perform_file_action(h.app(), FileAction::Rename, 1);
            EXPECT_FALSE(h.app().active().pending_rename);
        } else {
            EXPECT_EQ(trash.paths, std::vector<std::string>{root + "/report.pdf"});
        }
    }
}

TEST(ImportedTabs, TheTabAndItsSavedScanSayWhereTheTreeCameFrom) {
    Harness h(fake_scans());
    const std::string file =
        write_export(h, "/srv/web", file_entry("a", 10, 1), std::string("web1"), "server.json");
    open_imported_scan(h.app(), file, h.now());
    const Tab& tab = h.app().active();
    ASSERT_TRUE(tab.origin);
    EXPECT_EQ(*tab.origin, (ScanOrigin{file, "web1", 1700000000, true}));
    EXPECT_EQ(tab_title(tab), "web (imported)");
    const std::string label = import_label(*tab.origin);
    EXPECT_EQ(label.rfind("Imported: server.json, web1, ", 0), 0u) << label;
    EXPECT_EQ(import_details(*tab.origin)[0], "Export file: " + file);

    // Opened again from the history, it is still an import.
    ASSERT_EQ(h.app().history_store->entries.size(), 1u);
    const std::string id = h.app().history_store->entries[0].id;
    open_history_entry(h.app(), id, h.now());
    ASSERT_TRUE(h.app().active().origin);
    EXPECT_EQ(h.app().active().origin->host, "web1");
}

// An export imported and saved by the command line is still an import when
// the window reopens it from the history: no file action on the local files
// at its paths, and no rescan of the local folder.
TEST(ImportedTabs, AnImportSavedByTheCommandLineReopensAsAnImport) {
    Harness h(fake_scans());
    const std::string root = h.home().path() + "/data";
    fs::create_directories(root);
    std::ofstream(root + "/report.pdf") << "local";
    const std::string file =
        write_export(h, root, file_entry("report.pdf", 5, 1), std::string("web1"));
    const auto r = test::run_process({VELLORA_BIN, "--cli", "--save", file});
    ASSERT_EQ(r.status, 0) << r.err;

    AppState again = create_app_state(std::nullopt, h.app().services, h.now());
    ASSERT_TRUE(again.history_store);
    ASSERT_EQ(again.history_store->entries.size(), 1u);
    open_history_entry(again, again.history_store->entries[0].id, h.now());
    ASSERT_TRUE(again.active().origin);
    EXPECT_EQ(*again.active().origin, (ScanOrigin{file, "web1", 1700000000, true}));
    Trash trash;
    again.services.move_to_trash = [&](const std::string& p) {
        trash.paths.push_back(p);
        return std::optional<std::string>{};
    };
    perform_file_action(again, FileAction::Delete, 1);
    EXPECT_TRUE(trash.paths.empty());
    EXPECT_TRUE(fs::exists(root + "/report.pdf"));
}

// A trashed link of an imported tree that cannot return to the tree in place
// (its file's other link may carry it now) leaves the tree as it is: Undo never
// replaces the import with a scan of the local folder.
TEST(ImportedTabs, UndoNeverTurnsAnImportIntoALocalScan) {
    Harness h(fake_scans());
    const std::string root = h.home().path() + "/data";
    fs::create_directories(root);
    std::ofstream(root + "/report.pdf") << "12345";
    struct stat st {};
    ASSERT_EQ(::stat((root + "/report.pdf").c_str(), &st), 0);
    const std::string link = ",\"ino\":77,\"nlink\":2}";
    std::string entry = file_entry("report.pdf", 5, st.st_mtime);
    std::string other = file_entry("copy.pdf", 5, st.st_mtime);
    entry.pop_back();
    other.pop_back();
    open_imported_scan(h.app(),
                       write_export(h, root, entry + link + "," + other + link, this_host_name()),
                       h.now());
    Tab& tab = h.app().active();
    ASSERT_TRUE(tab.origin);
    std::optional<uint64_t> report;
    for (const uint64_t c : tab.tree[tab.tree.root].children())
        if (tab.tree[c].name() == "report.pdf") report = c;
    ASSERT_TRUE(report);
    ASSERT_TRUE(tab.tree[*report].hard_link());
    Trash trash;
    trash.watch(h);
    h.app().services.restore_from_trash = [](const std::string&, const TrashSpot&) {
        return RestoreOutcome{};
    };
    perform_file_action(h.app(), FileAction::Delete, *report);
    ASSERT_EQ(trash.paths, std::vector<std::string>{root + "/report.pdf"});
    ASSERT_EQ(h.app().trashed.size(), 1u);
    undo_trash(h.app(), h.app().trashed[0], h.now());
    EXPECT_TRUE(h.fake_scans().empty());
    EXPECT_TRUE(h.app().active().origin);
    EXPECT_FALSE(h.app().active().scanning);
}

// "Rescan here" makes the tab a local scan of the folder the export names;
// an export of an unknown place has no folder to rescan.
TEST(ImportedTabs, RescanHereScansTheLocalFolderAndAnUnknownPlaceHasNone) {
    Harness h(fake_scans());
    const std::string root = h.home().path() + "/data";
    fs::create_directories(root);
    open_imported_scan(h.app(), write_export(h, root, file_entry("a", 1, 1), std::nullopt), h.now());
    rescan_active(h.app(), h.now());
    ASSERT_EQ(h.fake_scans().size(), 1u);
    EXPECT_EQ(h.fake_scans()[0].path, root);
    EXPECT_FALSE(h.app().active().origin);

    for (const char* place : {".", "../../etc", "relative/dir"}) {
        SCOPED_TRACE(place);
        const std::string file = write_export(h, place, file_entry("a", 1, 1), std::nullopt);
        open_imported_scan(h.app(), file, h.now());
        const Tab& tab = h.app().active();
        ASSERT_TRUE(tab.origin);
        EXPECT_FALSE(tab.origin->root_known);
        EXPECT_EQ(tab.root_path, file);
        EXPECT_EQ(tab_title(tab), "e.json (imported)");
        EXPECT_EQ(h.app().history_store->entries[0].root_path, file);
        rescan_active(h.app(), h.now());
        EXPECT_EQ(h.fake_scans().size(), 1u);  // nothing scanned, "." least of all
        EXPECT_EQ(toast_texts(h.app()).back(),
                  "This export does not say which folder it describes: no rescan and no file "
                  "actions");
        Trash trash;
        trash.watch(h);
        bool copied = false;
        h.app().services.set_clipboard_text = [&](const std::string&) { copied = true; };
        perform_file_action(h.app(), FileAction::Delete, 1);
        perform_file_action(h.app(), FileAction::Copy, 1);
        EXPECT_TRUE(trash.paths.empty());
        EXPECT_FALSE(copied);
    }
}

// An import is announced as a finished scan is, digits grouped alike, and
// leaves its tab showing the tree with no scan running.
TEST(ImportedTabs, AnImportIsAnnouncedAsAFinishedScan) {
    Harness h(fake_scans());
    std::string entries;
    for (int i = 0; i < 1200; ++i) {
        if (i > 0) entries += ",";
        entries += file_entry("f" + std::to_string(i), 1, 1);
    }
    open_imported_scan(h.app(), write_export(h, "/srv", entries, std::nullopt), h.now());
    const auto texts = toast_texts(h.app());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().rfind("Scan complete: 1,200 files, 1 folder", 0), 0u) << texts.front();
    const Tab& tab = h.app().active();
    EXPECT_FALSE(tab.scanning);
    EXPECT_FALSE(tab.view.layout.scanning);
    EXPECT_EQ(tab.root_path, "/srv");
    ASSERT_TRUE(tab.origin);
    ASSERT_TRUE(tab.scan_started_wall);
    EXPECT_EQ(tab.scan_started_wall->secs, 1700000000);
}

// A history whose index was lost is rebuilt when the window opens, and the
// window says so once.
TEST(HistoryRepair, TheWindowSaysOnceThatTheIndexWasRebuilt) {
    Harness h(fake_scans());
    const std::string file = write_export(h, "/srv", file_entry("a", 1, 1), std::nullopt);
    open_imported_scan(h.app(), file, h.now());
    open_imported_scan(h.app(), file, h.now());
    fs::remove(h.history_dir() + "/index.json");
    AppState again = create_app_state(std::nullopt, h.app().services, h.now());
    ASSERT_TRUE(again.history_store);
    EXPECT_EQ(again.history_store->entries.size(), 2u);
    EXPECT_FALSE(again.history_store->notice);  // told, and so cleared
    const auto texts = toast_texts(again);
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "The history index was missing; it was rebuilt from the saved scans (2 "
                         "found)"),
              1);
}

}  // namespace
}  // namespace vellora
