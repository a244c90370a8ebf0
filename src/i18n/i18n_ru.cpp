// Russian interface texts.
#include "i18n/i18n_tables.h"

namespace vellora::i18n_tables {

namespace {

// Gives the Russian word that follows a file count, for kRussian.plural_files; the caller prints
// the number before it. It uses slavic_pick, the three-form rule that i18n_tables.h gives for
// Russian, and its anonymous namespace keeps the name from clashing with the other language files.
const char* plural_files(uint64_t n) {
    // Traced through slavic_form: 1, 21 and 101 end in 1 but not 11, so they give "файл"; 2, 3 and
    // 24 end in 2–4 outside 12–14, so they give "файла"; 0, 5, 11, 12 and 100 fall to "файлов".
    // The words go in one, few, many order because pick returns them by that position.
    return slavic_pick(n, "файл", "файла", "файлов");
}
// Folder word for kRussian.plural_folders. The three returned literals live for the whole run, so
// callers may keep the pointer.
const char* plural_folders(uint64_t n) {
    // For 112, the last digit is 2, but the last two digits are 12, which lie in 12–14, so the few
    // test fails and "папок" is returned. 22 passes the same test and gives "папки", and 31 gives
    // "папка".
    return slavic_pick(n, "папка", "папки", "папок");
}
// Day word for kRussian.plural_days. Unlike the Polish file, where days have only two words,
// Russian days have three distinct forms, so the full slavic_pick is used.
const char* plural_days(uint64_t n) {
    // 1 and 21 give "день", 3 and 44 give "дня", and 5, 11 and 14 give "дней". 14 ends in 4, but
    // its last two digits fall in 12–14, so it takes the many form.
    return slavic_pick(n, "день", "дня", "дней");
}

}  // namespace

// Initializers follow the field order of Translations, as designated initialization requires.
// constinit has the compiler fill the table from constants, so it needs no runtime setup. The
// extern declaration in i18n_tables.h, included above, gives this const object external linkage so
// other i18n files can reach it. Values go into "{}" left to right: drive_change_text takes the
// detected drive type first and the chosen one second, as in English. reveal_in "Показать в {}"
// takes a file manager name, which is why the Windows and Linux names are in the prepositional
// case ("Проводнике", "Файлах").
constinit const Translations kRussian = {
    .status_scanning = "Сканирую",
    .status_ready = "Готово",
    .status_waiting = "Ожидание",
    .label_files = "Файлов:",
    .label_folders = "Папок:",
    .label_size = "Размер:",
    .label_date = "Дата:",
    .label_time = "Время:",
    .label_duration = "Длительность:",
    .welcome_tagline = "Быстрый анализатор дискового пространства",
    .welcome_drop_hint = "Перетащи папку сюда или выбери для сканирования",
    .select_folder = "Выбрать папку",
    .scan_history = "История сканирований",
    .show_all = "Показать всё",
    .new_tab = "Новая вкладка",
    .add_filter = "Добавить фильтр",
    .history_label = "История",
    .rescan = "Пересканировать",
    .select_language = "Выбор языка",
    .new_tab_shortcut = "Новая вкладка (⌘T)",
    .copy_path = "Скопировать путь",
    .reveal_in = "Показать в {}",
    .rename = "Переименовать",
    .delete_ = "Удалить",
    .file_manager_macos = "Finder",
    .file_manager_windows = "Проводнике",
    .file_manager_linux = "Файлах",
    .search_hint = "Поиск...",
    .history_empty = "История пуста",
    .clear_history = "Очистить историю",
    .group_today = "Сегодня",
    .group_yesterday = "Вчера",
    .group_this_week = "На этой неделе",
    .group_earlier = "Ранее",
    .confirm_delete_title = "Удалить навсегда?",
    .confirm_trash_title = "Переместить в корзину?",
    .confirm_delete_text = "«{}» будет удалён безвозвратно.",
    .confirm_trash_text = "«{}» будет перемещён в корзину.",
    .cancel = "Отмена",
    .delete_button = "Удалить",
    .trash_button = "В корзину",
    .rename_title = "Переименовать",
    .rename_name_label = "Имя:",
    .rename_button = "Переименовать",
    .history_delete_title = "Удалить из истории?",
    .history_delete_text = "{}\nСохранённые данные будут удалены.",
    .history_clear_title = "Очистить историю?",
    .history_clear_text =
        "Все сохранённые результаты сканирований будут удалены.\nЭто действие нельзя отменить.",
    .clear_button = "Очистить",
    .other = "Прочее",
    .other_files = "Прочее ({} файлов)",
    .n_files = "{} файлов",
    .click_to_expand = "Клик для раскрытия",
    .scanning_ellipsis = "Сканируется...",
    .error_text = "Ошибка: {}",
    .click_to_navigate = "Клик для перехода",
    .click_to_go_back = "Клик для возврата назад",
    .group_files = "Группа ({} файлов)",
    .label_size_on_disk = "На диске:",
    .label_excluded = "Пропущено:",
    .skipped_folders = "Пропущенные папки",
    .legend_file_size = "Размер файла",
    .legend_disk_size = "Размер на диске",
    .legend_file_size_hint = "Столько весят файлы при копировании или отправке.",
    .legend_file_size_analogy = "Объём данных — как вода в стаканах.",
    .legend_disk_size_hint = "Столько освободится при удалении.",
    .legend_disk_size_analogy =
        "Занятое место — как стаканы на полке, даже полупустые занимают место.",
    .legend = "Легенда",
    .double_click_to_navigate = "Двойной клик для перехода",
    .folders_heading = "Папки",
    .files_heading = "Файлы",
    .no_folders = "Нет папок",
    .no_files = "Нет файлов",
    .kind_folder = "📁 Папка",
    .kind_file = "📄 Файл",
    .theme_light = "Светлая",
    .theme_dark = "Тёмная",
    .theme_system = "Системная",
    .toast_theme_resolved = "Тема: {} -> {}",
    .toast_loaded_from_history = "Загружено из истории",
    .toast_deleted_from_history = "Запись удалена из истории",
    .toast_history_cleared = "История очищена",
    .toast_load_failed = "Не удалось загрузить: {}",
    .toast_delete_failed = "Не удалось удалить: {}",
    .toast_clear_failed = "Не удалось очистить: {}",
    .toast_detected_ssd = "Определён SSD — быстрое сканирование",
    .toast_detected_hdd = "Определён HDD — последовательное сканирование",
    .toast_selected_ssd = "Выбран режим SSD",
    .toast_selected_hdd = "Выбран режим HDD",
    .toast_rescanning = "Пересканирование...",
    .toast_theme = "Тема: {}",
    .toast_scan_complete = "Сканирование завершено: {} файлов, {} папок ({})",
    .time_today = "Сегодня, {}",
    .time_yesterday = "Вчера, {}",
    .time_ago = "{} {} назад",
    .ago_word = "назад",
    .drive_change_title = "Изменить тип диска?",
    .drive_change_text =
        "Мы определили диск как {}.\nВы уверены что хотите сканировать как {}?\nЭто повлияет на "
        "скорость.",
    .change_button = "Изменить",
    .drive_ssd = "SSD",
    .drive_hdd = "HDD",
    .ssd_card_text = "Быстрое сканирование для современных дисков.",
    .ssd_card_hint = "Выбирай для SSD, NVMe и USB-флешек.",
    .hdd_card_text = "Щадящее сканирование для классических дисков.",
    .hdd_card_hint = "Выбирай для жёстких дисков с вращающимися пластинами.",
    .mode_ssd = "SSD — режим быстрого сканирования",
    .mode_hdd = "HDD — режим бережного сканирования",
    .filesystem_label = "{} — файловая система диска",
    .filter_include = "+ Include",
    .filter_exclude = "− Exclude",
    .language_label = "Язык",
    .language_auto = "Авто (системный)",
    // Texts that used to be fixed in one language for everybody.
    .toast_manual_ssd = "Используется SSD режим (выбран вручную)",
    .toast_manual_hdd = "Используется HDD режим (выбран вручную)",
    .history_entry_fallback = "запись",
    .sunburst_click_to_go_back = "← Клик для возврата",
    // File actions on names whose raw bytes are unknown.
    .file_action_raw_unknown = "Действие с «{}» невозможно: точные байты его имени неизвестны. Просканируйте папку заново.",
    // Scan duration in the status bar.
    .duration_seconds = "{} сек.",
    // Views of the comparison with an earlier scan.
    .changes_list_heading = "Изменения",
    .no_changes = "Нет изменений",
    .change_since = "{} с {}",
    .unchanged_since = "Без изменений с {}",
    .change_deleted = "Удалено",
    // Comparison with an earlier scan: the path bar's toggle and picker.
    .bar_changes = "Изменения",
    .bar_changes_since = "с {}",
    .bar_compare_with = "Сравнить с",
    .toast_baseline_failed = "Не удалось загрузить прежнее сканирование: {}",
    .plural_files = plural_files,
    .plural_folders = plural_folders,
    .plural_days = plural_days,
    // History retention
    .history_retention = "Хранит все сканирования за последнюю неделю, по одному в день за месяц, затем по одному в неделю; не более {} на папку",
};

}  // namespace vellora::i18n_tables
