// Italian interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// "file" is a loanword and does not change in the plural.
const char* plural_files(uint64_t) {
    // The count parameter is unnamed because it is never read. The function still takes uint64_t
    // so that its type matches the plural_files field of the table. Every count, whether 0, 1 or
    // 1000, gets the same word, which agrees with fixed texts such as n_files and other_files that
    // use "file" unchanged.
    return "file";
}
// The folder helper, which changes form, unlike the file one. It sits in the anonymous namespace,
// which gives it internal linkage, so it cannot clash with the same-named helpers in the other
// language files.
const char* plural_folders(uint64_t n) {
    // Worked example: 1 gives "cartella", while 0 and 2 both give "cartelle". Only exactly one is
    // singular.
    return n == 1 ? "cartella" : "cartelle";
}
// Supplies the day unit for a count. It returns a word only, so the caller still has to put the
// number next to it.
const char* plural_days(uint64_t n) {
    // Worked example: 1 gives "giorno", while 0 and 30 give "giorni". The literal has static
    // storage, so the returned pointer never dangles.
    return n == 1 ? "giorno" : "giorni";
}

}  // namespace

// Italian instance of Translations. Because of constinit it is built at compile time from literals
// and function addresses, with no runtime constructor. The designated initializers must keep the
// member order of Translations, or the table will not compile. Word order differs from the Spanish
// and French tables: time_ago puts both slots first and ends with "fa", the same word held by
// ago_word. change_since and bar_changes_since put their slot after "dal". In toast_scan_complete,
// the first two slots sit before fixed nouns ("file", "cartelle") and the third sits in brackets.
constinit const Translations kItalian = {
    .status_scanning = "Scansione",
    .status_ready = "Pronto",
    .status_waiting = "In attesa",
    .label_files = "File:",
    .label_folders = "Cartelle:",
    .label_size = "Dimensione:",
    .label_date = "Data:",
    .label_time = "Ora:",
    .label_duration = "Durata:",
    .welcome_tagline = "Analizzatore rapido dello spazio su disco",
    .welcome_drop_hint = "Trascina qui una cartella o selezionane una da scansionare",
    .select_folder = "Seleziona cartella",
    .scan_history = "Cronologia scansioni",
    .show_all = "Mostra tutto",
    .new_tab = "Nuova scheda",
    .add_filter = "Aggiungi filtro",
    .history_label = "Cronologia",
    .rescan = "Ripeti scansione",
    .select_language = "Seleziona lingua",
    .new_tab_shortcut = "Nuova scheda (⌘T)",
    .copy_path = "Copia percorso",
    .reveal_in = "Mostra in {}",
    .rename = "Rinomina",
    .delete_ = "Elimina",
    .file_manager_macos = "Finder",
    .file_manager_windows = "Esplora risorse",
    .file_manager_linux = "File",
    .search_hint = "Cerca...",
    .history_empty = "La cronologia è vuota",
    .clear_history = "Cancella cronologia",
    .group_today = "Oggi",
    .group_yesterday = "Ieri",
    .group_this_week = "Questa settimana",
    .group_earlier = "Precedenti",
    .confirm_delete_title = "Eliminare definitivamente?",
    .confirm_trash_title = "Spostare nel Cestino?",
    .confirm_delete_text = "«{}» verrà eliminato definitivamente.",
    .confirm_trash_text = "«{}» verrà spostato nel Cestino.",
    .cancel = "Annulla",
    .delete_button = "Elimina",
    .trash_button = "Sposta nel Cestino",
    .rename_title = "Rinomina",
    .rename_name_label = "Nome:",
    .rename_button = "Rinomina",
    .history_delete_title = "Eliminare dalla cronologia?",
    .history_delete_text = "{}\nI dati salvati verranno eliminati.",
    .history_clear_title = "Cancellare la cronologia?",
    .history_clear_text =
        "Tutti i risultati delle scansioni salvati verranno eliminati.\nQuesta azione non può "
        "essere annullata.",
    .clear_button = "Cancella",
    .other = "Altro",
    .other_files = "Altro ({} file)",
    .n_files = "{} file",
    .click_to_expand = "Clicca per espandere",
    .scanning_ellipsis = "Scansione in corso...",
    .error_text = "Errore: {}",
    .click_to_navigate = "Clicca per aprire",
    .click_to_go_back = "Clicca per tornare indietro",
    .group_files = "Gruppo ({} file)",
    .label_size_on_disk = "Dimensione su disco:",
    .label_excluded = "Esclusi:",
    .skipped_folders = "Cartelle saltate",
    .legend_file_size = "Dimensione file",
    .legend_disk_size = "Dimensione su disco",
    .legend_file_size_hint = "Questo è quanto pesano i file quando li copi o li invii.",
    .legend_file_size_analogy = "Volume dei dati — come l'acqua nei bicchieri.",
    .legend_disk_size_hint = "Questo è lo spazio che si libera eliminandoli.",
    .legend_disk_size_analogy =
        "Spazio occupato — come bicchieri su una mensola, anche quelli mezzi vuoti occupano posto.",
    .legend = "Legenda",
    .double_click_to_navigate = "Doppio clic per aprire",
    .folders_heading = "Cartelle",
    .files_heading = "File",
    .no_folders = "Nessuna cartella",
    .no_files = "Nessun file",
    .kind_folder = "📁 Cartella",
    .kind_file = "📄 File",
    .theme_light = "Chiaro",
    .theme_dark = "Scuro",
    .theme_system = "Sistema",
    .toast_theme_resolved = "Tema: {} -> {}",
    .toast_loaded_from_history = "Caricato dalla cronologia",
    .toast_deleted_from_history = "Eliminato dalla cronologia",
    .toast_history_cleared = "Cronologia cancellata",
    .toast_load_failed = "Caricamento non riuscito: {}",
    .toast_delete_failed = "Eliminazione non riuscita: {}",
    .toast_clear_failed = "Cancellazione non riuscita: {}",
    .toast_detected_ssd = "SSD rilevato — scansione veloce",
    .toast_detected_hdd = "HDD rilevato — scansione sequenziale",
    .toast_selected_ssd = "Modalità SSD selezionata",
    .toast_selected_hdd = "Modalità HDD selezionata",
    .toast_rescanning = "Nuova scansione...",
    .toast_theme = "Tema: {}",
    .toast_scan_complete = "Scansione completata: {} file, {} cartelle ({})",
    .time_today = "Oggi, {}",
    .time_yesterday = "Ieri, {}",
    .time_ago = "{} {} fa",
    .ago_word = "fa",
    .drive_change_title = "Cambiare tipo di unità?",
    .drive_change_text =
        "L'unità è stata rilevata come {}.\nVuoi davvero eseguire la scansione come {}?\nQuesto "
        "influirà sulla velocità di scansione.",
    .change_button = "Cambia",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Scansione veloce per unità moderne.",
    .ssd_card_hint = "Scegli per SSD, NVMe e chiavette USB.",
    .hdd_card_text = "Scansione delicata per unità tradizionali.",
    .hdd_card_hint = "Scegli per dischi rigidi con piatti rotanti.",
    .mode_ssd = "SSD — modalità di scansione veloce",
    .mode_hdd = "HDD — modalità di scansione delicata",
    .filesystem_label = "{} — file system",
    .filter_include = "+ Includi",
    .filter_exclude = "− Escludi",
    .language_label = "Lingua",
    .language_auto = "Auto (Sistema)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "Modalità SSD in uso (selezionata manualmente)",
    .toast_manual_hdd = "Modalità HDD in uso (selezionata manualmente)",
    .history_entry_fallback = "voce",
    .sunburst_click_to_go_back = "← Clicca per tornare indietro",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Impossibile agire su «{}»: i byte esatti del nome non sono noti. Analizza di nuovo la cartella.",
    // Scan duration in the status bar.
    .duration_seconds = "{} sec.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Modifiche",
    .no_changes = "Nessuna modifica",
    .change_since = "{} dal {}",
    .unchanged_since = "Invariato dal {}",
    .change_deleted = "Eliminato",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Modifiche",
    .bar_changes_since = "dal {}",
    .bar_compare_with = "Confronta con",
    .toast_baseline_failed = "Impossibile caricare la scansione precedente: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Conserva ogni scansione dell'ultima settimana, una al giorno per un mese, poi una a settimana; al massimo {} per cartella",
};

}  // namespace vellora::i18n_tables
