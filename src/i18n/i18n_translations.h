#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vellora {

// Returns the word for a count ("file" or "files" after 1 or 5); the caller
// writes the number itself. The word is a static string.
using PluralFunction = const char* (*)(uint64_t count);

// Returns which of a counted text's forms goes with a count: 0 for the first
// form, 1 for the second, and so on, in the order the language's rule names
// them (English: one, other; Russian: one, few, many).
using PluralFormFunction = size_t (*)(uint64_t count);

// One language's interface texts. Every text is a static UTF-8 string; "{}"
// marks a value filled in left to right (see fill_template in i18n.h) and "\n"
// is a line break. Comments give the English text.
struct Translations {
    const char* status_scanning;    // "Scanning"
    const char* status_ready;       // "Ready"
    const char* status_waiting;     // "Waiting"
    const char* label_files;        // "Files:"
    const char* label_folders;      // "Folders:"
    const char* label_size;         // "Size:"
    const char* label_date;         // "Date:"
    const char* label_time;         // "Time:"
    const char* label_duration;     // "Duration:"
    const char* welcome_tagline;    // "Fast disk space analyzer"
    const char* welcome_drop_hint;  // "Drop a folder here or select one to scan"
    const char* select_folder;      // "Select Folder"
    const char* scan_history;       // "Scan History"
    const char* show_all;           // "Show All"
    const char* new_tab;            // "New Tab"
    const char* add_filter;         // "Add Filter"
    const char* history_label;      // "History"
    const char* rescan;             // "Rescan"
    const char* select_language;    // "Select language"
    const char* new_tab_shortcut;   // "New Tab (⌘T)"
    const char* copy_path;          // "Copy Path"
    const char* reveal_in;          // "Reveal in {}"
    const char* rename;             // "Rename"
    // "Delete" (context menu item; "delete" itself is a C++ keyword)
    const char* delete_;  // "Move to Trash"
    const char* file_manager_macos;    // "Finder"
    const char* file_manager_windows;  // "Explorer"
    const char* file_manager_linux;    // "Files"
    const char* search_hint;           // "Search..."
    const char* history_empty;         // "History is empty"
    const char* clear_history;         // "Clear History"
    const char* group_today;           // "Today"
    const char* group_yesterday;       // "Yesterday"
    const char* group_this_week;       // "This Week"
    const char* group_earlier;         // "Earlier"
    const char* confirm_delete_title;  // "Delete permanently?"
    const char* confirm_trash_title;   // "Move to Trash?"
    const char* confirm_delete_text;   // "«{}» will be permanently deleted."
    const char* confirm_trash_text;    // "«{}» will be moved to Trash."
    const char* cancel;                // "Cancel"
    const char* delete_button;         // "Delete"
    const char* trash_button;          // "Move to Trash"
    const char* rename_title;          // "Rename"
    const char* rename_name_label;     // "Name:"
    const char* rename_button;         // "Rename"
    const char* history_delete_title;  // "Delete from history?"
    const char* history_delete_text;   // "{}\nSaved data will be deleted."
    const char* history_clear_title;   // "Clear history?"
    // "All saved scan results will be deleted.\nThis action cannot be undone."
    const char* history_clear_text;
    const char* clear_button;           // "Clear"
    const char* other;                  // "Other"
    const char* click_to_expand;        // "Click to expand"
    const char* scanning_ellipsis;      // "Scanning..."
    const char* error_text;             // "Error: {}"
    const char* click_to_navigate;      // "Click to navigate"
    const char* click_to_go_back;       // "Click to go back"
    const char* label_size_on_disk;     // "Size on disk:"
    const char* label_excluded;         // "Excluded:"
    const char* skipped_folders;        // "Skipped folders"
    const char* legend_file_size;       // "File size"
    const char* legend_disk_size;       // "Disk size"
    const char* legend_file_size_hint;  // "This is how much files weigh when copying or sending."
    const char* legend_file_size_analogy;  // "Data volume — like water in glasses."
    const char* legend_disk_size_hint;     // "This much will be freed when deleted."
    // "Space occupied — like glasses on a shelf, even half-empty ones take up space."
    const char* legend_disk_size_analogy;
    const char* legend;                      // "Legend"
    const char* double_click_to_navigate;    // "Double click to navigate"
    const char* folders_heading;             // "Folders"
    const char* files_heading;               // "Files"
    const char* no_folders;                  // "No folders"
    const char* no_files;                    // "No files"
    const char* kind_folder;                 // "📁 Folder"
    const char* kind_file;                   // "📄 File"
    const char* theme_light;                 // "Light"
    const char* theme_dark;                  // "Dark"
    const char* theme_system;                // "System"
    const char* toast_theme_resolved;        // "Theme: {} -> {}"
    const char* toast_loaded_from_history;   // "Loaded from history"
    const char* toast_deleted_from_history;  // "Deleted from history"
    const char* toast_history_cleared;       // "History cleared"
    const char* toast_load_failed;           // "Failed to load: {}"
    const char* toast_delete_failed;         // "Failed to delete: {}"
    const char* toast_clear_failed;          // "Failed to clear: {}"
    const char* toast_detected_ssd;          // "Detected SSD — fast scanning"
    const char* toast_detected_hdd;          // "Detected HDD — sequential scanning"
    const char* toast_selected_ssd;          // "Selected SSD mode"
    const char* toast_selected_hdd;          // "Selected HDD mode"
    const char* toast_rescanning;            // "Rescanning..."
    const char* toast_theme;                 // "Theme: {}"
    const char* time_today;                  // "Today, {}"
    const char* time_yesterday;              // "Yesterday, {}"
    const char* time_ago;                    // "{} {} ago"
    const char* ago_word;                    // "ago"
    const char* drive_change_title;          // "Change drive type?"
    // "We detected the drive as {}.\nAre you sure you want to scan as {}?\n"
    // "This will affect scanning speed."
    const char* drive_change_text;
    const char* change_button;     // "Change"
    const char* drive_ssd;         // "SSD"
    const char* drive_hdd;         // "HDD"
    const char* ssd_card_text;     // "Fast scanning for modern drives."
    const char* ssd_card_hint;     // "Choose for SSD, NVMe and USB flash drives."
    const char* hdd_card_text;     // "Gentle scanning for classic drives."
    const char* hdd_card_hint;     // "Choose for hard drives with spinning platters."
    const char* mode_ssd;          // "SSD — fast scanning mode"
    const char* mode_hdd;          // "HDD — gentle scanning mode"
    const char* filesystem_label;  // "{} — disk filesystem"
    const char* filter_include;    // "+ Include"
    const char* filter_exclude;    // "− Exclude"
    const char* language_label;    // "Language"
    const char* language_auto;     // "Auto (System)"

