// Polish interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// Gives the Polish word that follows a file count; the caller writes the number itself. Its
// address goes into kPolish.plural_files below. The anonymous namespace keeps the name local to
// this file, so the other language files can define their own plural_files without a link clash.
const char* plural_files(uint64_t n) {
    // slavic_pick runs the count through slavic_form and returns the word in that form's position,
    // so the three words must stay in one, few, many order. For example, 1 gives "plik"; 3 and 24
    // give "pliki" because their last digit is 2–4 and their last two digits fall outside 12–14;
    // 0, 5, 12 and 100 give "plików".
    return slavic_pick(n, "plik", "pliki", "plików");
}
// Folder counterpart of plural_files, stored in kPolish.plural_folders. Like every word here, it
// returns a string literal, so the pointer stays valid for the whole run and callers need not copy
// it.
const char* plural_folders(uint64_t n) {
    // For 4, the last digit is 4 and the last two digits are 4, so the result is "foldery". For
    // 13, the last digit is 3 but the last two digits are 13, inside 12–14, so it drops to
    // "folderów". 7 has no special digit and also gives "folderów".
    return slavic_pick(n, "folder", "foldery", "folderów");
}
// "dzień" has a single plural form: 2 dni, 5 dni.
const char* plural_days(uint64_t n) {
    // Only SlavicForm::One is tested, so Few and Many both yield "dni": 1 gives "dzień", while 2,
    // 5 and 12 all give "dni". Using slavic_pick here would mean passing "dni" twice, once for the
    // few slot and once for the many slot.
    return slavic_form(n) == SlavicForm::One ? "dzień" : "dni";
}

}  // namespace

