// Dutch interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

const char* plural_files(uint64_t n) {
    // Only a count of exactly one takes "bestand"; 0 and everything from 2 up take "bestanden".
    // The unsigned parameter rules out negatives. The returned pointer refers to a literal with
    // static storage, so it stays valid after the call and must not be freed.
    return n == 1 ? "bestand" : "bestanden";
}
// The folder helper. Its name is shared with helpers in the other language files, and the
// anonymous namespace keeps each definition private to its own file so the linker sees no
// duplicates.
const char* plural_folders(uint64_t n) {
    // Worked example: 1 gives "map", while 0 and 4 both give "mappen".
    return n == 1 ? "map" : "mappen";
}
// Unit word for a number of days. It matches the function-pointer type of the plural_days field
// that receives it below.
const char* plural_days(uint64_t n) {
    // Worked example: 1 gives "dag", while 0 and 14 give "dagen". The number is never part of the
    // result.
    return n == 1 ? "dag" : "dagen";
}

}  // namespace

// Dutch instance of Translations. constinit guarantees that it is initialized as a constant, so
// code running during dynamic initialization in other files already sees the full table.
// Designators must appear in the order the members are declared, and a new text must be added here
// at the matching place too. Each {} is a positional slot. time_ago puts both slots before
// "geleden", the same word as ago_word. drive_change_text has two slots, the first after "herkend
// als" and the second after "als". The three plural entries point at the helpers above and are not
// calls.
constinit const Translations kDutch = {
    .status_scanning = "Scannen",
    .status_ready = "Gereed",
    .status_waiting = "Wachten",
    .label_files = "Bestanden:",
    .label_folders = "Mappen:",
    .label_size = "Grootte:",
    .label_date = "Datum:",
    .label_time = "Tijd:",
    .label_duration = "Duur:",
    .welcome_tagline = "Snelle analyse van schijfruimte",
    .welcome_drop_hint = "Sleep een map hierheen of selecteer er een om te scannen",
    .select_folder = "Map selecteren",
    .scan_history = "Scangeschiedenis",
    .show_all = "Alles tonen",
    .new_tab = "Nieuw tabblad",
    .add_filter = "Filter toevoegen",
    .history_label = "Geschiedenis",
    .rescan = "Opnieuw scannen",
    .select_language = "Taal selecteren",
    .new_tab_shortcut = "Nieuw tabblad (⌘T)",
    .copy_path = "Pad kopiëren",
    .reveal_in = "Tonen in {}",
    .rename = "Naam wijzigen",
    .delete_ = "Verwijderen",
    .file_manager_macos = "Finder",
    .file_manager_windows = "Verkenner",
    .file_manager_linux = "Bestanden",
    .search_hint = "Zoeken...",
    .history_empty = "Geschiedenis is leeg",
    .clear_history = "Geschiedenis wissen",
    .group_today = "Vandaag",
    .group_yesterday = "Gisteren",
    .group_this_week = "Deze week",
    .group_earlier = "Eerder",
    .confirm_delete_title = "Definitief verwijderen?",
    .confirm_trash_title = "Naar prullenbak verplaatsen?",
    .confirm_delete_text = "«{}» wordt definitief verwijderd.",
    .confirm_trash_text = "«{}» wordt naar de prullenbak verplaatst.",
    .cancel = "Annuleren",
    .delete_button = "Verwijderen",
    .trash_button = "Naar prullenbak",
    .rename_title = "Naam wijzigen",
    .rename_name_label = "Naam:",
    .rename_button = "Naam wijzigen",
    .history_delete_title = "Verwijderen uit geschiedenis?",
    .history_delete_text = "{}\nOpgeslagen gegevens worden verwijderd.",
    .history_clear_title = "Geschiedenis wissen?",
    .history_clear_text =
        "Alle opgeslagen scanresultaten worden verwijderd.\nDeze actie kan niet ongedaan worden "
        "gemaakt.",
    .clear_button = "Wissen",
    .other = "Overig",
    .other_files = "Overig ({} bestanden)",
    .n_files = "{} bestanden",
    .click_to_expand = "Klik om uit te vouwen",
    .scanning_ellipsis = "Bezig met scannen...",
    .error_text = "Fout: {}",
    .click_to_navigate = "Klik om te openen",
    .click_to_go_back = "Klik om terug te gaan",
    .group_files = "Groep ({} bestanden)",
    .label_size_on_disk = "Grootte op schijf:",
    .label_excluded = "Uitgesloten:",
    .skipped_folders = "Overgeslagen mappen",
    .legend_file_size = "Bestandsgrootte",
    .legend_disk_size = "Grootte op schijf",
    .legend_file_size_hint = "Zoveel wegen de bestanden bij kopiëren of verzenden.",
    .legend_file_size_analogy = "Datavolume — zoals water in glazen.",
    .legend_disk_size_hint = "Zoveel komt er vrij bij verwijderen.",
    .legend_disk_size_analogy =
        "Bezette ruimte — zoals glazen op een plank, ook halflege nemen ruimte in.",
    .legend = "Legenda",
    .double_click_to_navigate = "Dubbelklik om te openen",
    .folders_heading = "Mappen",
    .files_heading = "Bestanden",
    .no_folders = "Geen mappen",
    .no_files = "Geen bestanden",
    .kind_folder = "📁 Map",
    .kind_file = "📄 Bestand",
    .theme_light = "Licht",
    .theme_dark = "Donker",
    .theme_system = "Systeem",
    .toast_theme_resolved = "Thema: {} -> {}",
    .toast_loaded_from_history = "Geladen uit geschiedenis",
    .toast_deleted_from_history = "Verwijderd uit geschiedenis",
    .toast_history_cleared = "Geschiedenis gewist",
    .toast_load_failed = "Laden mislukt: {}",
    .toast_delete_failed = "Verwijderen mislukt: {}",
    .toast_clear_failed = "Wissen mislukt: {}",
    .toast_detected_ssd = "SSD gedetecteerd — snel scannen",
    .toast_detected_hdd = "HDD gedetecteerd — sequentieel scannen",
    .toast_selected_ssd = "SSD-modus geselecteerd",
    .toast_selected_hdd = "HDD-modus geselecteerd",
    .toast_rescanning = "Opnieuw scannen...",
    .toast_theme = "Thema: {}",
    .toast_scan_complete = "Scan voltooid: {} bestanden, {} mappen ({})",
    .time_today = "Vandaag, {}",
    .time_yesterday = "Gisteren, {}",
    .time_ago = "{} {} geleden",
    .ago_word = "geleden",
    .drive_change_title = "Schijftype wijzigen?",
    .drive_change_text =
        "We hebben de schijf herkend als {}.\nWeet u zeker dat u als {} wilt scannen?\nDit "
        "beïnvloedt de scansnelheid.",
    .change_button = "Wijzigen",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Snel scannen voor moderne schijven.",
    .ssd_card_hint = "Kies voor SSD, NVMe en USB-sticks.",
    .hdd_card_text = "Voorzichtig scannen voor klassieke schijven.",
    .hdd_card_hint = "Kies voor harde schijven met draaiende platters.",
    .mode_ssd = "SSD — snelle scanmodus",
    .mode_hdd = "HDD — voorzichtige scanmodus",
    .filesystem_label = "{} — bestandssysteem",
    .filter_include = "+ Inclusief",
    .filter_exclude = "− Exclusief",
    .language_label = "Taal",
    .language_auto = "Auto (Systeem)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "SSD-modus in gebruik (handmatig gekozen)",
    .toast_manual_hdd = "HDD-modus in gebruik (handmatig gekozen)",
    .history_entry_fallback = "item",
    .sunburst_click_to_go_back = "← Klik om terug te gaan",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Kan niets doen met «{}»: de exacte bytes van de naam zijn onbekend. Scan de map opnieuw.",
    // Scan duration in the status bar.
    .duration_seconds = "{} sec.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Wijzigingen",
    .no_changes = "Geen wijzigingen",
    .change_since = "{} sinds {}",
    .unchanged_since = "Ongewijzigd sinds {}",
    .change_deleted = "Verwijderd",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Wijzigingen",
    .bar_changes_since = "sinds {}",
    .bar_compare_with = "Vergelijken met",
    .toast_baseline_failed = "Eerdere scan kon niet worden geladen: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Bewaart elke scan van de afgelopen week, één per dag gedurende een maand, daarna één per week; hoogstens {} per map",
};

}  // namespace vellora::i18n_tables
