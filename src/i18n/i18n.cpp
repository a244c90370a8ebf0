/*
 * Maps each Language value to its display names, locale prefix and table of translated texts, and
 * offers helpers that pick plural forms and fill placeholders in those texts. Every lookup goes
 * through info, which sends any value outside the known rows, Auto included, to the English row.
 * The exception is language_name, which first checks is_concrete and returns an empty name
 * instead. kEntries pairs each text's key with its member pointer so that other code can walk
 * every text field by key through translation_entries. A LanguageHolder stores the chosen
 * language, and current_translations resolves it to a table again on each call.
 */
#include "i18n/i18n.h"

#include "i18n/i18n_tables.h"

namespace vellora {

namespace {

// One row of kInfo for each concrete language, in the order of the Language values.
struct LanguageInfo {
    // The English name: language_name returns it and language_from_name matches against it.
    std::string_view name;
    // The language's name written in that language, returned by native_language_name.
    std::string_view native_name;
    std::string_view prefix;
    // Points at a static table in i18n_tables; every row shown sets it, and translations_for
    // dereferences it without a check.
    const Translations* table;
};

// Indexed by the Language value.
constexpr std::array<LanguageInfo, kLanguageCount> kInfo = {{
    {"English", "English", "en", &i18n_tables::kEnglish},
    {"Russian", "Русский", "ru", &i18n_tables::kRussian},
    {"German", "Deutsch", "de", &i18n_tables::kGerman},
    {"French", "Français", "fr", &i18n_tables::kFrench},
    {"Spanish", "Español", "es", &i18n_tables::kSpanish},
    {"Portuguese", "Português", "pt", &i18n_tables::kPortuguese},
    {"Italian", "Italiano", "it", &i18n_tables::kItalian},
    {"Polish", "Polski", "pl", &i18n_tables::kPolish},
    {"Dutch", "Nederlands", "nl", &i18n_tables::kDutch},
}};

// Auto and any stray byte fall back to English.
const LanguageInfo& info(Language language) {
    // The enum's underlying value is used directly as the row number, so the rows of kInfo must
    // stay in the same order as the Language values.
    const auto index = static_cast<size_t>(language);
    // Any value at or past kLanguageCount gets row 0, English, so a language value read from
    // outside does not need checking before lookup.
    return index < kLanguageCount ? kInfo[index] : kInfo[0];
}

// Each entry pairs a key string, written as the member's name, with a pointer to that text member
// of Translations. The array's size is fixed by kTranslationTextCount, so listing more entries
// than that fails to compile, and the static_assert below ties the count to the record's size. A
// new text field needs a new entry here.
constexpr std::array<TranslationEntry, kTranslationTextCount> kEntries = {{
    {"status_scanning", &Translations::status_scanning},
    {"status_ready", &Translations::status_ready},
    {"status_waiting", &Translations::status_waiting},
    {"label_files", &Translations::label_files},
    {"label_folders", &Translations::label_folders},
    {"label_size", &Translations::label_size},
    {"label_date", &Translations::label_date},
    {"label_time", &Translations::label_time},
    {"label_duration", &Translations::label_duration},
    {"welcome_tagline", &Translations::welcome_tagline},
    {"welcome_drop_hint", &Translations::welcome_drop_hint},
    {"select_folder", &Translations::select_folder},
    {"scan_history", &Translations::scan_history},
    {"show_all", &Translations::show_all},
    {"new_tab", &Translations::new_tab},
    {"add_filter", &Translations::add_filter},
    {"history_label", &Translations::history_label},
    {"rescan", &Translations::rescan},
    {"select_language", &Translations::select_language},
    {"new_tab_shortcut", &Translations::new_tab_shortcut},
    {"copy_path", &Translations::copy_path},
    {"reveal_in", &Translations::reveal_in},
    {"rename", &Translations::rename},
    {"delete_", &Translations::delete_},
    {"file_manager_macos", &Translations::file_manager_macos},
    {"file_manager_windows", &Translations::file_manager_windows},
    {"file_manager_linux", &Translations::file_manager_linux},
    {"search_hint", &Translations::search_hint},
    {"history_empty", &Translations::history_empty},
    {"clear_history", &Translations::clear_history},
    {"group_today", &Translations::group_today},
    {"group_yesterday", &Translations::group_yesterday},
    {"group_this_week", &Translations::group_this_week},
    {"group_earlier", &Translations::group_earlier},
    {"confirm_delete_title", &Translations::confirm_delete_title},
    {"confirm_trash_title", &Translations::confirm_trash_title},
    {"confirm_delete_text", &Translations::confirm_delete_text},
    {"confirm_trash_text", &Translations::confirm_trash_text},
    {"cancel", &Translations::cancel},
    {"delete_button", &Translations::delete_button},
    {"trash_button", &Translations::trash_button},
    {"rename_title", &Translations::rename_title},
    {"rename_name_label", &Translations::rename_name_label},
    {"rename_button", &Translations::rename_button},
    {"history_delete_title", &Translations::history_delete_title},
    {"history_delete_text", &Translations::history_delete_text},
    {"history_clear_title", &Translations::history_clear_title},
    {"history_clear_text", &Translations::history_clear_text},
    {"clear_button", &Translations::clear_button},
    {"other", &Translations::other},
    {"click_to_expand", &Translations::click_to_expand},
    {"scanning_ellipsis", &Translations::scanning_ellipsis},
    {"error_text", &Translations::error_text},
    {"click_to_navigate", &Translations::click_to_navigate},
    {"click_to_go_back", &Translations::click_to_go_back},
    {"label_size_on_disk", &Translations::label_size_on_disk},
    {"label_excluded", &Translations::label_excluded},
    {"skipped_folders", &Translations::skipped_folders},
    {"legend_file_size", &Translations::legend_file_size},
    {"legend_disk_size", &Translations::legend_disk_size},
    {"legend_file_size_hint", &Translations::legend_file_size_hint},
    {"legend_file_size_analogy", &Translations::legend_file_size_analogy},
    {"legend_disk_size_hint", &Translations::legend_disk_size_hint},
    {"legend_disk_size_analogy", &Translations::legend_disk_size_analogy},
    {"legend", &Translations::legend},
    {"double_click_to_navigate", &Translations::double_click_to_navigate},
    {"folders_heading", &Translations::folders_heading},
    {"files_heading", &Translations::files_heading},
    {"no_folders", &Translations::no_folders},
    {"no_files", &Translations::no_files},
    {"kind_folder", &Translations::kind_folder},
    {"kind_file", &Translations::kind_file},
    {"theme_light", &Translations::theme_light},
    {"theme_dark", &Translations::theme_dark},
    {"theme_system", &Translations::theme_system},
    {"toast_theme_resolved", &Translations::toast_theme_resolved},
    {"toast_loaded_from_history", &Translations::toast_loaded_from_history},
    {"toast_deleted_from_history", &Translations::toast_deleted_from_history},
    {"toast_history_cleared", &Translations::toast_history_cleared},
    {"toast_load_failed", &Translations::toast_load_failed},
    {"toast_delete_failed", &Translations::toast_delete_failed},
    {"toast_clear_failed", &Translations::toast_clear_failed},
    {"toast_detected_ssd", &Translations::toast_detected_ssd},
    {"toast_detected_hdd", &Translations::toast_detected_hdd},
    {"toast_selected_ssd", &Translations::toast_selected_ssd},
    {"toast_selected_hdd", &Translations::toast_selected_hdd},
    {"toast_rescanning", &Translations::toast_rescanning},
    {"toast_theme", &Translations::toast_theme},
    {"time_today", &Translations::time_today},
    {"time_yesterday", &Translations::time_yesterday},
    {"time_ago", &Translations::time_ago},
    {"ago_word", &Translations::ago_word},
    {"drive_change_title", &Translations::drive_change_title},
    {"drive_change_text", &Translations::drive_change_text},
    {"change_button", &Translations::change_button},
    {"drive_ssd", &Translations::drive_ssd},
    {"drive_hdd", &Translations::drive_hdd},
    {"ssd_card_text", &Translations::ssd_card_text},
    {"ssd_card_hint", &Translations::ssd_card_hint},
    {"hdd_card_text", &Translations::hdd_card_text},
    {"hdd_card_hint", &Translations::hdd_card_hint},
    {"mode_ssd", &Translations::mode_ssd},
    {"mode_hdd", &Translations::mode_hdd},
    {"filesystem_label", &Translations::filesystem_label},
    {"filter_include", &Translations::filter_include},
    {"filter_exclude", &Translations::filter_exclude},
    {"language_label", &Translations::language_label},
    {"language_auto", &Translations::language_auto},
    {"toast_manual_ssd", &Translations::toast_manual_ssd},
    {"toast_manual_hdd", &Translations::toast_manual_hdd},
    {"history_entry_fallback", &Translations::history_entry_fallback},
    {"sunburst_click_to_go_back", &Translations::sunburst_click_to_go_back},
    {"file_action_raw_unknown", &Translations::file_action_raw_unknown},
    {"duration_seconds", &Translations::duration_seconds},
    {"changes_list_heading", &Translations::changes_list_heading},
    {"no_changes", &Translations::no_changes},
    {"change_since", &Translations::change_since},
    {"unchanged_since", &Translations::unchanged_since},
    {"change_deleted", &Translations::change_deleted},
    {"bar_changes", &Translations::bar_changes},
    {"bar_changes_since", &Translations::bar_changes_since},
    {"bar_compare_with", &Translations::bar_compare_with},
    {"toast_baseline_failed", &Translations::toast_baseline_failed},
    {"undo", &Translations::undo},
    {"toast_trashed", &Translations::toast_trashed},
    {"toast_restored", &Translations::toast_restored},
    {"toast_trash_failed", &Translations::toast_trash_failed},
    {"toast_restore_failed", &Translations::toast_restore_failed},
    {"toast_rename_failed", &Translations::toast_rename_failed},
    {"rename_taken", &Translations::rename_taken},
    {"rename_invalid", &Translations::rename_invalid},
    {"toast_reveal_failed", &Translations::toast_reveal_failed},
    {"toast_no_file_manager", &Translations::toast_no_file_manager},
    {"toast_path_copied", &Translations::toast_path_copied},
    {"no_filter_matches", &Translations::no_filter_matches},
    {"clear_filters", &Translations::clear_filters},
    {"status_matching", &Translations::status_matching},
    {"unreadable_title", &Translations::unreadable_title},
    {"tab_limit", &Translations::tab_limit},
    {"link_counted_elsewhere", &Translations::link_counted_elsewhere},
    {"link_counted_here", &Translations::link_counted_here},
    {"link_list_mark", &Translations::link_list_mark},
    {"shared_outside", &Translations::shared_outside},
    {"partly_read", &Translations::partly_read},
    {"fs_used", &Translations::fs_used},
    {"fs_deleted_open", &Translations::fs_deleted_open},
    {"fs_not_found", &Translations::fs_not_found},
    {"setting_count_links", &Translations::setting_count_links},
    {"toast_history_rebuilt", &Translations::toast_history_rebuilt},
    {"toast_history_unreadable", &Translations::toast_history_unreadable},
    {"toast_history_damaged", &Translations::toast_history_damaged},
    {"toast_history_open_failed", &Translations::toast_history_open_failed},
    {"toast_history_save_failed", &Translations::toast_history_save_failed},
    {"import_tab_title", &Translations::import_tab_title},
    {"import_status", &Translations::import_status},
    {"import_unknown_host", &Translations::import_unknown_host},
    {"import_unknown_date", &Translations::import_unknown_date},
    {"import_detail_file", &Translations::import_detail_file},
    {"import_detail_host", &Translations::import_detail_host},
    {"import_detail_date", &Translations::import_detail_date},
    {"refuse_unknown_place", &Translations::refuse_unknown_place},
    {"refuse_other_host", &Translations::refuse_other_host},
    {"refuse_missing", &Translations::refuse_missing},
    {"refuse_no_mtime", &Translations::refuse_no_mtime},
    {"refuse_differs", &Translations::refuse_differs},
    {"rescan_here_tip", &Translations::rescan_here_tip},
    {"history_future", &Translations::history_future},
    {"count_files", &Translations::count_files},
    {"count_folders", &Translations::count_folders},
    {"other_files_count", &Translations::other_files_count},
    {"group_files_count", &Translations::group_files_count},
    {"scan_complete", &Translations::scan_complete},
    {"view_treemap", &Translations::view_treemap},
    {"view_sunburst", &Translations::view_sunburst},
    {"view_pyramid", &Translations::view_pyramid},
    {"chooser_accept", &Translations::chooser_accept},
    {"chooser_cancel", &Translations::chooser_cancel},
    {"decimal_separator", &Translations::decimal_separator},
    {"group_separator", &Translations::group_separator},
    {"percent_template", &Translations::percent_template},
    {"date_format", &Translations::date_format},
    {"history_retention", &Translations::history_retention},
    {"unreadable_count", &Translations::unreadable_count},
    {"tabs_limit", &Translations::tabs_limit},
    {"history_no_match", &Translations::history_no_match},
    {"history_delete_dated", &Translations::history_delete_dated},
    {"types_heading", &Translations::types_heading},
    {"ages_heading", &Translations::ages_heading},
    {"type_video", &Translations::type_video},
    {"type_audio", &Translations::type_audio},
    {"type_images", &Translations::type_images},
    {"type_documents", &Translations::type_documents},
    {"type_archives", &Translations::type_archives},
    {"type_disk_images", &Translations::type_disk_images},
    {"type_source", &Translations::type_source},
    {"type_build", &Translations::type_build},
    {"type_libraries", &Translations::type_libraries},
    {"type_logs", &Translations::type_logs},
    {"type_databases", &Translations::type_databases},
    {"type_caches", &Translations::type_caches},
    {"type_other", &Translations::type_other},
    {"no_extension", &Translations::no_extension},
    {"show_only_type", &Translations::show_only_type},
    {"largest_file", &Translations::largest_file},
    {"kinds_back", &Translations::kinds_back},
    {"ages_modified", &Translations::ages_modified},
    {"ages_sizes", &Translations::ages_sizes},
    {"ages_future", &Translations::ages_future},
    {"ages_undated", &Translations::ages_undated},
    {"ages_percentiles", &Translations::ages_percentiles},
    {"find_placeholder", &Translations::find_placeholder},
    {"find_matches", &Translations::find_matches},
    {"find_searching", &Translations::find_searching},
    {"find_none", &Translations::find_none},
    {"modified_range", &Translations::modified_range},
    {"colour_by_type", &Translations::colour_by_type},
    {"colour_by_type_hint", &Translations::colour_by_type_hint},
    {"import_read_incompletely", &Translations::import_read_incompletely},
    {"refresh_folder", &Translations::refresh_folder},
    {"exclude_folder", &Translations::exclude_folder},
    {"toast_refreshed", &Translations::toast_refreshed},
    {"toast_excluded", &Translations::toast_excluded},
    {"dup_switch", &Translations::dup_switch},
    {"dup_find", &Translations::dup_find},
    {"dup_finding", &Translations::dup_finding},
    {"dup_stage_sizes", &Translations::dup_stage_sizes},
    {"dup_stage_heads", &Translations::dup_stage_heads},
    {"dup_stage_contents", &Translations::dup_stage_contents},
    {"dup_stage_folders", &Translations::dup_stage_folders},
    {"dup_summary", &Translations::dup_summary},
    {"dup_copies", &Translations::dup_copies},
    {"dup_none", &Translations::dup_none},
    {"dup_shares_space", &Translations::dup_shares_space},
    {"dup_folder_group", &Translations::dup_folder_group},
    {"dup_add_to_basket", &Translations::dup_add_to_basket},
    {"dup_keep_one", &Translations::dup_keep_one},
    {"dup_min_size", &Translations::dup_min_size},
    {"dup_not_removed_changed", &Translations::dup_not_removed_changed},
    {"dup_not_removed_differs", &Translations::dup_not_removed_differs},
    {"dup_not_removed_unreadable", &Translations::dup_not_removed_unreadable},
    {"dup_not_on_disk", &Translations::dup_not_on_disk},
    {"dup_not_removed_same_file", &Translations::dup_not_removed_same_file},
    {"toast_stream_incomplete", &Translations::toast_stream_incomplete},
    {"scan_remote_folder", &Translations::scan_remote_folder},
    {"scan_as_admin", &Translations::scan_as_admin},
    {"remote_dialog_title", &Translations::remote_dialog_title},
    {"remote_dialog_label", &Translations::remote_dialog_label},
    {"remote_dialog_hint", &Translations::remote_dialog_hint},
    {"remote_dialog_hosts", &Translations::remote_dialog_hosts},
    {"remote_dialog_scan", &Translations::remote_dialog_scan},
    {"remote_form_empty", &Translations::remote_form_empty},
    {"remote_form_no_colon", &Translations::remote_form_no_colon},
    {"remote_form_no_host", &Translations::remote_form_no_host},
    {"remote_form_relative", &Translations::remote_form_relative},
    {"remote_form_bad_host", &Translations::remote_form_bad_host},
    {"admin_no_pkexec", &Translations::admin_no_pkexec},
    {"admin_dismissed", &Translations::admin_dismissed},
    {"admin_refused", &Translations::admin_refused},
    {"stream_cancelled", &Translations::stream_cancelled},
    {"admin_badge", &Translations::admin_badge},
    {"remote_status", &Translations::remote_status},
    {"remote_status_by", &Translations::remote_status_by},
    {"admin_status", &Translations::admin_status},
    {"admin_status_by", &Translations::admin_status_by},
    {"stream_incomplete_status", &Translations::stream_incomplete_status},
    {"remote_action_refused", &Translations::remote_action_refused},
    {"admin_action_hint", &Translations::admin_action_hint},
    {"reclaim_switch", &Translations::reclaim_switch},
    {"reclaim_safe", &Translations::reclaim_safe},
    {"reclaim_review", &Translations::reclaim_review},
    {"reclaim_tool", &Translations::reclaim_tool},
    {"reclaim_finding", &Translations::reclaim_finding},
    {"reclaim_none", &Translations::reclaim_none},
    {"reclaim_summary", &Translations::reclaim_summary},
    {"reclaim_rule", &Translations::reclaim_rule},
    {"reclaim_marker", &Translations::reclaim_marker},
    {"reclaim_newest", &Translations::reclaim_newest},
    {"reclaim_clean_with", &Translations::reclaim_clean_with},
    {"reclaim_copy_command", &Translations::reclaim_copy_command},
    {"reclaim_command_copied", &Translations::reclaim_command_copied},
    {"reclaim_rules_warning", &Translations::reclaim_rules_warning},
    {"reclaim_colour", &Translations::reclaim_colour},
    {"reclaim_colour_hint", &Translations::reclaim_colour_hint},
    {"excludes_menu", &Translations::excludes_menu},
    {"excludes_title", &Translations::excludes_title},
    {"excludes_next_scan", &Translations::excludes_next_scan},
    {"excludes_none", &Translations::excludes_none},
    {"excludes_new_hint", &Translations::excludes_new_hint},
    {"excludes_add", &Translations::excludes_add},
    {"excludes_remove", &Translations::excludes_remove},
    {"excludes_caches", &Translations::excludes_caches},
    {"excludes_kernfs", &Translations::excludes_kernfs},
    {"excludes_refused", &Translations::excludes_refused},
    {"excludes_why_empty", &Translations::excludes_why_empty},
    {"excludes_why_comment", &Translations::excludes_why_comment},
    {"excludes_why_control", &Translations::excludes_why_control},
    {"excludes_why_dots", &Translations::excludes_why_dots},
    {"excludes_why_everything", &Translations::excludes_why_everything},
    {"excludes_why_bracket", &Translations::excludes_why_bracket},
    {"excludes_why_listed", &Translations::excludes_why_listed},
    {"excludes_edit_list", &Translations::excludes_edit_list},
    {"excludes_done", &Translations::excludes_done},
    {"excluded_by_pattern", &Translations::excluded_by_pattern},
    {"excluded_as_cache", &Translations::excluded_as_cache},
    {"basket_title", &Translations::basket_title},
    {"basket_items", &Translations::basket_items},
    {"basket_apparent", &Translations::basket_apparent},
    {"basket_on_disk", &Translations::basket_on_disk},
    {"basket_frees", &Translations::basket_frees},
    {"basket_trash", &Translations::basket_trash},
    {"basket_delete", &Translations::basket_delete},
    {"basket_copy_paths", &Translations::basket_copy_paths},
    {"basket_empty", &Translations::basket_empty},
    {"basket_take_out", &Translations::basket_take_out},
    {"basket_confirm_title", &Translations::basket_confirm_title},
    {"basket_confirm_text", &Translations::basket_confirm_text},
    {"basket_removing", &Translations::basket_removing},
    {"basket_progress", &Translations::basket_progress},
    {"basket_rate", &Translations::basket_rate},
    {"basket_guard_root", &Translations::basket_guard_root},
    {"basket_guard_mount", &Translations::basket_guard_mount},
    {"basket_guard_home", &Translations::basket_guard_home},
    {"basket_guard_system", &Translations::basket_guard_system},
    {"basket_guard_not_on_disk", &Translations::basket_guard_not_on_disk},
    {"basket_no_trash", &Translations::basket_no_trash},
    {"basket_delete_instead", &Translations::basket_delete_instead},
    {"basket_toast_done", &Translations::basket_toast_done},
    {"basket_toast_failed", &Translations::basket_toast_failed},
    {"basket_paths_copied", &Translations::basket_paths_copied},
    {"basket_hint", &Translations::basket_hint},
}};

// Every text field must be listed above: a field added to the record without
// an entry here would change the size.
static_assert(sizeof(Translations) ==
              kTranslationTextCount * sizeof(const char*) + 3 * sizeof(PluralFunction) +
                  sizeof(PluralFormFunction));

// True only for values that index a row of kInfo. language_name uses it so that it returns
// nothing, rather than English's name, for other values.
bool is_concrete(Language language) {
    return static_cast<size_t>(language) < kLanguageCount;
}

}  // namespace

// Picks form number index, counting from 0, from a '|'-separated list. Example: for "file|files"
// with index 1, the loop finds the bar at 4 and sets start to 5; the next search finds no bar, so
// the result is "files". Index 5 on the same list breaks out of the loop at its second pass, so it
// still gives the last form, "files". An empty list gives an empty view, and an empty form such as
// the middle one of "a||b" comes back empty.
std::string_view plural_form_text(std::string_view forms, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t bar = forms.find('|', start);
        // Searching from the start of the next form means a list with no bar at all always yields
        // the whole text.
        if (bar == std::string_view::npos) break;  // fewer forms: the last one
        start = bar + 1;
    }
    // end marks the bar after the chosen form, or npos when it is the last form, in which case the
    // form runs to the end of the text.
    const size_t end = forms.find('|', start);
    return forms.substr(start, end == std::string_view::npos ? forms.size() - start : end - start);
}

