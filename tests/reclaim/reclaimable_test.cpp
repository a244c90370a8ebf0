/*
 * Checks the reclaimable-space rules end to end. Each test builds a folder tree in a TempDir,
 * scans it with the SSD scanner settings into a ScanTree, and runs find_reclaimable over it with
 * the built-in or a loaded rule set. candidates_in reduces each candidate to its rule name, tier
 * and path below the scanned folder, so tests can compare plain strings. safe_fixtures pairs every
 * Safe rule name with a tree it must flag and a similar tree that no rule may flag. Other tests
 * cover the rule file parser, the merging of a user's file, the free-space figure with hard links,
 * cancellation and the command-line report.
 */
#include "reclaim/reclaimable.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "scanner/exclude_probe.h"
#include "scanner/scanner.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;

// Applies every message except ScanFinished to the tree until receive_blocking returns false, and
// only then joins the scan thread, so the returned tree holds the whole walk.
ScanTree scan_tree(const std::string& path) {
    ScanTree tree;
    ScanHandle h = start_scan(path, config_for(DriveType::SSD));
    ScanMessage m;
    while (h.receive_blocking(m))
        if (m.kind != MessageKind::ScanFinished) tree.apply(m);
    h.join();
    return tree;
}

// Reads the whole file as raw bytes, with no newline translation.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line reads or scans it.
void write(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One candidate in a form the tests can compare, with the rule's name and tier copied out of the
// rule it points to.
struct Found {
    std::string rule;
    std::string path;  // below the scanned folder
    ReclaimTier tier;
};

// The candidates of a scan of `root`, whose home folder is `root` too.
std::vector<Found> candidates_in(const std::string& root,
                                 const std::vector<ReclaimRule>& rules = builtin_reclaim_rules()) {
    // The scan's root is also passed as the home folder below, so rules for places under home,
    // such as .cache or .local/share/Trash, match inside the temporary tree.
    const ScanTree tree = scan_tree(root);
    std::vector<Found> out;
    // substr(root.size() + 1) drops the root and its slash: with root /tmp/t and a candidate at
    // /tmp/t/app/node_modules, the stored path is app/node_modules.
    for (const ReclaimCandidate& c : find_reclaimable(tree, root, rules, root))
        out.push_back({c.rule->name, tree.full_path(c.node, root).substr(root.size() + 1),
                       c.rule->tier});
    return out;
}

// A tag file whose first line is kCachedirSignature, followed by a comment line, as the matching
// cache-directory-tag fixture needs.
const std::string kTag = std::string(kCachedirSignature) + "\n# made by a test\n";

// Each Safe rule: a folder it must suggest, and one that looks alike but
// must not be suggested by any rule.
struct Fixture {
    // Builds the tree that the rule must flag in the given folder, and returns the flagged
    // folder's path relative to that folder.
    std::function<std::string(const TempDir&)> matching;  // returns the candidate's path
    // Builds a similar tree in which no rule at all may find a candidate.
    std::function<void(const TempDir&)> look_alike;
};

// For rules that name a folder under ~/.cache. The candidate is .cache/<owner>, and the look-alike
// puts the same owner folder under documents, so a match has to come from the place below home and
// not from the folder's name.
Fixture home_cache(const std::string& owner) {
    return {[owner](const TempDir& d) {
                d.file(".cache/" + owner + "/blob", 5000);
                return ".cache/" + owner;
            },
            [owner](const TempDir& d) { d.file("documents/" + owner + "/blob", 5000); }};
}

std::map<std::string, Fixture> safe_fixtures() {
    std::map<std::string, Fixture> f;
    f["cache-directory-tag"] = {
        [](const TempDir& d) {
            d.file("stuff/blob", 5000);
            write(d.path() + "/stuff/CACHEDIR.TAG", kTag);
            return std::string("stuff");
        },
        [](const TempDir& d) {
            d.file("stuff/blob", 5000);
            write(d.path() + "/stuff/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc5\n");
        }};
    // The look-alike has the same node_modules but no package.json beside it.
    f["node-modules"] = {[](const TempDir& d) {
                             d.file("app/package.json", 20);
                             d.file("app/node_modules/dep/index.js", 5000);
                             return std::string("app/node_modules");
                         },
                         [](const TempDir& d) { d.file("app/node_modules/dep/index.js", 5000); }};
    // The matching crate has Cargo.toml beside target; the look-alike is a target folder of
    // documents with no Cargo.toml.
    f["cargo-target"] = {[](const TempDir& d) {
                             d.file("crate/Cargo.toml", 20);
                             d.file("crate/target/debug/tool", 5000);
                             return std::string("crate/target");
                         },
                         [](const TempDir& d) { d.file("plans/target/q3.odt", 5000); }};
    // The look-alike __pycache__ also holds a .txt file, so one non-bytecode file must keep the
    // folder from matching, while .pyc and .pyo both count as bytecode.
    f["python-bytecode"] = {[](const TempDir& d) {
                                d.file("pkg/__pycache__/m.cpython-311.pyc", 5000);
                                d.file("pkg/__pycache__/n.cpython-311.pyo", 5000);
                                return std::string("pkg/__pycache__");
                            },
                            [](const TempDir& d) {
                                d.file("pkg/__pycache__/m.cpython-311.pyc", 5000);
                                d.file("pkg/__pycache__/notes.txt", 5000);
                            }};
    // The matching venv has pyvenv.cfg inside it; the look-alike has lib but no pyvenv.cfg.
    f["python-venv"] = {[](const TempDir& d) {
                            d.file("proj/.venv/pyvenv.cfg", 50);
                            d.file("proj/.venv/lib/site.py", 5000);
                            return std::string("proj/.venv");
                        },
                        [](const TempDir& d) { d.file("proj/.venv/lib/site.py", 5000); }};
    // Maps each owner folder under .cache to its rule's name, which differs from the folder name
    // for two of the three.
    for (const char* owner : {"thumbnails", "mesa_shader_cache", "fontconfig"})
        f[owner == std::string("thumbnails")          ? "thumbnails"
          : owner == std::string("mesa_shader_cache") ? "mesa-shader-cache"
                                                      : "fontconfig-cache"] = home_cache(owner);
    f["firefox-cache"] = home_cache("mozilla");
    f["chromium-cache"] = home_cache("chromium");
    f["chrome-cache"] = home_cache("google-chrome");
    // The matching trash has both files and info; the look-alike has only files.
    f["home-trash"] = {[](const TempDir& d) {
                           d.file(".local/share/Trash/files/old.iso", 5000);
                           d.file(".local/share/Trash/info/old.iso.trashinfo", 60);
                           return std::string(".local/share/Trash");
                       },
                       [](const TempDir& d) { d.file(".local/share/Trash/files/old.iso", 5000); }};
    // The look-alikes are a .Trash-1000 with files but no info, and a .Trash-backup with info but
    // no files and a suffix that is not digits.
    f["volume-trash"] = {[](const TempDir& d) {
                             d.file(".Trash-1000/files/old.iso", 5000);
                             d.file(".Trash-1000/info/old.iso.trashinfo", 60);
                             return std::string(".Trash-1000");
                         },
                         [](const TempDir& d) {
                             d.file(".Trash-1000/files/old.iso", 5000);
                             d.file(".Trash-backup/info/x", 5000);
                         }};
    return f;
}

// The rules file shipped in the source tree must parse to exactly the compiled-in list, so editing
// one without the other fails here.
TEST(ReclaimRules, TheDataFileIsWhatTheProgramCarries) {
    const std::string text = read_file(std::string(VELLORA_SOURCE_DIR) + "/data/reclaimable-rules.tsv");
    std::string error;
    const auto parsed = parse_reclaim_rules(text, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(*parsed, builtin_reclaim_rules());
    for (const ReclaimRule& r : *parsed) {
        // A Tool rule is offered only together with the command that cleans it, so its command
        // must not be empty.
        if (r.tier == ReclaimTier::Tool) {
            EXPECT_FALSE(r.command.empty()) << r.name;
        }
        if (r.tier == ReclaimTier::Safe) {
            // A Safe rule must rest on a marker or a fixed place, never on a folder name alone.
            EXPECT_TRUE(r.marker != ReclaimRule::Marker::None || r.is_path())
                << r.name << ": a Safe rule by name alone";
        }
    }
}

TEST(ReclaimRules, EverySafeRuleMatchesItsFixtureAndNotItsLookAlike) {
    const auto fixtures = safe_fixtures();
    for (const ReclaimRule& r : builtin_reclaim_rules()) {
        if (r.tier != ReclaimTier::Safe) continue;
        const auto it = fixtures.find(r.name);
        // The ASSERT stops the test at the first Safe rule without a fixture, so adding a Safe
        // rule needs a fixture entry under the same name.
        ASSERT_NE(it, fixtures.end()) << "the Safe rule " << r.name << " has no fixture";
        {
            TempDir d;
            const std::string expected = it->second.matching(d);
            const auto found = candidates_in(d.path());
            // Exactly one candidate also proves that no other rule claims the matching tree.
            ASSERT_EQ(found.size(), 1u) << r.name;
            EXPECT_EQ(found[0].rule, r.name);
            EXPECT_EQ(found[0].path, expected);
            EXPECT_EQ(found[0].tier, ReclaimTier::Safe);
        }
        {
            TempDir d;
            it->second.look_alike(d);
            const auto found = candidates_in(d.path());
            // gtest evaluates the streamed message only when the check fails, so found[0] is read
            // only when found is not empty.
            EXPECT_TRUE(found.empty()) << r.name << "'s look-alike matched " << found[0].rule
                                       << " at " << found[0].path;
        }
    }
}

// Folder names common in build output, each holding only a document and no marker, must yield
// nothing.
TEST(ReclaimRules, NamesAloneProveNothing) {
    TempDir d;
    d.file("build/report.odt", 5000);  // a build folder of documents
    d.file("dist/flyer.pdf", 5000);
    d.file("venv/notes.txt", 5000);
    d.file("target/goals.md", 5000);
    EXPECT_TRUE(candidates_in(d.path()).empty());
}

TEST(ReclaimRules, CandidatesDetailsAndOrder) {
    TempDir d;
    d.file("web/package.json", 20);
    d.file("web/node_modules/a/big.js", 40000);
    // A node_modules nested inside a candidate is covered by that candidate and is not listed
    // again.
    d.file("web/node_modules/a/node_modules/b/x.js", 1000);  // inside: not a second candidate
    d.file("web/node_modules/a/package.json", 20);
    d.file("cpp/build/CMakeCache.txt", 9000);
    d.file("cpp/build/out.o", 90000);
    d.file("crate/Cargo.toml", 10);
    d.file("crate/target/t", 3000);
    const ScanTree tree = scan_tree(d.path());
    const auto found = find_reclaimable(tree, d.path(), builtin_reclaim_rules(), "");
    // There are three candidates because the inner node_modules is not counted. The expected order
    // matches the sizes: about 99000 bytes for cpp/build, 41000 for web/node_modules and 3000 for
    // crate/target.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].rule->name, "cmake-build");
    EXPECT_EQ(found[0].rule->tier, ReclaimTier::Review);
    EXPECT_EQ(found[0].marker, "CMakeCache.txt");
    EXPECT_EQ(found[1].rule->name, "node-modules");
    EXPECT_EQ(found[1].marker, "package.json");
    // With nothing linked from outside, a candidate frees its whole disk size.
    EXPECT_EQ(found[1].frees, tree[found[1].node].disk_size());
    EXPECT_EQ(found[2].rule->name, "cargo-target");
    ASSERT_TRUE(found[1].newest);
    EXPECT_GT(found[1].newest->secs, 0);
    // A walk cancelled from another thread ends with nothing.
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(find_reclaimable(tree, d.path(), builtin_reclaim_rules(), "", &cancelled).empty());
}

TEST(ReclaimRules, HardLinksKeptOutsideFreeNothing) {
    TempDir d;
    d.file("app/package.json", 20);
    const std::string inside = d.file("app/node_modules/a/big.bin", 64 * 1024);
    d.file("app/node_modules/a/small.js", 100);
    // keep.bin lies outside node_modules and shares big.bin's 64 KiB, so removing node_modules
    // cannot free those blocks.
    ASSERT_EQ(::link(inside.c_str(), (d.path() + "/keep.bin").c_str()), 0);
    const ScanTree tree = scan_tree(d.path());
    const auto found = find_reclaimable(tree, d.path(), builtin_reclaim_rules(), "");
    ASSERT_EQ(found.size(), 1u);
    const NodeRef n = tree[found[0].node];
    EXPECT_LT(found[0].frees, 64u * 1024);
    // frees is the candidate's disk size minus the disk size it shares with links outside it,
    // which leaves about small.js and the folders.
    EXPECT_EQ(found[0].frees, n.disk_size() - tree.shared_outside(found[0].node).disk_size);
}

TEST(ReclaimRules, ToolRulesCarryTheirCommand) {
    TempDir d;
    // Both places are below the home folder and are cleaned by their own tools, so both candidates
    // are of the Tool tier.
    d.file(".cache/pip/http/blob", 5000);
    d.file(".local/share/flatpak/repo/objects/x", 5000);
    const auto found = candidates_in(d.path());
    ASSERT_EQ(found.size(), 2u);
    for (const Found& f : found) EXPECT_EQ(f.tier, ReclaimTier::Tool);
    for (const ReclaimRule& r : builtin_reclaim_rules())
        if (r.name == "pip-cache") {
            EXPECT_EQ(r.command, "pip cache purge");
        }
}

TEST(ReclaimRules, InvalidLinesAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"safe\tx\tnode_modules\t-\n", "line 1: a rule has five fields"},
        {"# c\nmaybe\tx\ty\t-\t-\n", "line 2: the tier"},
        {"safe\t-\ty\t-\t-\n", "line 1: a rule needs a name"},
        {"safe\tx\ta/b\t-\t-\n", "line 1: a folder name has no /"},
        {"safe\tx\t~user/b\t-\t-\n", "line 1: a place below the home folder"},
        {"safe\tx\ty\tnear:z\t-\n", "line 1: the marker"},
        {"tool\tx\t/var/y\t-\t-\n", "line 1: a tool rule names the command"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_reclaim_rules(c.text, error)) << c.text;
        // rfind at position 0 checks only that the error begins with the expected text, which
        // leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ReclaimRules, TheUsersFileReplacesAndAdds) {
    TempDir d;
    write(d.path() + "/rules.tsv",
          "review\tnode-modules\tnode_modules\tsibling:package.json\t-\n"
          "safe\tgame-shaders\tshadercache\tinside:index.db\t-\n");
    std::string warning;
    // The user's node-modules replaces the built-in rule of that name, and game-shaders, a new
    // name, is added at the end.
    const auto rules = load_reclaim_rules(d.path() + "/rules.tsv", warning);
    EXPECT_TRUE(warning.empty()) << warning;
    EXPECT_EQ(rules.size(), builtin_reclaim_rules().size() + 1);
    for (const ReclaimRule& r : rules)
        if (r.name == "node-modules") {
            EXPECT_EQ(r.tier, ReclaimTier::Review);
        }
    EXPECT_EQ(rules.back().name, "game-shaders");

    // A missing file is not an error: the built-in rules come back and the warning stays empty.
    EXPECT_EQ(load_reclaim_rules(d.path() + "/absent.tsv", warning).size(),
              builtin_reclaim_rules().size());
    EXPECT_TRUE(warning.empty());
    write(d.path() + "/bad.tsv", "safe\tbroken\n");
    // A broken file is dropped whole: only the built-in rules load, and the warning names the bad
    // line.
    EXPECT_EQ(load_reclaim_rules(d.path() + "/bad.tsv", warning).size(),
              builtin_reclaim_rules().size());
    EXPECT_NE(warning.find("line 1"), std::string::npos) << warning;
}

TEST(ReclaimRules, CommandLineReport) {
    TempDir d, home;
    d.file("web/package.json", 20);
    d.file("web/node_modules/a/big.js", 40000);
    d.file("pkg/__pycache__/m.pyc", 9000);
    // HOME and XDG_CONFIG_HOME point at an empty folder, so the child reads no user rules file and
    // the built-in rules apply, as the expected text assumes.
    const auto r = test::run_process(
        {"/usr/bin/env", "HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.path() + "/config", VELLORA_BIN,
         "--cli", "-f", "reclaimable", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const ScanTree tree = scan_tree(d.path());
    std::string expected;
    // Each report line is the tier key, the bytes freed, the rule name and the full path,
    // tab-separated and in find_reclaimable's order.
    for (const ReclaimCandidate& c : find_reclaimable(tree, d.path(), builtin_reclaim_rules(), ""))
        expected += std::string(tier_key(c.rule->tier)) + "\t" + std::to_string(c.frees) + "\t" +
                    c.rule->name + "\t" + tree.full_path(c.node, d.path()) + "\n";
    EXPECT_EQ(r.out, expected);
    // The report's first line is a Safe candidate.
    EXPECT_EQ(r.out.substr(0, 5), "safe\t");
    EXPECT_NE(r.out.find("\tnode-modules\t" + d.path() + "/web/node_modules\n"), std::string::npos);
}

}  // namespace
}  // namespace vellora
