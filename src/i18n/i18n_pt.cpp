// Portuguese interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// Gives the Portuguese word that follows a file count, for kPortuguese.plural_files; the caller
// prints the number before it. Because it sits in an anonymous namespace, it does not collide with
// the same-named functions in the Polish and Russian files, which are built into the same program.
const char* plural_files(uint64_t n) {
    // Only two forms, split the same way as one_other_form in i18n_tables.h: exactly 1 gives
    // "arquivo", and every other count, including 0, gives "arquivos", so zero reads "0 arquivos".
    // French differs on this point, since french_form puts 0 with the singular.
    return n == 1 ? "arquivo" : "arquivos";
}
// Folder word for kPortuguese.plural_folders. The returned pointer is a string literal that stays
// valid for the program's whole run, so callers can keep it without copying.
const char* plural_folders(uint64_t n) {
    // Uses the same test as plural_files: 1 gives "pasta", while 0, 2 and 1000 give "pastas". A
    // uint64_t count cannot be negative, so these two branches cover every input.
    return n == 1 ? "pasta" : "pastas";
}
// Day word for kPortuguese.plural_days; the caller places the number before the returned word, the
// same way the file and folder words are used.
const char* plural_days(uint64_t n) {
    // 1 gives "dia"; any other count, such as 0, 7 or 30, gives "dias".
    return n == 1 ? "dia" : "dias";
}

}  // namespace