// The table's own plural_form turns the count into a form index for that language. An index past
// the end of the list falls to the last form, as above.
std::string_view plural_form_text(const Translations& t, std::string_view forms, uint64_t n) {
    return plural_form_text(forms, t.plural_form(n));
}

// The table has static storage, so the returned reference stays valid for the rest of the program.
const std::array<TranslationEntry, kTranslationTextCount>& translation_entries() {
    return kEntries;
}

// Unlike native_language_name and locale_prefix, which fall back to English, this gives an empty
// view for any value that is not concrete.
std::string_view language_name(Language language) {
    return is_concrete(language) ? info(language).name : std::string_view();
}

// Returns the first language in kLanguages whose row carries exactly this name. The comparison is
// case-sensitive, so a name written in another case does not match, and a name found in no row
// gives nullopt.
std::optional<Language> language_from_name(std::string_view name) {
    for (Language language : kLanguages) {
        if (info(language).name == name) return language;
    }
    return std::nullopt;
}

// Values outside kInfo get English's native name, not an empty one.
std::string_view native_language_name(Language language) {
    return info(language).native_name;
}

// Values outside kInfo get the English prefix.
std::string_view locale_prefix(Language language) {
    return info(language).prefix;
}

// Values outside kInfo get the English table, through the same fallback in info.
const Translations& translations_for(Language language) {
    return *info(language).table;
}

