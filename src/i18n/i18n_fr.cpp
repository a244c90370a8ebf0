// French interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// French uses the singular for 0 as well as 1.
const char* plural_files(uint64_t n) {
    // Because the test is n <= 1, the counts 0 and 1 share "fichier", and every count from 2 up
    // takes "fichiers". With an unsigned n there is no negative case. Only the noun comes back, as
    // a pointer to a literal that lives for the whole program, so callers may keep it without
    // copying.
    return n <= 1 ? "fichier" : "fichiers";
}
// The folder counterpart. It sits in the anonymous namespace so its name does not collide with the
// same-named helpers in the other language files. Its signature matches what the plural_folders
// field of the table stores.
const char* plural_folders(uint64_t n) {
    // Worked example: 0 gives "dossier", 1 gives "dossier", 3 gives "dossiers". This differs from
    // the Spanish and Dutch helpers, where 0 takes the plural.
    return n <= 1 ? "dossier" : "dossiers";
}
// Gives the day unit for any count. The number itself is never included, so a caller must place it
// separately.
const char* plural_days(uint64_t n) {
    // Worked example: 0 gives "jour", 1 gives "jour", 7 gives "jours".
    return n <= 1 ? "jour" : "jours";
}

}  // namespace

// French instance of Translations. constinit makes it constant-initialized, so its pointers to
// literals and to the helpers above are fixed before main and before any dynamic initialization
// elsewhere. The designators must follow the member order declared in Translations. A member left
// out would be initialized from its default rather than rejected, so every entry has to be written
// out here to match the other tables. The {} slots are positional. For example, drive_change_text
// has two: the first follows "détecté comme" and the second follows "l'analyser comme". The
// plural_* entries take the helpers themselves, not their results.
constinit const Translations kFrench = {
    .status_scanning = "Analyse en cours",
    .status_ready = "Prêt",
    .status_waiting = "En attente",
    .label_files = "Fichiers:",
    .label_folders = "Dossiers:",
    .label_size = "Taille:",
    .label_date = "Date:",
    .label_time = "Heure:",
    .label_duration = "Durée:",
    .welcome_tagline = "Analyseur rapide d'espace disque",
    .welcome_drop_hint = "Déposez un dossier ici ou sélectionnez-en un à analyser",
    .select_folder = "Sélectionner un dossier",
    .scan_history = "Historique des analyses",
    .show_all = "Tout afficher",
    .new_tab = "Nouvel onglet",
    .add_filter = "Ajouter un filtre",
    .history_label = "Historique",
    .rescan = "Réanalyser",
    .select_language = "Choisir la langue",
    .new_tab_shortcut = "Nouvel onglet (⌘T)",
    .copy_path = "Copier le chemin",
    .reveal_in = "Afficher dans {}",
    .rename = "Renommer",
    .delete_ = "Supprimer",
    .file_manager_macos = "Finder",
    .file_manager_windows = "l'Explorateur",
    .file_manager_linux = "Fichiers",
    .search_hint = "Rechercher...",
    .history_empty = "L'historique est vide",
    .clear_history = "Effacer l'historique",
    .group_today = "Aujourd'hui",
    .group_yesterday = "Hier",
    .group_this_week = "Cette semaine",
    .group_earlier = "Plus tôt",
    .confirm_delete_title = "Supprimer définitivement?",
    .confirm_trash_title = "Mettre à la corbeille?",
    .confirm_delete_text = "«{}» sera supprimé définitivement.",
    .confirm_trash_text = "«{}» sera mis à la corbeille.",
    .cancel = "Annuler",
    .delete_button = "Supprimer",
    .trash_button = "Mettre à la corbeille",
    .rename_title = "Renommer",
    .rename_name_label = "Nom:",
    .rename_button = "Renommer",
    .history_delete_title = "Supprimer de l'historique?",
    .history_delete_text = "{}\nLes données enregistrées seront supprimées.",
    .history_clear_title = "Effacer l'historique?",
    .history_clear_text =
        "Tous les résultats d'analyse enregistrés seront supprimés.\nCette action est "
        "irréversible.",
    .clear_button = "Effacer",
    .other = "Autres",
    .other_files = "Autres ({} fichiers)",
    .n_files = "{} fichiers",
    .click_to_expand = "Cliquer pour développer",
    .scanning_ellipsis = "Analyse en cours...",
    .error_text = "Erreur: {}",
    .click_to_navigate = "Cliquer pour ouvrir",
    .click_to_go_back = "Cliquer pour revenir",
    .group_files = "Groupe ({} fichiers)",
    .label_size_on_disk = "Taille sur disque:",
    .label_excluded = "Exclus:",
    .skipped_folders = "Dossiers ignorés",
    .legend_file_size = "Taille des fichiers",
    .legend_disk_size = "Taille sur disque",
    .legend_file_size_hint = "C'est le poids des fichiers lors d'une copie ou d'un envoi.",
    .legend_file_size_analogy = "Volume de données — comme l'eau dans des verres.",
    .legend_disk_size_hint = "C'est l'espace libéré par la suppression.",
    .legend_disk_size_analogy =
        "Espace occupé — comme des verres sur une étagère, même à moitié vides ils prennent de la "
        "place.",
    .legend = "Légende",
    .double_click_to_navigate = "Double-cliquer pour ouvrir",
    .folders_heading = "Dossiers",
    .files_heading = "Fichiers",
    .no_folders = "Aucun dossier",
    .no_files = "Aucun fichier",
    .kind_folder = "📁 Dossier",
    .kind_file = "📄 Fichier",
    .theme_light = "Clair",
    .theme_dark = "Sombre",
    .theme_system = "Système",
    .toast_theme_resolved = "Thème: {} -> {}",
    .toast_loaded_from_history = "Chargé depuis l'historique",
    .toast_deleted_from_history = "Supprimé de l'historique",
    .toast_history_cleared = "Historique effacé",
    .toast_load_failed = "Échec du chargement: {}",
    .toast_delete_failed = "Échec de la suppression: {}",
    .toast_clear_failed = "Échec de l'effacement: {}",
    .toast_detected_ssd = "SSD détecté — analyse rapide",
    .toast_detected_hdd = "HDD détecté — analyse séquentielle",
    .toast_selected_ssd = "Mode SSD sélectionné",
    .toast_selected_hdd = "Mode HDD sélectionné",
    .toast_rescanning = "Nouvelle analyse...",
    .toast_theme = "Thème: {}",
    .toast_scan_complete = "Analyse terminée: {} fichiers, {} dossiers ({})",
    .time_today = "Aujourd'hui, {}",
    .time_yesterday = "Hier, {}",
    .time_ago = "il y a {} {}",
    .ago_word = "",
    .drive_change_title = "Changer le type de disque?",
    .drive_change_text =
        "Le disque a été détecté comme {}.\nVoulez-vous vraiment l'analyser comme {}?\nCela "
        "modifiera la vitesse d'analyse.",
    .change_button = "Changer",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Analyse rapide pour les disques modernes.",
    .ssd_card_hint = "À choisir pour les SSD, NVMe et clés USB.",
    .hdd_card_text = "Analyse en douceur pour les disques classiques.",
    .hdd_card_hint = "À choisir pour les disques durs à plateaux rotatifs.",
    .mode_ssd = "SSD — mode d'analyse rapide",
    .mode_hdd = "HDD — mode d'analyse en douceur",
    .filesystem_label = "{} — système de fichiers",
    .filter_include = "+ Inclure",
    .filter_exclude = "− Exclure",
    .language_label = "Langue",
    .language_auto = "Auto (Système)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "Mode SSD utilisé (choisi manuellement)",
    .toast_manual_hdd = "Mode HDD utilisé (choisi manuellement)",
    .history_entry_fallback = "entrée",
    .sunburst_click_to_go_back = "← Cliquer pour revenir",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Action impossible sur «{}» : les octets exacts de son nom sont inconnus. Analysez à nouveau le dossier.",
    // Scan duration in the status bar.
    .duration_seconds = "{} s",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Changements",
    .no_changes = "Aucun changement",
    .change_since = "{} depuis le {}",
    .unchanged_since = "Inchangé depuis le {}",
    .change_deleted = "Supprimé",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Changements",
    .bar_changes_since = "depuis le {}",
    .bar_compare_with = "Comparer avec",
    .toast_baseline_failed = "Impossible de charger l’analyse précédente: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Garde chaque analyse de la dernière semaine, une par jour pendant un mois, puis une par semaine ; au plus {} par dossier",
};

}  // namespace vellora::i18n_tables
