// What the frame does with the basket: the requests of the views and of the
// basket's panel, the confirmation of a permanent removal, and the removal
// in the background, whose results are applied to the tree as they come.

#include <algorithm>

#include "duplicates/removal_check.h"
#include "gui/chrome/basket_panel.h"
#include "gui/dialogs/dialogs.h"
#include "gui/file_actions/file_actions.h"
#include "gui/shell/app_actions.h"
#include "gui/tabs/changes.h"
#include "history/xdg.h"
#include "i18n/i18n.h"
#include "gui/base/ui_language.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// The reason a duplicate stays when the last comparison refuses it.
std::string check_refusal(RemovalCheck check, const std::string& name) {
    // RemovalCheck::Same yields an empty string, which means no refusal; each other outcome fills
    // the translated reason with the duplicate's name.
    const Translations& t = tr();
    switch (check) {
        case RemovalCheck::Same: return {};
        case RemovalCheck::Changed: return fill(t.dup_not_removed_changed, name);
        case RemovalCheck::Differs: return fill(t.dup_not_removed_differs, name);
        case RemovalCheck::Unreadable: return fill(t.dup_not_removed_unreadable, name);
        case RemovalCheck::SameFile: return fill(t.dup_not_removed_same_file, name);
    }
    // Covers a value outside the listed cases, again as no refusal.
    return {};
}

// Starts removing the basket's items (or only those the trash could not
// take) in the background; the guards' refusals stay in the basket.
void start_removal(AppState& app, Tab& tab, RemovalMode mode, bool only_untrashable) {
    TabBasket& b = tab.basket;
    // A second run is never started over a running one, nor while the tab scans or refreshes its
    // tree.
    if (!offers_removal(app, tab) || removal_running(tab) || tab.scanning || tab.refresh) return;
    RemovalPlan plan = plan_removal(tab.tree, b.basket, *tab.root_path, basket_home_folder());
    if (only_untrashable) {
        // Keeps only the planned items already marked untrashable: with nodes 3, 5 and 8 planned
        // and only 5 marked, just 5 stays.
        std::erase_if(plan.items, [&](const RemovalItem& i) {
            return std::find(b.untrashable.begin(), b.untrashable.end(), i.node) == b.untrashable.end();
        });
    }
    // An empty plan returns before any failure or mark is cleared and before a remover is made.
    if (plan.items.empty()) return;
    // Every node of this run, used both to skip comparisons against a copy that also goes and as
    // the pending set.
    std::unordered_set<uint64_t> going;
    for (const RemovalItem& i : plan.items) going.insert(i.node);
    for (RemovalItem& item : plan.items) {
        const auto dup = b.duplicates.find(item.node);
        // A copy is compared with the copy that stays; when that one goes
        // too, the user removes both and there is nothing to compare with.
        if (dup == b.duplicates.end() || going.contains(dup->second.kept)) continue;
        const auto kept_path = tab.tree.raw_full_path(dup->second.kept, tab.root_path);
        // Without a path for the kept copy, the item is removed with no check attached.
        if (!kept_path) continue;
        // The name and paths are captured by value because the check runs in the background, away
        // from the tree.
        const std::string name = lossy_utf8(tab.tree[item.node].name());
        // A folder is compared whole with the kept folder; a file is also checked against the
        // stamp recorded with its duplicate entry.
        if (tab.tree[item.node].is_dir()) {
            item.check = [copy = item.path, kept = *kept_path, name] {
                return check_refusal(check_folder_before_removal(copy, kept), name);
            };
        } else {
            item.check = [copy = item.path, stamp = dup->second.stamp, kept = *kept_path, name] {
                return check_refusal(check_before_removal(copy, stamp, kept), name);
            };
        }
    }
    // Items retried in this run lose their earlier failure and untrashable mark; basket items left
    // out of the plan keep theirs.
    for (const RemovalItem& i : plan.items) {
        b.failures.erase(i.node);
        std::erase(b.untrashable, i.node);
    }
    b.pending = going;
    b.run_failures = 0;
    // The mode is remembered so that polling can tell whether a missing trash makes an item
    // untrashable.
    b.mode = mode;
    b.remover = std::make_unique<Remover>();
    // A missing data home is passed as an empty string.
    b.remover->start(std::move(plan.items), mode, data_home().value_or(std::string()),
                     app.services.wake);
    // The change counter tells the basket's views that its state moved.
    ++b.change;
}

void copy_paths(AppState& app, Tab& tab, Instant now) {
    std::string text;
    size_t count = 0;
    // Items with no disk path are skipped and not counted: three items, one without a path, copy
    // two lines and the toast says two.
    for (const NodeIndex n : tab.basket.basket.items()) {
        const auto path = node_disk_path(tab, n);
        if (!path) continue;
        text += *path;
        text += '\n';
        ++count;
    }
    // Nothing copied, or no clipboard service, means no copy and no toast.
    if (count == 0 || !app.services.set_clipboard_text) return;
    app.services.set_clipboard_text(text);
    const Translations& t = tr();
    add_toast(app.toasts, fill(t.basket_paths_copied, format_counted(t, t.basket_items, count)),
              ToastKind::Success, now);
}

}  // namespace