// Stores the value without checking it; every reader maps an out-of-range value to English through
// info.
void set_language(LanguageHolder& holder, Language language) {
    holder.language_ = language;
}

// Looks the table up again on every call, so a language changed by set_language takes effect at
// the next lookup.
const Translations& current_translations(const LanguageHolder& holder) {
    return translations_for(holder.language());
}

// Replaces each "{}" with the next value, in order. Once the values run out, the remaining
// placeholders stay as written, and extra values are ignored. Example: for "{} of {}" with the
// single value "3", the first pass appends nothing before the placeholder, then "3", and sets pos
// to 2. The next pass finds a placeholder at 6, but next equals the value count of 1, so the loop
// stops, and the tail " of {}" is appended, giving "3 of {}".
std::string fill_template(std::string_view text, std::span<const std::string_view> values) {
    std::string out;
    // Reserves only the template's length; longer values make the string grow as they are
    // appended.
    out.reserve(text.size());
    size_t next = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t found = text.find("{}", pos);
        // Stopping before anything is appended leaves pos at the start of the uncopied tail, which
        // the final append copies whole.
        if (found == std::string_view::npos || next == values.size()) break;
        out.append(text.substr(pos, found - pos));
        out.append(values[next++]);
        // Skips the two placeholder characters. Values are copied as they are, and the search runs
        // only over the template, so a "{}" inside a value is never filled.
        pos = found + 2;
    }
    // Copies whatever follows the last filled placeholder, or the whole text when nothing was
    // filled, as with an empty value list.
    out.append(text.substr(pos));
    return out;
}

}  // namespace vellora