    // Texts that used to be fixed in one language for everybody.
    const char* toast_manual_ssd;           // "Using SSD mode (selected manually)"
    const char* toast_manual_hdd;           // "Using HDD mode (selected manually)"
    const char* history_entry_fallback;     // "entry"
    const char* sunburst_click_to_go_back;  // "← Click to go back"

    // File actions on names whose raw bytes are unknown.
    const char* file_action_raw_unknown;  // "Cannot act on «{}»: the exact bytes of its name …"
    // Scan duration in the status bar.
    const char* duration_seconds;  // "{} sec."
    // Views of the comparison with an earlier scan.
    const char* changes_list_heading;  // "Changes"
    const char* no_changes;            // "No changes"
    const char* change_since;          // "{} since {}": a signed size, a date
    const char* unchanged_since;       // "Unchanged since {}"
    const char* change_deleted;        // "Deleted"

    // Comparison with an earlier scan: the path bar's toggle and picker.
    const char* bar_changes;            // "Changes"
    const char* bar_changes_since;      // "since {}"
    const char* bar_compare_with;       // "Compare with"
    const char* toast_baseline_failed;  // "Could not load the earlier scan: {}"

    // Trust in the window: file actions that report, filters, unreadable entries.
    const char* undo;  // "Undo"
    const char* toast_trashed;  // "Moved to the trash: {}"
    const char* toast_restored;  // "Restored from the trash: {}"
    const char* toast_trash_failed;  // "Could not move «{}» to the trash: {}"
    const char* toast_restore_failed;  // "Could not restore «{}»: {}"
    const char* toast_rename_failed;  // "Could not rename: {}"
    const char* rename_taken;  // "«{}» already exists"
    const char* rename_invalid;  // "«{}» cannot be a name"
    const char* toast_reveal_failed;  // "Could not open the file manager: {}"
    const char* toast_no_file_manager;  // "No file manager opened the folder (xdg-open ended with code {})"
    const char* toast_path_copied;  // "Path copied: {}"
    const char* no_filter_matches;  // "No files match the filters"
    const char* clear_filters;  // "Clear filters"
    const char* status_matching;  // "matching {} of {}"
    const char* unreadable_title;  // "Entries that could not be read"
    const char* tab_limit;  // "Ten tabs is the limit: close one to open another"
    // Numbers on real disks: hard links, partly read folders, the space a
    // scan cannot see, and the hard-link setting.
    const char* link_counted_elsewhere;  // "Hard link: its size counts in another folder"
    const char* link_counted_here;  // "Hard link: its size counts here, once"
    const char* link_list_mark;  // "counted elsewhere"
    const char* shared_outside;  // "{} shared with links outside this folder"
    const char* partly_read;  // "Read in part: {}"
    const char* fs_used;  // "Filesystem used: {}"
    const char* fs_deleted_open;  // "Deleted files still open: {}"
    const char* fs_not_found;  // "Space not found by the scan: {}"
    const char* setting_count_links;  // "Count every hard link"
    // History repair and imported scans.
    const char* toast_history_rebuilt;  // "The history index was missing; it was rebuilt from the saved scans ({} found)"
    const char* toast_history_unreadable;  // "The history index could not be read ({}); it was rebuilt from the saved scans ({} found)"
    const char* toast_history_damaged;  // "The history index was damaged; it was kept as {} and rebuilt from the saved scans ({} found)"
    const char* toast_history_open_failed;  // "The history could not be opened: {}"
    const char* toast_history_save_failed;  // "The scan could not be saved to the history: {}"
    const char* import_tab_title;  // "{} (imported)"
    const char* import_status;  // "Imported: {}, {}, {}"
    const char* import_unknown_host;  // "unknown computer"
    const char* import_unknown_date;  // "unknown date"
    const char* import_detail_file;  // "Export file: {}"
    const char* import_detail_host;  // "Made on: {}"
    const char* import_detail_date;  // "Exported: {}"
    const char* refuse_unknown_place;  // "This export does not say which folder it describes: no rescan and no file actions"
    const char* refuse_other_host;  // "Not done: the export was made on {}, not on this computer"
    const char* refuse_missing;  // "Not done: {} does not exist on this computer"
    const char* refuse_no_mtime;  // "Not done: the export does not say when {} was last changed, so it cannot be matched with the file on this computer"
    const char* refuse_differs;  // "Not done: {} on this computer is not the entry the export describes (its type, size or modification time differ)"
    const char* rescan_here_tip;  // "Rescan here: scan {} on this computer"
    const char* history_future;  // "{} (dated in the future)"