// Fields appear in the declaration order of Translations, which designated initialization
// requires, so reordering them or inserting one out of place stops the build. constinit makes the
// compiler fill the whole table from constants before dynamic initialization, so other files can
// read it during their own static setup. Each "{}" is filled left to right, so a text must keep
// the English text's values in the same order. For example, time_ago "{} {} atrás" takes the same
// two values as English "{} {} ago", and reveal_in "Mostrar no {}" takes one of the three file
// manager names.
constinit const Translations kPortuguese = {
    .status_scanning = "Escaneando",
    .status_ready = "Pronto",
    .status_waiting = "Aguardando",
    .label_files = "Arquivos:",
    .label_folders = "Pastas:",
    .label_size = "Tamanho:",
    .label_date = "Data:",
    .label_time = "Hora:",
    .label_duration = "Duração:",
    .welcome_tagline = "Analisador rápido de espaço em disco",
    .welcome_drop_hint = "Arraste uma pasta para cá ou selecione uma para escanear",
    .select_folder = "Selecionar pasta",
    .scan_history = "Histórico de escaneamentos",
    .show_all = "Mostrar tudo",
    .new_tab = "Nova aba",
    .add_filter = "Adicionar filtro",
    .history_label = "Histórico",
    .rescan = "Escanear novamente",
    .select_language = "Selecionar idioma",
    .new_tab_shortcut = "Nova aba (⌘T)",
    .copy_path = "Copiar caminho",
    .reveal_in = "Mostrar no {}",
    .rename = "Renomear",
    .delete_ = "Excluir",
    .file_manager_macos = "Finder",
    .file_manager_windows = "Explorador",
    .file_manager_linux = "Arquivos",
    .search_hint = "Pesquisar...",
    .history_empty = "O histórico está vazio",
    .clear_history = "Limpar histórico",
    .group_today = "Hoje",
    .group_yesterday = "Ontem",
    .group_this_week = "Esta semana",
    .group_earlier = "Anteriormente",
    .confirm_delete_title = "Excluir permanentemente?",
    .confirm_trash_title = "Mover para a Lixeira?",
    .confirm_delete_text = "«{}» será excluído permanentemente.",
    .confirm_trash_text = "«{}» será movido para a Lixeira.",
    .cancel = "Cancelar",
    .delete_button = "Excluir",
    .trash_button = "Mover para a Lixeira",
    .rename_title = "Renomear",
    .rename_name_label = "Nome:",
    .rename_button = "Renomear",
    .history_delete_title = "Excluir do histórico?",
    .history_delete_text = "{}\nOs dados salvos serão excluídos.",
    .history_clear_title = "Limpar o histórico?",
    .history_clear_text =
        "Todos os resultados de escaneamento salvos serão excluídos.\nEsta ação não pode ser "
        "desfeita.",
    .clear_button = "Limpar",
    .other = "Outros",
    .other_files = "Outros ({} arquivos)",
    .n_files = "{} arquivos",
    .click_to_expand = "Clique para expandir",
    .scanning_ellipsis = "Escaneando...",
    .error_text = "Erro: {}",
    .click_to_navigate = "Clique para abrir",
    .click_to_go_back = "Clique para voltar",
    .group_files = "Grupo ({} arquivos)",
    .label_size_on_disk = "Tamanho em disco:",
    .label_excluded = "Excluídos:",
    .skipped_folders = "Pastas ignoradas",
    .legend_file_size = "Tamanho dos arquivos",
    .legend_disk_size = "Tamanho em disco",
    .legend_file_size_hint = "É quanto os arquivos pesam ao copiar ou enviar.",
    .legend_file_size_analogy = "Volume de dados — como água em copos.",
    .legend_disk_size_hint = "É quanto será liberado ao excluir.",
    .legend_disk_size_analogy =
        "Espaço ocupado — como copos numa prateleira, até os meio vazios ocupam espaço.",
    .legend = "Legenda",
    .double_click_to_navigate = "Clique duas vezes para abrir",
    .folders_heading = "Pastas",
    .files_heading = "Arquivos",
    .no_folders = "Nenhuma pasta",
    .no_files = "Nenhum arquivo",
    .kind_folder = "📁 Pasta",
    .kind_file = "📄 Arquivo",
    .theme_light = "Claro",
    .theme_dark = "Escuro",
    .theme_system = "Sistema",
    .toast_theme_resolved = "Tema: {} -> {}",
    .toast_loaded_from_history = "Carregado do histórico",
    .toast_deleted_from_history = "Excluído do histórico",
    .toast_history_cleared = "Histórico limpo",
    .toast_load_failed = "Falha ao carregar: {}",
    .toast_delete_failed = "Falha ao excluir: {}",
    .toast_clear_failed = "Falha ao limpar: {}",
    .toast_detected_ssd = "SSD detectado — escaneamento rápido",
    .toast_detected_hdd = "HDD detectado — escaneamento sequencial",
    .toast_selected_ssd = "Modo SSD selecionado",
    .toast_selected_hdd = "Modo HDD selecionado",
    .toast_rescanning = "Escaneando novamente...",
    .toast_theme = "Tema: {}",
    .toast_scan_complete = "Escaneamento concluído: {} arquivos, {} pastas ({})",
    .time_today = "Hoje, {}",
    .time_yesterday = "Ontem, {}",
    .time_ago = "{} {} atrás",
    .ago_word = "atrás",
    .drive_change_title = "Alterar o tipo de unidade?",
    .drive_change_text =
        "Detectamos a unidade como {}.\nTem certeza de que deseja escanear como {}?\nIsso afetará "
        "a velocidade do escaneamento.",
    .change_button = "Alterar",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Escaneamento rápido para unidades modernas.",
    .ssd_card_hint = "Escolha para SSD, NVMe e pen drives USB.",
    .hdd_card_text = "Escaneamento suave para unidades clássicas.",
    .hdd_card_hint = "Escolha para discos rígidos com pratos giratórios.",
    .mode_ssd = "SSD — modo de escaneamento rápido",
    .mode_hdd = "HDD — modo de escaneamento suave",
    .filesystem_label = "{} — sistema de arquivos",
    .filter_include = "+ Incluir",
    .filter_exclude = "− Excluir",
    .language_label = "Idioma",
    .language_auto = "Auto (Sistema)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "Usando o modo SSD (selecionado manualmente)",
    .toast_manual_hdd = "Usando o modo HDD (selecionado manualmente)",
    .history_entry_fallback = "entrada",
    .sunburst_click_to_go_back = "← Clique para voltar",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Não é possível agir sobre «{}»: os bytes exatos do nome são desconhecidos. Analise a pasta novamente.",
    // Scan duration in the status bar.
    .duration_seconds = "{} seg.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Alterações",
    .no_changes = "Sem alterações",
    .change_since = "{} desde {}",
    .unchanged_since = "Sem alterações desde {}",
    .change_deleted = "Excluído",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Alterações",
    .bar_changes_since = "desde {}",
    .bar_compare_with = "Comparar com",
    .toast_baseline_failed = "Não foi possível carregar o escaneamento anterior: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Mantém todos os escaneamentos da última semana, um por dia durante um mês e depois um por semana; no máximo {} por pasta",
};

}  // namespace vellora::i18n_tables
