// Spanish interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// Chooses the noun that goes with a count of files. It returns only the word and never the number,
// so the caller has to place the count itself. The result points at a string literal with static
// storage, so it stays valid for the whole program and needs no freeing.
const char* plural_files(uint64_t n) {
    // Only a count of exactly one takes the singular: 0 gives "archivos", 1 gives "archivo", 2
    // gives "archivos". Because n is uint64_t, there is no negative case, and even the largest
    // value simply gets the plural.
    return n == 1 ? "archivo" : "archivos";
}
// Follows the same pattern for folders. The anonymous namespace gives it internal linkage, so
// every language file can define a helper of this name without a clash at link time.
const char* plural_folders(uint64_t n) {
    // Worked example: 1 gives "carpeta", while 0 and 5 both give "carpetas".
    return n == 1 ? "carpeta" : "carpetas";
}
// Picks the unit word for a span of days. Its signature matches the plural_days slot it is stored
// into in the table below.
const char* plural_days(uint64_t n) {
    // The result is UTF-8 bytes: the accented letter in "día" takes two bytes, so the string is
    // four bytes long for three letters.
    return n == 1 ? "día" : "días";
}

}  // namespace

// Spanish instance of Translations. constinit forces constant initialization, so the table is
// complete before any dynamic initializer in another file can read it. Its values are string
// literals and pointers to the non-capturing helpers above, and both are constant expressions.
// C++20 requires designated initializers to follow the member declaration order of Translations,
// so a new text must go at the matching position. The {} slots are positional: toast_scan_complete
// has three, and as the sentence reads, the first comes before the word for files.
// file_manager_windows carries its own article, which reads naturally after reveal_in's "Mostrar
// en".
constinit const Translations kSpanish = {
    .status_scanning = "Escaneando",
    .status_ready = "Listo",
    .status_waiting = "En espera",
    .label_files = "Archivos:",
    .label_folders = "Carpetas:",
    .label_size = "Tamaño:",
    .label_date = "Fecha:",
    .label_time = "Hora:",
    .label_duration = "Duración:",
    .welcome_tagline = "Analizador rápido de espacio en disco",
    .welcome_drop_hint = "Arrastra una carpeta aquí o selecciona una para escanear",
    .select_folder = "Seleccionar carpeta",
    .scan_history = "Historial de escaneos",
    .show_all = "Mostrar todo",
    .new_tab = "Nueva pestaña",
    .add_filter = "Añadir filtro",
    .history_label = "Historial",
    .rescan = "Volver a escanear",
    .select_language = "Seleccionar idioma",
    .new_tab_shortcut = "Nueva pestaña (⌘T)",
    .copy_path = "Copiar ruta",
    .reveal_in = "Mostrar en {}",
    .rename = "Renombrar",
    .delete_ = "Eliminar",
    .file_manager_macos = "Finder",
    .file_manager_windows = "el Explorador",
    .file_manager_linux = "Archivos",
    .search_hint = "Buscar...",
    .history_empty = "El historial está vacío",
    .clear_history = "Borrar historial",
    .group_today = "Hoy",
    .group_yesterday = "Ayer",
    .group_this_week = "Esta semana",
    .group_earlier = "Antes",
    .confirm_delete_title = "¿Eliminar permanentemente?",
    .confirm_trash_title = "¿Mover a la papelera?",
    .confirm_delete_text = "«{}» se eliminará permanentemente.",
    .confirm_trash_text = "«{}» se moverá a la papelera.",
    .cancel = "Cancelar",
    .delete_button = "Eliminar",
    .trash_button = "Mover a la papelera",
    .rename_title = "Renombrar",
    .rename_name_label = "Nombre:",
    .rename_button = "Renombrar",
    .history_delete_title = "¿Eliminar del historial?",
    .history_delete_text = "{}\nSe eliminarán los datos guardados.",
    .history_clear_title = "¿Borrar el historial?",
    .history_clear_text =
        "Se eliminarán todos los resultados de escaneo guardados.\nEsta acción no se puede "
        "deshacer.",
    .clear_button = "Borrar",
    .other = "Otros",
    .other_files = "Otros ({} archivos)",
    .n_files = "{} archivos",
    .click_to_expand = "Haz clic para expandir",
    .scanning_ellipsis = "Escaneando...",
    .error_text = "Error: {}",
    .click_to_navigate = "Haz clic para abrir",
    .click_to_go_back = "Haz clic para volver",
    .group_files = "Grupo ({} archivos)",
    .label_size_on_disk = "Tamaño en disco:",
    .label_excluded = "Excluidos:",
    .skipped_folders = "Carpetas omitidas",
    .legend_file_size = "Tamaño de los archivos",
    .legend_disk_size = "Tamaño en disco",
    .legend_file_size_hint = "Esto es lo que pesan los archivos al copiarlos o enviarlos.",
    .legend_file_size_analogy = "Volumen de datos — como el agua en los vasos.",
    .legend_disk_size_hint = "Esto es lo que se liberará al eliminarlos.",
    .legend_disk_size_analogy =
        "Espacio ocupado — como vasos en un estante, incluso los medio vacíos ocupan espacio.",
    .legend = "Leyenda",
    .double_click_to_navigate = "Doble clic para abrir",
    .folders_heading = "Carpetas",
    .files_heading = "Archivos",
    .no_folders = "No hay carpetas",
    .no_files = "No hay archivos",
    .kind_folder = "📁 Carpeta",
    .kind_file = "📄 Archivo",
    .theme_light = "Claro",
    .theme_dark = "Oscuro",
    .theme_system = "Sistema",
    .toast_theme_resolved = "Tema: {} -> {}",
    .toast_loaded_from_history = "Cargado desde el historial",
    .toast_deleted_from_history = "Eliminado del historial",
    .toast_history_cleared = "Historial borrado",
    .toast_load_failed = "Error al cargar: {}",
    .toast_delete_failed = "Error al eliminar: {}",
    .toast_clear_failed = "Error al borrar: {}",
    .toast_detected_ssd = "SSD detectado — escaneo rápido",
    .toast_detected_hdd = "HDD detectado — escaneo secuencial",
    .toast_selected_ssd = "Modo SSD seleccionado",
    .toast_selected_hdd = "Modo HDD seleccionado",
    .toast_rescanning = "Volviendo a escanear...",
    .toast_theme = "Tema: {}",
    .toast_scan_complete = "Escaneo completado: {} archivos, {} carpetas ({})",
    .time_today = "Hoy, {}",
    .time_yesterday = "Ayer, {}",
    .time_ago = "hace {} {}",
    .ago_word = "",
    .drive_change_title = "¿Cambiar el tipo de unidad?",
    .drive_change_text =
        "Detectamos la unidad como {}.\n¿Seguro que quieres escanear como {}?\nEsto afectará a la "
        "velocidad de escaneo.",
    .change_button = "Cambiar",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Escaneo rápido para unidades modernas.",
    .ssd_card_hint = "Elígelo para SSD, NVMe y memorias USB.",
    .hdd_card_text = "Escaneo suave para unidades clásicas.",
    .hdd_card_hint = "Elígelo para discos duros con platos giratorios.",
    .mode_ssd = "SSD — modo de escaneo rápido",
    .mode_hdd = "HDD — modo de escaneo suave",
    .filesystem_label = "{} — sistema de archivos",
    .filter_include = "+ Incluir",
    .filter_exclude = "− Excluir",
    .language_label = "Idioma",
    .language_auto = "Auto (Sistema)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "Usando el modo SSD (seleccionado manualmente)",
    .toast_manual_hdd = "Usando el modo HDD (seleccionado manualmente)",
    .history_entry_fallback = "entrada",
    .sunburst_click_to_go_back = "← Haz clic para volver",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "No se puede actuar sobre «{}»: se desconocen los bytes exactos de su nombre. Vuelva a escanear la carpeta.",
    // Scan duration in the status bar.
    .duration_seconds = "{} seg.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Cambios",
    .no_changes = "Sin cambios",
    .change_since = "{} desde el {}",
    .unchanged_since = "Sin cambios desde el {}",
    .change_deleted = "Eliminado",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Cambios",
    .bar_changes_since = "desde {}",
    .bar_compare_with = "Comparar con",
    .toast_baseline_failed = "No se pudo cargar el escaneo anterior: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Conserva cada análisis de la última semana, uno al día durante un mes y luego uno por semana; como máximo {} por carpeta",
};

}  // namespace vellora::i18n_tables