    PluralFunction plural_files;
    PluralFunction plural_folders;
    PluralFunction plural_days;

    // Counts, numbers and dates in the language's own form, and names that
    // used to be English everywhere. A counted text lists its forms separated
    // by "|", in plural_form's order; "{}" in a form is the count.
    PluralFormFunction plural_form;
    const char* count_files;        // "{} file|{} files"
    const char* count_folders;      // "{} folder|{} folders"
    const char* other_files_count;  // "Other ({} file)|Other ({} files)"
    const char* group_files_count;  // "Group ({} file)|Group ({} files)"
    // "Scan complete: {}, {} ({})": counted files, counted folders, a size
    const char* scan_complete;
    const char* view_treemap;       // "Treemap"
    const char* view_sunburst;      // "Sunburst"
    const char* view_pyramid;       // "Pyramid"
    const char* chooser_accept;     // "_Open" (the folder chooser; "_" marks the access key)
    const char* chooser_cancel;     // "_Cancel"
    const char* decimal_separator;  // "."
    const char* group_separator;    // "," between groups of three digits
    const char* percent_template;   // "{}%"
    const char* date_format;        // "%m/%d/%Y" (strftime: day, month and year in their order)
    // History retention
    const char* history_retention;  // "Keeps every scan of the last week, ... at most {} per folder"
    // Unreadable entries, the tab limit, history search and deletion
    const char* unreadable_count;  // "{} entry could not be read|{} entries could not be read"
    const char* tabs_limit;  // "Ten tabs are open, the most there can be: close one to open another"
    const char* history_no_match;  // "No scan matches the search"
    const char* history_delete_dated;  // "{}\nScanned {}. Its saved data will be deleted."
    // Types, ages and find
    const char* types_heading;  // "Types"
    const char* ages_heading;  // "Ages"
    const char* type_video;  // "Video"
    const char* type_audio;  // "Audio"
    const char* type_images;  // "Images"
    const char* type_documents;  // "Documents"
    const char* type_archives;  // "Archives and packages"
    const char* type_disk_images;  // "Disk and VM images"
    const char* type_source;  // "Source code"
    const char* type_build;  // "Build output"
    const char* type_libraries;  // "Libraries"
    const char* type_logs;  // "Logs"
    const char* type_databases;  // "Databases"
    const char* type_caches;  // "Caches and temporary files"
    const char* type_other;  // "Other"
    const char* no_extension;  // "No extension"
    const char* show_only_type;  // "Show only this type"
    const char* largest_file;  // "Largest: {}"
    const char* kinds_back;  // "Back"
    const char* ages_modified;  // "Last modified"
    const char* ages_sizes;  // "File sizes"
    const char* ages_future;  // "Future"
    const char* ages_undated;  // "No date"
    const char* ages_percentiles;  // "Median {} · 90% below {} · 99% below {}"
    const char* find_placeholder;  // "Find by name"
    const char* find_matches;  // "{} match|{} matches"
    const char* find_searching;  // "Searching…"
    const char* find_none;  // "No names match"
    const char* modified_range;  // "Files modified {} to {}"
    const char* colour_by_type;  // "Colour by type"
    const char* colour_by_type_hint;  // "Files take the colour of their type in the treemap and the sunburst"
    // Imported folders read in part
    const char* import_read_incompletely;  // "Could not be read completely" (an export's read error)
    // Refreshing one folder and scan-time excludes
    const char* refresh_folder;  // "Refresh"
    const char* exclude_folder;  // "Exclude this folder"
    const char* toast_refreshed;  // "Refreshed: {}"
    const char* toast_excluded;  // "Left out of later scans: {}"
    // Duplicates
    const char* dup_switch;  // "Duplicates" (the lists switch)
    const char* dup_find;  // "Find duplicates"
    const char* dup_finding;  // "Finding duplicates…"
    const char* dup_stage_sizes;  // "Comparing sizes"
    const char* dup_stage_heads;  // "Reading the first 4 KiB"
    const char* dup_stage_contents;  // "Reading contents"
    const char* dup_stage_folders;  // "Comparing folders"
    const char* dup_summary;  // "{} groups · {} wasted"
    const char* dup_copies;  // "{} copy|{} copies"
    const char* dup_none;  // "No duplicates found"
    const char* dup_shares_space;  // "Shares its space with another copy"
    const char* dup_folder_group;  // "Folders with the same content"
    const char* dup_add_to_basket;  // "Add to basket"
    const char* dup_keep_one;  // "Keep this one" (the others go to the basket)
    const char* dup_min_size;  // "Smallest file: {}"
    const char* dup_not_removed_changed;  // "Not removed: {} changed since it was compared"
    const char* dup_not_removed_differs;  // "Not removed: {} differs from the copy that stays"
    const char* dup_not_removed_unreadable;  // "Not removed: {} could not be compared with the copy that stays"
    const char* dup_not_on_disk;  // "Duplicates are looked for in folders scanned on this computer" (an imported tree)
    const char* dup_not_removed_same_file;  // "Not removed: {} is the same file as the copy that stays"
    // Scans streamed from another process (a server, the administrator)
    const char* toast_stream_incomplete;  // "The scan is incomplete: {}"
    const char* scan_remote_folder;  // "Scan a remote folder…" (welcome screen)
    const char* scan_as_admin;  // "Scan as administrator…"
    const char* remote_dialog_title;  // "Scan a remote folder"
    const char* remote_dialog_label;  // "A folder on a server, as [user@]host:/path"
    const char* remote_dialog_hint;  // "user@host:/path" (the field's placeholder)
    const char* remote_dialog_hosts;  // "Hosts of your ssh configuration:"
    const char* remote_dialog_scan;  // "Scan" (the dialog's confirm button)
    const char* remote_form_empty;  // "Type the folder as [user@]host:/path"
    const char* remote_form_no_colon;  // "Put a colon between the host and the folder: host:/path"
    const char* remote_form_no_host;  // "The host is missing before the colon"
    const char* remote_form_relative;  // "The folder must be an absolute path after the colon: host:/path"
    const char* remote_form_bad_host;  // "The host or user name holds a character ssh cannot take"
    const char* admin_no_pkexec;  // "Scanning as administrator needs pkexec (the polkit package), which is not installed"
    const char* admin_dismissed;  // "The administrator's authentication was dismissed"
    const char* admin_refused;  // "Not authorised: pkexec could not authenticate you as administrator"
    const char* stream_cancelled;  // "Cancelled: the tree shows what arrived before"
    const char* admin_badge;  // "administrator" (the tab's badge)
    const char* remote_status;  // "On {}"
    const char* remote_status_by;  // "On {}, read by {}" (host, scanner)
    const char* admin_status;  // "As administrator"
    const char* admin_status_by;  // "As administrator, read by {}"
    const char* stream_incomplete_status;  // "Incomplete: {}"
    const char* remote_action_refused;  // "Not available: the files are on {}, not on this computer (Copy Path gives their place for scp)"
    const char* admin_action_hint;  // "{} (the scan ran as administrator, file actions run as you)"

