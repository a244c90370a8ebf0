// English interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// English picks "file" for exactly one and "files" for every other count, so 0 reads "0 files" and
// 2 reads "2 files". The decision uses the raw uint64_t value, so callers pass the number itself
// rather than text they have already formatted. Its internal linkage keeps it from clashing with
// the German helper of the same name.
const char* plural_files(uint64_t n) {
    return n == 1 ? "file" : "files";
}
// Same rule as plural_files: 1 gives "folder", and 0, 2 and larger counts give "folders". Unlike
// the German version, this one has to read the count, because English folder nouns change form.
const char* plural_folders(uint64_t n) {
    return n == 1 ? "folder" : "folders";
}
// If a count and this word fill time_ago's "{} {} ago" left to right, 3 becomes "3 days ago" and 1
// becomes "1 day ago". The English template puts the number first and "ago" after it, while German
// puts "vor" first, so both word orders are handled by the template text and need no extra code.
const char* plural_days(uint64_t n) {
    return n == 1 ? "day" : "days";
}

}  // namespace

// This table is laid out like kGerman, and its designators must follow the member order of
// Translations exactly, or the initializer will not compile. constinit guarantees constant
// initialization. That matters here because translations_for falls back to English for Auto and
// for any byte outside the enum, and current_translations returns it before any set_language, so
// this is the table lookups reach when nothing else applies. Each template's "{}" count should
// match what callers pass. fill_template leaves unfilled placeholders as "{}" and drops surplus
// values, so a mismatch shows as odd text, not an exception. The plural members point at the
// internal-linkage helpers above.
constinit const Translations kEnglish = {
    .status_scanning = "Scanning",
    .status_ready = "Ready",
    .status_waiting = "Waiting",
    .label_files = "Files:",
    .label_folders = "Folders:",
    .label_size = "Size:",
    .label_date = "Date:",
    .label_time = "Time:",
    .label_duration = "Duration:",
    .welcome_tagline = "Fast disk space analyzer",
    .welcome_drop_hint = "Drop a folder here or select one to scan",
    .select_folder = "Select Folder",
    .scan_history = "Scan History",
    .show_all = "Show All",
    .new_tab = "New Tab",
    .add_filter = "Add Filter",
    .history_label = "History",
    .rescan = "Rescan",
    .select_language = "Select language",
    .new_tab_shortcut = "New Tab (⌘T)",
    .copy_path = "Copy Path",
    .reveal_in = "Reveal in {}",
    .rename = "Rename",
    .delete_ = "Delete",
    .file_manager_macos = "Finder",
    .file_manager_windows = "Explorer",
    .file_manager_linux = "Files",
    .search_hint = "Search...",
    .history_empty = "History is empty",
    .clear_history = "Clear History",
    .group_today = "Today",
    .group_yesterday = "Yesterday",
    .group_this_week = "This Week",
    .group_earlier = "Earlier",
    .confirm_delete_title = "Delete permanently?",
    .confirm_trash_title = "Move to Trash?",
    .confirm_delete_text = "«{}» will be permanently deleted.",
    .confirm_trash_text = "«{}» will be moved to Trash.",
    .cancel = "Cancel",
    .delete_button = "Delete",
    .trash_button = "Move to Trash",
    .rename_title = "Rename",
    .rename_name_label = "Name:",
    .rename_button = "Rename",
    .history_delete_title = "Delete from history?",
    .history_delete_text = "{}\nSaved data will be deleted.",
    .history_clear_title = "Clear history?",
    .history_clear_text = "All saved scan results will be deleted.\nThis action cannot be undone.",
    .clear_button = "Clear",
    .other = "Other",
    .other_files = "Other ({} files)",
    .n_files = "{} files",
    .click_to_expand = "Click to expand",
    .scanning_ellipsis = "Scanning...",
    .error_text = "Error: {}",
    .click_to_navigate = "Click to navigate",
    .click_to_go_back = "Click to go back",
    .group_files = "Group ({} files)",
    .label_size_on_disk = "Size on disk:",
    .label_excluded = "Excluded:",
    .skipped_folders = "Skipped folders",
    .legend_file_size = "File size",
    .legend_disk_size = "Disk size",
    .legend_file_size_hint = "This is how much files weigh when copying or sending.",
    .legend_file_size_analogy = "Data volume — like water in glasses.",
    .legend_disk_size_hint = "This much will be freed when deleted.",
    .legend_disk_size_analogy =
        "Space occupied — like glasses on a shelf, even half-empty ones take up space.",
    .legend = "Legend",
    .double_click_to_navigate = "Double click to navigate",
    .folders_heading = "Folders",
    .files_heading = "Files",
    .no_folders = "No folders",
    .no_files = "No files",
    .kind_folder = "📁 Folder",
    .kind_file = "📄 File",
    .theme_light = "Light",
    .theme_dark = "Dark",
    .theme_system = "System",
    .toast_theme_resolved = "Theme: {} -> {}",
    .toast_loaded_from_history = "Loaded from history",
    .toast_deleted_from_history = "Deleted from history",
    .toast_history_cleared = "History cleared",
    .toast_load_failed = "Failed to load: {}",
    .toast_delete_failed = "Failed to delete: {}",
    .toast_clear_failed = "Failed to clear: {}",
    .toast_detected_ssd = "Detected SSD — fast scanning",
    .toast_detected_hdd = "Detected HDD — sequential scanning",
    .toast_selected_ssd = "Selected SSD mode",
    .toast_selected_hdd = "Selected HDD mode",
    .toast_rescanning = "Rescanning...",
    .toast_theme = "Theme: {}",
    .toast_scan_complete = "Scan complete: {} files, {} folders ({})",
    .time_today = "Today, {}",
    .time_yesterday = "Yesterday, {}",
    .time_ago = "{} {} ago",
    .ago_word = "ago",
    .drive_change_title = "Change drive type?",
    .drive_change_text =
        "We detected the drive as {}.\nAre you sure you want to scan as {}?\nThis will affect "
        "scanning speed.",
    .change_button = "Change",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Fast scanning for modern drives.",
    .ssd_card_hint = "Choose for SSD, NVMe and USB flash drives.",
    .hdd_card_text = "Gentle scanning for classic drives.",
    .hdd_card_hint = "Choose for hard drives with spinning platters.",
    .mode_ssd = "SSD — fast scanning mode",
    .mode_hdd = "HDD — gentle scanning mode",
    .filesystem_label = "{} — disk filesystem",
    .filter_include = "+ Include",
    .filter_exclude = "− Exclude",
    .language_label = "Language",
    .language_auto = "Auto (System)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "Using SSD mode (selected manually)",
    .toast_manual_hdd = "Using HDD mode (selected manually)",
    .history_entry_fallback = "entry",
    .sunburst_click_to_go_back = "← Click to go back",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Cannot act on «{}»: the exact bytes of its name are not known. Scan the folder again.",
    // Scan duration in the status bar.
    .duration_seconds = "{} sec.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Changes",
    .no_changes = "No changes",
    .change_since = "{} since {}",
    .unchanged_since = "Unchanged since {}",
    .change_deleted = "Deleted",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Changes",
    .bar_changes_since = "since {}",
    .bar_compare_with = "Compare with",
    .toast_baseline_failed = "Could not load the earlier scan: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Keeps every scan of the last week, one a day for a month, then one a week; at most {} per folder",
};

}  // namespace vellora::i18n_tables
