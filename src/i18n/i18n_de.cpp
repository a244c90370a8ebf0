// German interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// Only n == 1 takes the singular "Datei". 0, 2 and every larger count, up to the full uint64_t
// range, take "Dateien", so a count of 0 reads "0 Dateien". The function is stored in kGerman's
// plural_files member, so each language table carries its own plural rule and German needs no
// shared English logic.
const char* plural_files(uint64_t n) {
    return n == 1 ? "Datei" : "Dateien";
}
// The count is left unnamed because German "Ordner" is the same in singular and plural, so 1 and 5
// both yield "Ordner". The signature still takes a uint64_t so it fits the same table member as
// the other languages' plural_folders, which do branch on the count.
const char* plural_folders(uint64_t) {
    return "Ordner";
}
// Dative plural: the word follows "vor" ("vor 3 Tagen").
const char* plural_days(uint64_t n) {
    // If a count of 3 and this word fill time_ago's "vor {} {}" in that order, the result is "vor
    // 3 Tagen", and 1 gives "vor 1 Tag". The nominative plural "Tage" would read wrong after
    // "vor", which is why this differs from a plain count noun.
    return n == 1 ? "Tag" : "Tagen";
}

}  // namespace

// Designated initializers must follow the declaration order of Translations' members, so a new
// text has to go at its matching place here and in every other language table. constinit forces
// constant initialization, so the table is complete before any dynamic initializer could read it.
// fill_template fills each "{}" strictly left to right, so a translation can move words around the
// placeholders, as "vor {} {}" does, but cannot reorder the values. For example,
// toast_scan_complete keeps files, folders, then the parenthesized value in that order, and
// drive_change_text keeps the detected type before the chosen one.
constinit const Translations kGerman = {
    .status_scanning = "Scannen",
    .status_ready = "Bereit",
    .status_waiting = "Warten",
    .label_files = "Dateien:",
    .label_folders = "Ordner:",
    .label_size = "Größe:",
    .label_date = "Datum:",
    .label_time = "Uhrzeit:",
    .label_duration = "Dauer:",
    .welcome_tagline = "Schnelle Speicherplatzanalyse",
    .welcome_drop_hint = "Ordner hierher ziehen oder zum Scannen auswählen",
    .select_folder = "Ordner auswählen",
    .scan_history = "Scan-Verlauf",
    .show_all = "Alle anzeigen",
    .new_tab = "Neuer Tab",
    .add_filter = "Filter hinzufügen",
    .history_label = "Verlauf",
    .rescan = "Erneut scannen",
    .select_language = "Sprache auswählen",
    .new_tab_shortcut = "Neuer Tab (⌘T)",
    .copy_path = "Pfad kopieren",
    .reveal_in = "In {} anzeigen",
    .rename = "Umbenennen",
    .delete_ = "Löschen",
    .file_manager_macos = "Finder",
    .file_manager_windows = "Explorer",
    .file_manager_linux = "Dateien",
    .search_hint = "Suchen...",
    .history_empty = "Verlauf ist leer",
    .clear_history = "Verlauf löschen",
    .group_today = "Heute",
    .group_yesterday = "Gestern",
    .group_this_week = "Diese Woche",
    .group_earlier = "Früher",
    .confirm_delete_title = "Endgültig löschen?",
    .confirm_trash_title = "In den Papierkorb verschieben?",
    .confirm_delete_text = "«{}» wird endgültig gelöscht.",
    .confirm_trash_text = "«{}» wird in den Papierkorb verschoben.",
    .cancel = "Abbrechen",
    .delete_button = "Löschen",
    .trash_button = "In den Papierkorb",
    .rename_title = "Umbenennen",
    .rename_name_label = "Name:",
    .rename_button = "Umbenennen",
    .history_delete_title = "Aus dem Verlauf löschen?",
    .history_delete_text = "{}\nGespeicherte Daten werden gelöscht.",
    .history_clear_title = "Verlauf löschen?",
    .history_clear_text =
        "Alle gespeicherten Scan-Ergebnisse werden gelöscht.\nDies kann nicht rückgängig gemacht "
        "werden.",
    .clear_button = "Leeren",
    .other = "Sonstiges",
    .other_files = "Sonstiges ({} Dateien)",
    .n_files = "{} Dateien",
    .click_to_expand = "Klicken zum Aufklappen",
    .scanning_ellipsis = "Wird gescannt...",
    .error_text = "Fehler: {}",
    .click_to_navigate = "Klicken zum Öffnen",
    .click_to_go_back = "Klicken zum Zurückgehen",
    .group_files = "Gruppe ({} Dateien)",
    .label_size_on_disk = "Größe auf Datenträger:",
    .label_excluded = "Ausgeschlossen:",
    .skipped_folders = "Übersprungene Ordner",
    .legend_file_size = "Dateigröße",
    .legend_disk_size = "Belegter Speicher",
    .legend_file_size_hint = "So viel wiegen die Dateien beim Kopieren oder Versenden.",
    .legend_file_size_analogy = "Datenmenge — wie Wasser in Gläsern.",
    .legend_disk_size_hint = "So viel wird beim Löschen frei.",
    .legend_disk_size_analogy =
        "Belegter Platz — wie Gläser im Regal, auch halbleere brauchen Platz.",
    .legend = "Legende",
    .double_click_to_navigate = "Doppelklick zum Öffnen",
    .folders_heading = "Ordner",
    .files_heading = "Dateien",
    .no_folders = "Keine Ordner",
    .no_files = "Keine Dateien",
    .kind_folder = "📁 Ordner",
    .kind_file = "📄 Datei",
    .theme_light = "Hell",
    .theme_dark = "Dunkel",
    .theme_system = "System",
    .toast_theme_resolved = "Design: {} -> {}",
    .toast_loaded_from_history = "Aus dem Verlauf geladen",
    .toast_deleted_from_history = "Aus dem Verlauf gelöscht",
    .toast_history_cleared = "Verlauf gelöscht",
    .toast_load_failed = "Laden fehlgeschlagen: {}",
    .toast_delete_failed = "Löschen fehlgeschlagen: {}",
    .toast_clear_failed = "Leeren fehlgeschlagen: {}",
    .toast_detected_ssd = "SSD erkannt — schneller Scan",
    .toast_detected_hdd = "HDD erkannt — sequenzieller Scan",
    .toast_selected_ssd = "SSD-Modus gewählt",
    .toast_selected_hdd = "HDD-Modus gewählt",
    .toast_rescanning = "Erneuter Scan...",
    .toast_theme = "Design: {}",
    .toast_scan_complete = "Scan abgeschlossen: {} Dateien, {} Ordner ({})",
    .time_today = "Heute, {}",
    .time_yesterday = "Gestern, {}",
    .time_ago = "vor {} {}",
    .ago_word = "her",
    .drive_change_title = "Laufwerkstyp ändern?",
    .drive_change_text =
        "Das Laufwerk wurde als {} erkannt.\nMöchten Sie wirklich als {} scannen?\nDas wirkt sich "
        "auf die Scangeschwindigkeit aus.",
    .change_button = "Ändern",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Schneller Scan für moderne Laufwerke.",
    .ssd_card_hint = "Für SSDs, NVMe und USB-Sticks wählen.",
    .hdd_card_text = "Schonender Scan für klassische Laufwerke.",
    .hdd_card_hint = "Für Festplatten mit rotierenden Scheiben wählen.",
    .mode_ssd = "SSD — schneller Scanmodus",
    .mode_hdd = "HDD — schonender Scanmodus",
    .filesystem_label = "{} — Dateisystem",
    .filter_include = "+ Einschließen",
    .filter_exclude = "− Ausschließen",
    .language_label = "Sprache",
    .language_auto = "Auto (System)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "SSD-Modus wird verwendet (manuell gewählt)",
    .toast_manual_hdd = "HDD-Modus wird verwendet (manuell gewählt)",
    .history_entry_fallback = "Eintrag",
    .sunburst_click_to_go_back = "← Klicken zum Zurückgehen",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Aktion mit «{}» nicht möglich: Die genauen Bytes des Namens sind unbekannt. Scannen Sie den Ordner erneut.",
    // Scan duration in the status bar.
    .duration_seconds = "{} Sek.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Änderungen",
    .no_changes = "Keine Änderungen",
    .change_since = "{} seit {}",
    .unchanged_since = "Unverändert seit {}",
    .change_deleted = "Gelöscht",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Änderungen",
    .bar_changes_since = "seit {}",
    .bar_compare_with = "Vergleichen mit",
    .toast_baseline_failed = "Früherer Scan konnte nicht geladen werden: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Behält jeden Scan der letzten Woche, einen pro Tag für einen Monat, danach einen pro Woche; höchstens {} pro Ordner",
};

}  // namespace vellora::i18n_tables
