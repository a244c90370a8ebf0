/*
 * Reads the command line into Args with CLI11 and then starts either a command-line report or the
 * window. parse_args returns an exit code when it has already printed help, the version or a usage
 * error, and nullopt when the program should go on; it maps the format name to OutputFormat and
 * refuses combinations of options that CLI11's own checks do not cover. run_program makes PATH
 * absolute and builds the exclude rules. In CLI mode it then chooses among standard input, a
 * remote folder, an export file and a local scan. Without --cli it fills a GuiStartRequest the
 * same way and hands it to start_gui.
 */
#include "cli/args.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "cli/format.h"
#include "ncdu/export_input.h"
#include "ncdu/import.h"
#include "remote/remote_target.h"
#include "scanner/drive.h"
#include "settings/scan_excludes.h"
#include "tree/paths.h"
#include "text/version.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// The short help shows this line, and the full help puts it in front of kLongDescription.
std::string description() {
    return fmt::format("Fast disk space analyzer with treemap visualization (version {})",
                       vellora_version());
}
// It is attached only in the CallForAllHelp handler, so -h prints the short help without it.
constexpr const char* kLongDescription =
    "Analyze disk space usage with a fast parallel scanner.\n"
    "Run without arguments to start GUI mode.\n"
    "Use --cli flag for command line output.";
// It becomes the footer of the full help only, after parsing has raised CallForAllHelp.
constexpr const char* kFormatValues =
    "Possible values for --format:\n"
    "  summary  Summary with total size, file count, directory count\n"
    "  json     Totals and the first level, largest first, as JSON\n"
    "  top      The N largest files and folders at any depth\n"
    "  ncdu     Whole tree in ncdu's JSON export format\n"
    "  types    Files by kind: one tab-separated line per extension\n"
    "  ages     Files by age and by size, tab-separated\n"
    "  reclaimable  Cleanup suggestions, tab-separated\n"
    "  duplicates  Files and folders stored more than once, tab-separated\n"
    "\n"
    "types prints category, extension (without its dot; empty for none), files and\n"
    "bytes, largest first. ages prints 'year' lines (YYYY, files, bytes; 'future'\n"
    "and 'undated' lines when such files exist), 'size' lines for sizes in powers\n"
    "of two (the lower bound in bytes, files, bytes), then 'percentile' lines for\n"
    "50, 90 and 99 (bytes). Both count apparent sizes (the files' lengths).\n"
    "reclaimable prints the folders that cleanup rules suggest, largest first:\n"
    "tier (safe: made again by its program, proven by a marker; review: made\n"
    "again at a cost; tool: clean it with its own tool only), the bytes removing\n"
    "it frees, the rule's name and the path. Nothing is removed. The rules are\n"
    "the file reclaimable-rules.tsv of the program's data, extended by\n"
    "~/.config/vellora/reclaimable-rules.tsv.\n"
    "\n"
    "duplicates reads the files of equal length and prints one line per copy:\n"
    "group, bytes and path (GROUP<TAB>SIZE<TAB>PATH), groups numbered from 1 by\n"
    "the bytes they waste, largest first. A folder whose whole content equals\n"
    "another's is one group of folders (paths ending in /, sizes their totals).\n"
    "Hard links of one file are one file; copies that already share their data\n"
    "(reflinks) waste nothing. Files shorter than --min-size BYTES (4096 by\n"
    "default) are left out; hashes of unchanged files are reused from\n"
    "$XDG_CACHE_HOME/vellora.\n"
    "\n"
    "--find PATTERN keeps only the entries whose name contains PATTERN, or matches\n"
    "it as a whole when it holds * or ?, without regard to case (--format top).\n"
    "\n"
    "PATH may also be [USER@]HOST:/FOLDER, when no local path has that name: the\n"
    "folder is scanned on HOST through ssh (BatchMode, your ssh configuration and\n"
    "agent) by the best scanner found there (vellora, ncdu, gdu, else GNU find),\n"
    "read as it streams, and saved in the history as HOST:/FOLDER.\n"
    "\n"
    "PATH may also be a JSON export made by ncdu, gdu or --format ncdu, plain or\n"
    "compressed with gzip or zstd, from a file, a pipe or standard input (-): it\n"
    "opens as a finished scan without reading the disk.\n"
    "\n"
    "--exclude PATTERN leaves out what matches, as a line of a .gitignore file\n"
    "does: a name (node_modules, *.iso) at any depth, a folder only with a\n"
    "trailing / (build/), a path below PATH with a / inside or in front (a/b,\n"
    "/a, a/**/b), taken back in with a leading !; the last pattern that matches\n"
    "decides. A pattern that starts with / and lies below PATH is an absolute\n"
    "path. --exclude-from FILE reads such lines from a file (# starts a comment).\n"
    "The exclude list of the settings applies first. A folder left out is never\n"
    "read and is reported as excluded with its reason; PATH itself is always\n"
    "scanned.\n"
    "\n"
    "--compare last compares with the most recent scan of PATH saved in the\n"
    "history (by the window or by --save); --compare FILE with an export, matched\n"
    "by the paths below its root, even when it scanned another folder. The\n"
    "report then shows the totals then and now and the --top largest changes.\n";