    // Cleanup suggestions and excludes in the window
    const char* reclaim_switch;  // "Reclaimable" (the lists switch)
    const char* reclaim_safe;  // "Safe" (a cleanup tier)
    const char* reclaim_review;  // "Review" (a cleanup tier)
    const char* reclaim_tool;  // "Tool-managed" (a cleanup tier)
    const char* reclaim_finding;  // "Looking for cleanup suggestions…"
    const char* reclaim_none;  // "No cleanup suggestions here"
    const char* reclaim_summary;  // "Frees {}" (a tier's total)
    const char* reclaim_rule;  // "Rule: {}"
    const char* reclaim_marker;  // "Found: {}" (the marker that proves it)
    const char* reclaim_newest;  // "Newest file: {}"
    const char* reclaim_clean_with;  // "Clean it with: {}" (a tool's command)
    const char* reclaim_copy_command;  // "Copy command"
    const char* reclaim_command_copied;  // "Command copied: {}"
    const char* reclaim_rules_warning;  // "Own cleanup rules not used: {}"
    const char* reclaim_colour;  // "Colour by cleanup" (status bar chip)
    const char* reclaim_colour_hint;  // its tooltip
    const char* excludes_menu;  // "Excluded from scans…" (header menu)
    const char* excludes_title;  // "Excluded from scans"
    const char* excludes_next_scan;  // "Changes take effect at the next scan."
    const char* excludes_none;  // "No patterns yet"
    const char* excludes_new_hint;  // the empty field's hint
    const char* excludes_add;  // "Add"
    const char* excludes_remove;  // "Remove"
    const char* excludes_caches;  // "Exclude caches (a valid CACHEDIR.TAG)"
    const char* excludes_kernfs;  // "Exclude kernel filesystems (/proc, /sys…)"
    const char* excludes_refused;  // "Not added: {}" (the reason)
    const char* excludes_why_empty;  // "the pattern is empty"
    const char* excludes_why_comment;  // "a line starting with # is a comment"
    const char* excludes_why_control;  // "it holds a control character"
    const char* excludes_why_dots;  // "a path with . or .. parts"
    const char* excludes_why_everything;  // "it would leave out everything"
    const char* excludes_why_bracket;  // "a [ is not closed"
    const char* excludes_why_listed;  // "it is already in the list"
    const char* excludes_edit_list;  // "Edit the list" (the button of "Left out of later scans")
    const char* excludes_done;  // "Done" (closes the exclude list)
    const char* excluded_by_pattern;  // "excluded: pattern {}"
    const char* excluded_as_cache;  // "excluded: cache"