void apply_basket_action(AppState& app, const BasketAction& action, Instant now) {
    // Every action works on the active tab only.
    Tab& tab = app.active();
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, basket_action::TakeOut>) {
                take_out_of_basket(tab, a.node);
            } else if constexpr (std::is_same_v<A, basket_action::Clear>) {
                clear_basket(tab);
            } else if constexpr (std::is_same_v<A, basket_action::MoveToTrash>) {
                start_removal(app, tab, RemovalMode::Trash, false);
            } else if constexpr (std::is_same_v<A, basket_action::AskDelete>) {
                // Asking only stores which deletion to confirm (only_untrashable or not);
                // draw_basket_confirmation shows the dialog on later frames.
                if (offers_removal(app, tab)) tab.basket.confirm_delete = a.only_untrashable;
            } else if constexpr (std::is_same_v<A, basket_action::Delete>) {
                start_removal(app, tab, RemovalMode::Delete, a.only_untrashable);
            } else if constexpr (std::is_same_v<A, basket_action::CopyPaths>) {
                copy_paths(app, tab, now);
            } else if constexpr (std::is_same_v<A, basket_action::Cancel>) {
                // Cancelling only asks the remover to stop; whatever it finished still arrives
                // through poll_basket_removal.
                if (tab.basket.remover) tab.basket.remover->cancel();
            }
        },
        action);
}

std::optional<BasketAction> draw_basket_confirmation(AppState& app) {
    Tab& tab = app.active();
    // confirm_delete absent means no dialog; its value is the only_untrashable flag of the
    // deletion asked for.
    if (!tab.basket.confirm_delete) return std::nullopt;
    const Translations& t = tr();
    const bool only = *tab.basket.confirm_delete;
    const DialogResult r = confirm_dialog(t.basket_confirm_title, basket_delete_message(tab, only),
                                          t.basket_delete, ConfirmStyle::Danger);
    // Any answer but Open closes the dialog; only Confirmed turns into a Delete with the same
    // flag.
    if (r != DialogResult::Open) tab.basket.confirm_delete.reset();
    if (r == DialogResult::Confirmed) return basket_action::Delete{only};
    return std::nullopt;
}

void poll_basket_removal(AppState& app, Tab& tab, Instant now) {
    TabBasket& b = tab.basket;
    if (!b.remover) return;
    // Read in this order: a remover seen ended has handed over every result.
    const bool ended = !b.remover->running();
    std::vector<RemovalResult> results = b.remover->take_results();
    if (!results.empty()) {
        // Results of this batch are applied between before_tree_edit and after_tree_edit, then the
        // comparison is rebuilt from the edited tree.
        before_tree_edit(tab);
        for (const RemovalResult& r : results) {
            b.pending.erase(r.node);
            // A removed folder no longer stays in the expanded set.
            if (r.ok()) tab.view.layout.expanded_folders.erase(r.node);
        }
        // apply_removals returns the failed results; each one stores its error, counts for the end
        // toast and, during a trash run, a failure for lack of trash marks the node untrashable so
        // a later delete can take only those.
        for (const RemovalResult& f : apply_removals(tab.tree, b.basket, results)) {
            b.failures[f.node] = f.error;
            ++b.run_failures;
            if (f.no_trash && b.mode == RemovalMode::Trash) b.untrashable.push_back(f.node);
        }
        after_tree_edit(tab, now);
        rebuild_comparison(tab);
        ++b.change;
    }
    // While the remover runs, only this batch is applied.
    if (!ended) return;
    const RemovalProgress done = b.remover->progress();
    b.remover.reset();
    b.pending.clear();
    ++b.change;
    const Translations& t = tr();
    // Failed items are subtracted from the finished ones, clamped at zero: 10 done with 3 failures
    // shows 7 removed, and 3 done with 5 failures shows none.
    const size_t removed = done.items_done - std::min(done.items_done, b.run_failures);
    if (removed > 0) {
        add_toast(app.toasts,
                  fill(t.basket_toast_done, format_counted(t, t.basket_items, removed),
                       format_size(done.bytes_done, t)),
                  ToastKind::Success, now);
    }
    if (b.run_failures > 0) {
        add_toast(app.toasts,
                  fill(t.basket_toast_failed, format_counted(t, t.basket_items, b.run_failures)),
                  ToastKind::Error, now);
    }
    // Cleared so the next run's toast counts only its own failures.
    b.run_failures = 0;
}

}  // namespace vellora