// Accepts only plain decimal digits that fit the count (no sign, no exponent).
std::string whole_number(const std::string& text) {
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that is not a digit, so "1e3" ends at the e and
    // fails the end check. "-1" gives no number at all, and "18446744073709551616" fails as out of
    // range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return "Value must be a non-negative whole number that fits in 64 bits: " + text;
    // An empty string tells CLI11 that the value passed the check.
    return {};
}

}  // namespace

std::optional<int> parse_args(int argc, const char* const* argv, Args& args) {
    CLI::App app(description(), "vellora");
    // -h gives the short help and --help the full one; each is caught as its own exception below.
    app.set_help_flag("-h", "Print help (see more with '--help')");
    app.set_help_all_flag("--help", "Print help");
    app.set_version_flag("-V,--version", fmt::format("vellora {}", vellora_version()),
                         "Print version");

    // The text is mapped to OutputFormat only after parsing, and IsMember has by then limited it
    // to the listed names.
    std::string format = "summary";
    app.add_flag("--cli", args.cli, "Run in CLI mode (no GUI)");
    // The option is kept so that --find can tell a typed --format from the default.
    auto* format_option =
        app.add_option("-f,--format", format, "Output format (summary, json, top, ncdu, types, ages, reclaimable, duplicates)")
            ->option_text("FORMAT")
            ->default_str("summary")
            ->check(CLI::IsMember({"summary", "json", "top", "ncdu", "types", "ages", "reclaimable", "duplicates"}));
    app.add_option("-n,--top", args.top, "Number of top items to show (used with --format top)")
        ->option_text("TOP")
        ->default_str("10")
        ->check(CLI::Validator(whole_number, "NONNEGATIVE"));
    auto* ssd = app.add_flag("--ssd", args.ssd, "Force SSD mode (parallel scanning, 3×CPU workers)");
    auto* hdd = app.add_flag("--hdd", args.hdd, "Force HDD mode (2 folder workers, 1 file worker: close to sequential)");
    // Each flag excludes the other, so CLI11 refuses both together as a parse error.
    ssd->excludes(hdd);
    hdd->excludes(ssd);
    std::string compare;
    app.add_option("--compare", compare,
                   "Compare with an earlier scan: 'last' (the latest saved scan of PATH) or "
                   "an ncdu-format export file")
        ->option_text("BASELINE");
    auto* save = app.add_flag("--save", args.save, "Save the scan to the history, as the window does");
    app.add_flag("--count-links", args.count_links,
                 "Count the sizes of every hard link of a file (by default a file with several "
                 "links counts once)");
    // It is read into a local so that args.keep is set only when --keep was given.
    uint64_t keep = 0;
    app.add_option("--keep", keep,
                   "With --save: saved scans to keep of this folder, after thinning old ones "
                   "(default: the setting history_keep, 60)")
        ->option_text("N")
        ->check(CLI::Validator(whole_number, "NONNEGATIVE"))
        ->check(CLI::Range(uint64_t{1}, std::numeric_limits<uint64_t>::max()))
        ->needs(save);
    std::string find;
    app.add_option("--find", find,
                   "List only entries whose name contains PATTERN (or matches it, with * and ?), "
                   "case ignored; implies --format top")
        ->option_text("PATTERN");
    app.add_option("--exclude", args.excludes,
                   "Leave out entries matching PATTERN (gitignore syntax; repeatable)")
        ->option_text("PATTERN")
        ->allow_extra_args(false);
    app.add_option("--exclude-from", args.exclude_from,
                   "Leave out entries matching the patterns in FILE, one a line (repeatable)")
        ->option_text("FILE")
        ->allow_extra_args(false);
    app.add_flag("--exclude-caches", args.exclude_caches,
                 "Leave out folders holding a valid CACHEDIR.TAG");
    app.add_flag("--exclude-kernfs", args.exclude_kernfs,
                 "Report mount points of kernel filesystems (proc, sysfs, cgroup, ...) as "
                 "excluded kernfs");
    app.add_flag("--read-only", args.read_only,
                 "Window: offer no action that removes files (also the setting read_only)");
    app.add_option("--min-size", args.min_size,
                   "Smallest file length that --format duplicates looks at (default 4096)")
        ->option_text("BYTES")
        ->check(CLI::Validator(whole_number, "NONNEGATIVE"));
    std::string path;
    // An empty type name keeps the value type out of PATH's help line.
    app.add_option("PATH", path, "Path to analyze, or an export to open (required in CLI mode)")
        ->type_name("");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        // Help and version print to standard output and return 0; the caller ends the program with
        // that code.
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        app.description(description() + "\n\n" + kLongDescription);
        app.footer(kFormatValues);
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "vellora " << vellora_version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << "\n\n"
                  << "Usage: vellora [OPTIONS] [PATH]\n\n"
                  << "For more information, try '--help'.\n";
        return 2;
    }
    args.format = format == "json"   ? OutputFormat::json
                  : format == "top"  ? OutputFormat::top
                  : format == "ncdu" ? OutputFormat::ncdu
                  : format == "types" ? OutputFormat::types
                  : format == "ages" ? OutputFormat::ages
                  : format == "reclaimable" ? OutputFormat::reclaimable
                  : format == "duplicates" ? OutputFormat::duplicates
                                     : OutputFormat::summary;
    // args.path and args.compare stay empty unless their options were given, and later checks test
    // that.
    if (app.count("PATH")) args.path = path;
    if (app.count("--compare")) args.compare = compare;
    if (app.count("--keep")) args.keep = keep;
    // This prints the same usage text as a parse error and returns the same code, 2.
    const auto usage_error = [](const char* what) {
        std::cerr << "error: " << what << "\n\n"
                  << "Usage: vellora [OPTIONS] [PATH]\n\n"
                  << "For more information, try '--help'.\n";
        return 2;
    };
    if (app.count("--find")) {
        // --find with the default format switches it to top, but an explicit --format other than
        // top is an error.
        if (format_option->count() != 0 && args.format != OutputFormat::top)
            return usage_error("--find lists the largest matching entries: --format top");
        // An empty pattern would match every name, so it is refused.
        if (find.empty()) return usage_error("--find needs a pattern");
        args.find = find;
        args.format = OutputFormat::top;
    }
    // --compare is refused with the ncdu, types, ages, reclaimable and duplicates formats, which
    // leaves summary, json and top.
    if (args.compare && args.format == OutputFormat::ncdu)
        return usage_error("--compare reports in the summary, json or top format, not ncdu");
    if (args.compare && (args.format == OutputFormat::types || args.format == OutputFormat::ages ||
                         args.format == OutputFormat::reclaimable))
        return usage_error(
            "--compare reports in the summary, json or top format, not types, ages or reclaimable");
    // app.count sees only a typed --min-size, so the option's default never trips this check.
    if (app.count("--min-size") && args.format != OutputFormat::duplicates)
        return usage_error("--min-size applies to --format duplicates");
    if (args.compare && args.format == OutputFormat::duplicates)
        return usage_error("--compare reports in the summary, json or top format, not duplicates");
    if (args.compare && args.find)
        return usage_error("--find lists entries of one scan, not changes (--compare)");
    return std::nullopt;
}