    // The basket in the window
    const char* basket_title;  // "Basket"
    const char* basket_items;  // "{} item|{} items"
    const char* basket_apparent;  // "Apparent size"
    const char* basket_on_disk;  // "On disk"
    const char* basket_frees;  // "Removing them frees"
    const char* basket_trash;  // "Move to trash"
    const char* basket_delete;  // "Delete permanently"
    const char* basket_copy_paths;  // "Copy paths"
    const char* basket_empty;  // "Empty the basket"
    const char* basket_take_out;  // "Take out"
    const char* basket_confirm_title;  // "Delete permanently?"
    const char* basket_confirm_text;  // "{} ({}) will be deleted permanently. This cannot be undone.\nThe largest: {}"
    const char* basket_removing;  // "Removing…"
    const char* basket_progress;  // "{} of {}" (items, then bytes, done of all)
    const char* basket_rate;  // "{}/s" (bytes a second)
    const char* basket_guard_root;  // "The scanned folder is never removed"
    const char* basket_guard_mount;  // "A mount point is never removed"
    const char* basket_guard_home;  // "The home folder is never removed"
    const char* basket_guard_system;  // "A top-level system folder is never removed"
    const char* basket_guard_not_on_disk;  // "Not on this computer's disk"
    const char* basket_no_trash;  // "No trash on its filesystem can take it"
    const char* basket_delete_instead;  // "Delete these permanently"
    const char* basket_toast_done;  // "Removed {}: {} freed"
    const char* basket_toast_failed;  // "Could not remove {}; see the basket for why"
    const char* basket_paths_copied;  // "Copied the paths of {}"
    const char* basket_hint;  // "Ctrl+click adds to the basket, Shift+click a range"
};

inline constexpr size_t kTranslationTextCount = 330;


// One text field of Translations with its field name, for code that walks
// every entry (checks, tooling).
struct TranslationEntry {
    const char* name;
    const char* Translations::*text;
};

// All text fields in record order.
const std::array<TranslationEntry, kTranslationTextCount>& translation_entries();

}  // namespace vellora