// Designated initializers must follow the field order of Translations, so a new text goes in at
// its field's place, not at the end. constinit requires constant initialization, which string
// literals and the addresses of the functions above satisfy, so the table is ready before any
// dynamic initializer runs. The extern declaration in i18n_tables.h, included above, gives this
// const object external linkage; a namespace-scope const would otherwise stay private to this
// file. Each text keeps the English text's number and order of "{}" values, which are filled left
// to right.
constinit const Translations kPolish = {
    .status_scanning = "Skanowanie",
    .status_ready = "Gotowe",
    .status_waiting = "Oczekiwanie",
    .label_files = "Pliki:",
    .label_folders = "Foldery:",
    .label_size = "Rozmiar:",
    .label_date = "Data:",
    .label_time = "Godzina:",
    .label_duration = "Czas trwania:",
    .welcome_tagline = "Szybki analizator miejsca na dysku",
    .welcome_drop_hint = "Przeciągnij tu folder lub wybierz folder do skanowania",
    .select_folder = "Wybierz folder",
    .scan_history = "Historia skanowania",
    .show_all = "Pokaż wszystko",
    .new_tab = "Nowa karta",
    .add_filter = "Dodaj filtr",
    .history_label = "Historia",
    .rescan = "Skanuj ponownie",
    .select_language = "Wybierz język",
    .new_tab_shortcut = "Nowa karta (⌘T)",
    .copy_path = "Kopiuj ścieżkę",
    .reveal_in = "Pokaż w {}",
    .rename = "Zmień nazwę",
    .delete_ = "Usuń",
    .file_manager_macos = "Finder",
    .file_manager_windows = "Eksploratorze",
    .file_manager_linux = "Plikach",
    .search_hint = "Szukaj...",
    .history_empty = "Historia jest pusta",
    .clear_history = "Wyczyść historię",
    .group_today = "Dziś",
    .group_yesterday = "Wczoraj",
    .group_this_week = "W tym tygodniu",
    .group_earlier = "Wcześniej",
    .confirm_delete_title = "Usunąć trwale?",
    .confirm_trash_title = "Przenieść do kosza?",
    .confirm_delete_text = "«{}» zostanie trwale usunięty.",
    .confirm_trash_text = "«{}» zostanie przeniesiony do kosza.",
    .cancel = "Anuluj",
    .delete_button = "Usuń",
    .trash_button = "Przenieś do kosza",
    .rename_title = "Zmień nazwę",
    .rename_name_label = "Nazwa:",
    .rename_button = "Zmień nazwę",
    .history_delete_title = "Usunąć z historii?",
    .history_delete_text = "{}\nZapisane dane zostaną usunięte.",
    .history_clear_title = "Wyczyścić historię?",
    .history_clear_text =
        "Wszystkie zapisane wyniki skanowania zostaną usunięte.\nTej operacji nie można cofnąć.",
    .clear_button = "Wyczyść",
    .other = "Inne",
    .other_files = "Inne ({} plików)",
    .n_files = "{} plików",
    .click_to_expand = "Kliknij, aby rozwinąć",
    .scanning_ellipsis = "Skanowanie...",
    .error_text = "Błąd: {}",
    .click_to_navigate = "Kliknij, aby przejść",
    .click_to_go_back = "Kliknij, aby wrócić",
    .group_files = "Grupa ({} plików)",
    .label_size_on_disk = "Rozmiar na dysku:",
    .label_excluded = "Wykluczone:",
    .skipped_folders = "Pominięte foldery",
    .legend_file_size = "Rozmiar plików",
    .legend_disk_size = "Rozmiar na dysku",
    .legend_file_size_hint = "Tyle ważą pliki podczas kopiowania lub wysyłania.",
    .legend_file_size_analogy = "Objętość danych — jak woda w szklankach.",
    .legend_disk_size_hint = "Tyle miejsca zwolni się po usunięciu.",
    .legend_disk_size_analogy =
        "Zajęte miejsce — jak szklanki na półce, nawet te do połowy puste zajmują miejsce.",
    .legend = "Legenda",
    .double_click_to_navigate = "Kliknij dwukrotnie, aby przejść",
    .folders_heading = "Foldery",
    .files_heading = "Pliki",
    .no_folders = "Brak folderów",
    .no_files = "Brak plików",
    .kind_folder = "📁 Folder",
    .kind_file = "📄 Plik",
    .theme_light = "Jasny",
    .theme_dark = "Ciemny",
    .theme_system = "Systemowy",
    .toast_theme_resolved = "Motyw: {} -> {}",
    .toast_loaded_from_history = "Wczytano z historii",
    .toast_deleted_from_history = "Usunięto z historii",
    .toast_history_cleared = "Wyczyszczono historię",
    .toast_load_failed = "Nie udało się wczytać: {}",
    .toast_delete_failed = "Nie udało się usunąć: {}",
    .toast_clear_failed = "Nie udało się wyczyścić: {}",
    .toast_detected_ssd = "Wykryto SSD — szybkie skanowanie",
    .toast_detected_hdd = "Wykryto HDD — skanowanie sekwencyjne",
    .toast_selected_ssd = "Wybrano tryb SSD",
    .toast_selected_hdd = "Wybrano tryb HDD",
    .toast_rescanning = "Ponowne skanowanie...",
    .toast_theme = "Motyw: {}",
    .toast_scan_complete = "Skanowanie zakończone: {} plików, {} folderów ({})",
    .time_today = "Dziś, {}",
    .time_yesterday = "Wczoraj, {}",
    .time_ago = "{} {} temu",
    .ago_word = "temu",
    .drive_change_title = "Zmienić typ dysku?",
    .drive_change_text =
        "Wykryliśmy dysk jako {}.\nCzy na pewno chcesz skanować jako {}?\nWpłynie to na szybkość "
        "skanowania.",
    .change_button = "Zmień",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Szybkie skanowanie dla nowoczesnych dysków.",
    .ssd_card_hint = "Wybierz dla dysków SSD, NVMe i pamięci USB.",
    .hdd_card_text = "Łagodne skanowanie dla klasycznych dysków.",
    .hdd_card_hint = "Wybierz dla dysków twardych z obracającymi się talerzami.",
    .mode_ssd = "SSD — tryb szybkiego skanowania",
    .mode_hdd = "HDD — tryb łagodnego skanowania",
    .filesystem_label = "{} — system plików",
    .filter_include = "+ Dołącz",
    .filter_exclude = "− Wyklucz",
    .language_label = "Język",
    .language_auto = "Auto (Systemowy)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "Używany tryb SSD (wybrany ręcznie)",
    .toast_manual_hdd = "Używany tryb HDD (wybrany ręcznie)",
    .history_entry_fallback = "wpis",
    .sunburst_click_to_go_back = "← Kliknij, aby wrócić",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Nie można wykonać działania na «{}»: dokładne bajty nazwy są nieznane. Przeskanuj folder ponownie.",
    // Scan duration in the status bar.
    .duration_seconds = "{} sek.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Zmiany",
    .no_changes = "Brak zmian",
    .change_since = "{} od {}",
    .unchanged_since = "Bez zmian od {}",
    .change_deleted = "Usunięte",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Zmiany",
    .bar_changes_since = "od {}",
    .bar_compare_with = "Porównaj z",
    .toast_baseline_failed = "Nie udało się wczytać wcześniejszego skanowania: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Zachowuje każde skanowanie z ostatniego tygodnia, jedno dziennie przez miesiąc, potem jedno na tydzień; najwyżej {} na folder",
};

}  // namespace vellora::i18n_tables