namespace {

// The rules of a command-line scan: the settings' list, then the files of
// --exclude-from, then --exclude; empty (null) when nothing is left out.
// False after telling why a file could not be read.
bool exclude_rules_for(const Args& args, std::shared_ptr<const ExcludeRules>& out) {
    // The settings' patterns come first, then the files and then the single patterns; the last
    // matching pattern decides, so the command line wins over the settings.
    auto rules = std::make_shared<ExcludeRules>();
    add_config_excludes(*rules, load_config());
    for (const std::string& file : args.exclude_from) {
        std::string error;
        if (!rules->add_file(file, error)) {
            std::fprintf(stderr, "Error: Cannot read %s: %s\n",
                         escape_controls(lossy_utf8(file)).c_str(), error.c_str());
            // A file that cannot be read stops the scan: false makes run_program return 1.
            return false;
        }
    }
    for (const std::string& p : args.excludes) rules->add_user(p);
    if (args.exclude_caches) rules->set_caches(true);
    if (args.exclude_kernfs) rules->set_kernfs(true);
    // With nothing to leave out, out is left as it was, so no rules object reaches the scan.
    if (!rules->empty()) out = std::move(rules);
    return true;
}

}  // namespace

int run_program(const Args& args, GuiStart start_gui, DriveDetector detect) {
    // With no detector passed in, the real drive detection is used.
    if (!detect) detect = detect_drive_type;
    // Every later step (drive detection, probe, scan, history) works on the
    // absolute path; the typed text is kept for the messages that print it.
    const std::optional<std::string> typed = args.path;
    // "-" is standard input: an export piped in, never a folder.
    const bool from_stdin = typed && *typed == kStandardInput;
    const std::optional<std::string> path =
        typed && !from_stdin ? std::optional<std::string>(absolute_path(*typed)) : typed;
    if (args.cli) {
        RunOptions options{args.compare, args.save, args.count_links, args.keep, args.find, {},
                           args.min_size};
        // The rules are built before PATH is checked, so a bad --exclude-from file is reported
        // first, with code 1.
        if (!exclude_rules_for(args, options.excludes)) return 1;
        if (!path) {
            std::fputs("error: PATH is required with --cli\n\n"
                       "Usage: vellora [OPTIONS] [PATH]\n\n"
                       "For more information, try '--help'.\n",
                       stderr);
            return 2;
        }
        // Duplicates reads the files themselves, which an export piped on standard input does not
        // provide.
        if (from_stdin && args.format == OutputFormat::duplicates) {
            std::fputs("error: --format duplicates reads the files: PATH must be a folder, "
                       "not an export\n",
                       stderr);
            return 2;
        }
        if (from_stdin)
            return run_cli_import(*path, "standard input", args.format, args.top, options);
        struct stat st;
        // Remote folders: [user@]host:/path, when no local path has that name.
        if (::stat(path->c_str(), &st) != 0) {
            std::string why;
            if (const auto remote = parse_remote_target(*typed, why))
                return run_cli_remote(*remote, *typed, args.format, args.top, options);
            // No target but a reason means the text was read as a remote target and refused; that
            // reason is printed instead of the missing-path error.
            if (!why.empty()) {
                std::fprintf(stderr, "Error: Cannot scan %s: %s\n",
                             escape_controls(lossy_utf8(*typed)).c_str(), why.c_str());
                return 1;
            }
        }
        // This stat is done again because the one above only runs the remote test and leaves st
        // unset when it fails.
        if (::stat(path->c_str(), &st) != 0) {
            std::fprintf(stderr, "Error: Path does not exist: %s\n",
                         escape_controls(lossy_utf8(*typed)).c_str());
            return 1;
        }
        // Anything but a folder is read as an export: a file, a pipe, /dev/stdin.
        if (!S_ISDIR(st.st_mode) && args.format == OutputFormat::duplicates) {
            std::fputs("error: --format duplicates reads the files: PATH must be a folder, "
                       "not an export\n",
                       stderr);
            return 2;
        }
        if (!S_ISDIR(st.st_mode)) return run_cli_import(*path, *typed, args.format, args.top, options);
        // --ssd and --hdd override the detector, which only runs when neither is given.
        const DriveType drive = args.ssd   ? DriveType::SSD
                                : args.hdd ? DriveType::HDD
                                           : detect(*path);
        return run_cli(*path, *typed, args.format, args.top, drive, options);
    }
    GuiStartRequest request;
    request.read_only = args.read_only;
    struct stat st;
    // A missing path that parses as a remote target opens it in the window, passing on the typed
    // text rather than the absolute path.
    if (path && !from_stdin && ::stat(path->c_str(), &st) != 0 && parse_remote_target(*typed)) {
        request.remote_folder = typed;
    } else if (path && !from_stdin && ::stat(path->c_str(), &st) != 0) {
        std::fprintf(stderr, "Warning: %s does not exist, ignoring\n",
                     escape_controls(lossy_utf8(*typed)).c_str());
    } else if (path && !from_stdin && S_ISDIR(st.st_mode)) {
        request.start_folder = path;
    } else if (path) {
        request.import_file = path;
    }
    // start_gui returns an error text on failure, which becomes exit code 1.
    if (const auto error = start_gui(request)) {
        std::fprintf(stderr, "Error running GUI: %s\n", error->c_str());
        return 1;
    }
    return 0;
}

}  // namespace vellora
