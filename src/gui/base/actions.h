#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "duplicates/file_hash.h"
#include "filters/filters.h"
#include "settings/config.h"
#include "gui/base/view_mode.h"
#include "tree/scan_tree.h"

namespace vellora {

// Requests of the top bar and the keyboard; at most one per frame.
namespace tab_action {
struct Select {
    size_t index = 0;
    bool operator==(const Select&) const = default;
};
struct Close {
    size_t index = 0;
    bool operator==(const Close&) const = default;
};
struct NewTab {
    bool operator==(const NewTab&) const = default;
};
struct SetTheme {
    Theme theme = Theme::System;
    bool operator==(const SetTheme&) const = default;
};
struct SetLanguage {
    Language language = Language::English;
    bool operator==(const SetLanguage&) const = default;
};
// Opens the list of what every scan leaves out.
struct EditExcludes {
    bool operator==(const EditExcludes&) const = default;
};
}  // namespace tab_action

using TabAction = std::variant<tab_action::Select, tab_action::Close, tab_action::NewTab,
                               tab_action::SetTheme, tab_action::SetLanguage,
                               tab_action::EditExcludes>;

// A copy chosen among duplicates: the copy that stays (0: none) and the copy
// as the search read it, both compared again just before it goes.
struct KeptCopy {
    uint64_t kept = 0;
    FileStamp stamp;
    bool operator==(const KeptCopy&) const = default;
};

// Requests of the central area; at most one per frame.
namespace content_action {
struct GoBack {
    bool operator==(const GoBack&) const = default;
};
struct Navigate {
    uint64_t node = 0;
    bool operator==(const Navigate&) const = default;
};
struct OpenFolderDialog {
    bool operator==(const OpenFolderDialog&) const = default;
};
struct SetView {
    ViewMode view = ViewMode::Treemap;
    bool operator==(const SetView&) const = default;
};
struct Rescan {
    bool operator==(const Rescan&) const = default;
};
struct ToggleHistory {
    bool operator==(const ToggleHistory&) const = default;
};
// The filter requests.
struct BeginFilterInput {
    FilterKind kind = FilterKind::Include;
    bool operator==(const BeginFilterInput&) const = default;
};
struct ApplyFilter {
    FilterKind kind = FilterKind::Include;
    std::string text;
    bool operator==(const ApplyFilter&) const = default;
};
struct CancelFilterInput {
    bool operator==(const CancelFilterInput&) const = default;
};
struct ClearIncludeFilter {
    bool operator==(const ClearIncludeFilter&) const = default;
};
struct ClearExcludeFilter {
    bool operator==(const ClearExcludeFilter&) const = default;
};
// Both patterns at once (the way out of "No files match the filters").
struct ClearFilters {
    bool operator==(const ClearFilters&) const = default;
};
struct UpdateFilterInput {
    std::string text;
    bool operator==(const UpdateFilterInput&) const = default;
};
// The comparison with an earlier scan: the "Changes" toggle, and another
// saved scan picked as the baseline.
struct ToggleChanges {
    bool operator==(const ToggleChanges&) const = default;
};
struct ChooseBaseline {
    std::string entry_id;
    bool operator==(const ChooseBaseline&) const = default;
};
// Stops the producer of a scan made by another process; what arrived stays,
// marked as incomplete.
struct CancelStream {
    bool operator==(const CancelStream&) const = default;
};
// The basket: Ctrl+click takes an entry in or out; Shift+click in a list adds
// the rows from the last one clicked to this one; "keep one" adds all but one.
struct ToggleBasket {
    uint64_t node = 0;
    bool operator==(const ToggleBasket&) const = default;
};
struct AddToBasket {
    std::vector<uint64_t> nodes;
    // Per node, for copies chosen among duplicates (else empty).
    std::vector<KeptCopy> kept;
    bool operator==(const AddToBasket&) const = default;
};
}  // namespace content_action

using ContentAction =
    std::variant<content_action::GoBack, content_action::Navigate, content_action::OpenFolderDialog,
                 content_action::SetView, content_action::Rescan, content_action::ToggleHistory,
                 content_action::BeginFilterInput, content_action::ApplyFilter,
                 content_action::CancelFilterInput, content_action::ClearIncludeFilter,
                 content_action::ClearExcludeFilter, content_action::ClearFilters,
                 content_action::UpdateFilterInput,
                 content_action::ToggleChanges, content_action::ChooseBaseline,
                 content_action::CancelStream, content_action::ToggleBasket,
                 content_action::AddToBasket>;

// What the welcome screen reports.
namespace welcome_action {
struct SelectFolder {
    bool operator==(const SelectFolder&) const = default;
};
struct DriveTypeChosen {
    DriveType drive = DriveType::SSD;
    bool operator==(const DriveTypeChosen&) const = default;
};
struct OpenEntry {
    std::string id;
    bool operator==(const OpenEntry&) const = default;
};
struct ShowAll {
    bool operator==(const ShowAll&) const = default;
};
// The hard-link setting: every link counts, or each file once.
struct CountLinksChosen {
    bool count_links = false;
    bool operator==(const CountLinksChosen&) const = default;
};
// Scans made by another process: a folder on a server, a folder as the
// administrator.
struct ScanRemote {
    bool operator==(const ScanRemote&) const = default;
};
struct ScanAsAdmin {
    bool operator==(const ScanAsAdmin&) const = default;
};
}  // namespace welcome_action

using WelcomeAction = std::variant<welcome_action::SelectFolder, welcome_action::DriveTypeChosen,
                                   welcome_action::OpenEntry, welcome_action::ShowAll,
                                   welcome_action::CountLinksChosen, welcome_action::ScanRemote,
                                   welcome_action::ScanAsAdmin>;

// What the history panel reports.
namespace history_action {
struct Close {
    bool operator==(const Close&) const = default;
};
struct Open {
    std::string id;
    bool operator==(const Open&) const = default;
};
struct DeleteRequested {
    std::string id;
    bool operator==(const DeleteRequested&) const = default;
};
struct ClearRequested {
    bool operator==(const ClearRequested&) const = default;
};
// Answered "Delete" and "Clear" in their confirmations.
struct DeleteConfirmed {
    std::string id;
    bool operator==(const DeleteConfirmed&) const = default;
};
struct ClearConfirmed {
    bool operator==(const ClearConfirmed&) const = default;
};
}  // namespace history_action

using HistoryPanelAction =
    std::variant<history_action::Close, history_action::Open, history_action::DeleteRequested,
                 history_action::ClearRequested, history_action::DeleteConfirmed,
                 history_action::ClearConfirmed>;

// What the basket panel asks for.
namespace basket_action {
struct TakeOut {
    uint64_t node = 0;
    bool operator==(const TakeOut&) const = default;
};
struct Clear {
    bool operator==(const Clear&) const = default;
};
struct MoveToTrash {
    bool operator==(const MoveToTrash&) const = default;
};
// Asks for the confirmation of a permanent removal; Delete is its answer.
// Either every item, or only those the trash could not take.
struct AskDelete {
    bool only_untrashable = false;
    bool operator==(const AskDelete&) const = default;
};
struct Delete {
    bool only_untrashable = false;
    bool operator==(const Delete&) const = default;
};
struct CopyPaths {
    bool operator==(const CopyPaths&) const = default;
};
struct Cancel {
    bool operator==(const Cancel&) const = default;
};
}  // namespace basket_action

using BasketAction =
    std::variant<basket_action::TakeOut, basket_action::Clear, basket_action::MoveToTrash,
                 basket_action::AskDelete, basket_action::Delete, basket_action::CopyPaths,
                 basket_action::Cancel>;

// A new name confirmed in the rename dialog of the active tab.
struct RenameConfirmed {
    uint64_t node = 0;
    std::string name;
    bool operator==(const RenameConfirmed&) const = default;
};

// The answer of a yes/no dialog in one frame.
enum class DialogResult : uint8_t { Open, Confirmed, Cancelled };

}  // namespace vellora
