// The exclude list: the patterns the settings leave out of every scan, each
// changed or removed in place, a field to add one, and the two switches.
// Every change is returned at once for the frame to keep and save; the
// dialog says that it takes effect at the next scan.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/base/ui_language.h"
#include "gui/dialogs/dialogs.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "settings/scan_excludes.h"

namespace vellora {
namespace {

constexpr float kExcludesWidth = 520;
constexpr Colour kFieldFill = Colour::hex(0x0f172a);
constexpr Colour kRefusal = Colour::hex(0xfda4af);  // 4.5 : 1 and more on the dialog's fill

const char* problem_text(const Translations& t, ExcludePatternProblem p) {
    switch (p) {
        case ExcludePatternProblem::Empty: return t.excludes_why_empty;
        case ExcludePatternProblem::Comment: return t.excludes_why_comment;
        case ExcludePatternProblem::Control: return t.excludes_why_control;
        case ExcludePatternProblem::Dots: return t.excludes_why_dots;
        case ExcludePatternProblem::Everything: return t.excludes_why_everything;
        case ExcludePatternProblem::Bracket: return t.excludes_why_bracket;
        case ExcludePatternProblem::Listed: return t.excludes_why_listed;
    }
    return "";
}

void push_field_style() {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kFieldFill.vec4());
    ImGui::PushStyleColor(ImGuiCol_Border, kDialogOutline.vec4());
    ImGui::PushStyleColor(ImGuiCol_Text, kDialogText.vec4());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
}

void pop_field_style() {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
}

// Takes `text` into `patterns` at `at` (a new one at the end when absent),
// or says in `refusal` why not; true when the list changed.
bool take_pattern(std::vector<std::string>& patterns, std::optional<size_t> at,
                  const std::string& text, std::string& refusal) {
    std::vector<std::string> others = patterns;
    if (at) others.erase(others.begin() + static_cast<std::ptrdiff_t>(*at));
    if (const auto problem = check_exclude_pattern(text, others)) {
        refusal = fill(tr().excludes_refused, problem_text(tr(), *problem));
        return false;
    }
    refusal.clear();
    const std::string tidy = tidy_exclude_pattern(text);
    if (at) {
        if (patterns[*at] == tidy) return false;
        patterns[*at] = tidy;
    } else {
        patterns.push_back(tidy);
    }
    return true;
}

}  // namespace

std::optional<ExcludesChange> draw_excludes_dialog(AppState& app) {
    if (!app.excludes_editor) return std::nullopt;
    ExcludesEditor& ed = *app.excludes_editor;
    const Translations& t = tr();
    if (!begin_modal("excludes", t.excludes_title, kExcludesWidth)) {
        app.excludes_editor.reset();
        return std::nullopt;
    }
    // Buttons, boxes and fields keep the dialog's dark look in both themes.
    ImGui::PushStyleColor(ImGuiCol_Button, Colour::hex(0x334155).vec4());
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kDialogOutline.vec4());
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, kDialogPrimary.vec4());
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, Colour::hex(0x1e293b).vec4());
    ImGui::PushStyleColor(ImGuiCol_CheckMark, kDialogOnColour.vec4());
    ExcludesChange now{app.config.exclude_patterns, app.config.exclude_caches,
                       app.config.exclude_kernfs};
    const ExcludesChange before = now;
    bool close = false;

    ImGui::PushStyleColor(ImGuiCol_Text, kDialogMuted.vec4());
    ImGui::TextUnformatted(t.excludes_next_scan);
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 6));

    // The rows lie in the dialog itself: a scrolled child window would not
    // take the pointer above the dialog's backdrop.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 6));
    if (now.patterns.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kDialogMuted.vec4());
        ImGui::TextUnformatted(t.excludes_none);
        ImGui::PopStyleColor();
    }
    std::optional<size_t> remove;
    const float remove_w = ImGui::CalcTextSize(t.excludes_remove).x + 16;
    for (size_t i = 0; i < now.patterns.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        ImGui::SetNextItemWidth(kExcludesWidth - remove_w - 8);
        push_field_style();
        if (ed.editing == i) {
            // Enter or leaving the field takes the new text.
            const bool entered = ImGui::InputText("##edit", &ed.edit_text,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
            if (entered || ImGui::IsItemDeactivated()) {
                take_pattern(now.patterns, i, ed.edit_text, ed.refusal);
                ed.editing.reset();
            }
        } else {
            // Read-only until clicked: then the text can be changed.
            std::string shown = now.patterns[i];
            ImGui::InputText("##pattern", &shown, ImGuiInputTextFlags_ReadOnly);
            if (ImGui::IsItemActivated()) {
                ed.editing = i;
                ed.edit_text = now.patterns[i];
                app.frame_requested = true;
            }
        }
        pop_field_style();
        ImGui::SameLine(0, 8);
        if (ImGui::Button(t.excludes_remove, ImVec2(remove_w, 0))) remove = i;
        ImGui::PopID();
    }
    ImGui::PopStyleVar();
    if (remove) {
        now.patterns.erase(now.patterns.begin() + static_cast<std::ptrdiff_t>(*remove));
        ed.editing.reset();
        ed.refusal.clear();
    }

    ImGui::Dummy(ImVec2(0, 4));
    const float add_w = ImGui::CalcTextSize(t.excludes_add).x + 24;
    ImGui::SetNextItemWidth(kExcludesWidth - add_w - 8);
    push_field_style();
    // The field takes the keyboard when the dialog opens and after each
    // pattern entered, so that the next one can be typed at once.
    if (ed.focus_new && !ed.editing) {
        ImGui::SetKeyboardFocusHere();
        ed.focus_new = false;
        app.frame_requested = true;
    }
    const bool entered = ImGui::InputTextWithHint("##new_pattern", t.excludes_new_hint,
                                                  &ed.new_pattern,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    pop_field_style();
    ImGui::SameLine(0, 8);
    const bool add = ImGui::Button(t.excludes_add, ImVec2(add_w, 0));
    if (entered || add) {
        if (take_pattern(now.patterns, std::nullopt, ed.new_pattern, ed.refusal))
            ed.new_pattern.clear();
        ed.focus_new = true;
    }
    if (!ed.refusal.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRefusal.vec4());
        ImGui::TextWrapped("%s", ed.refusal.c_str());
        ImGui::PopStyleColor();
    }

    ImGui::Dummy(ImVec2(0, 6));
    ImGui::PushStyleColor(ImGuiCol_Text, kDialogText.vec4());
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kFieldFill.vec4());
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 6));
    ImGui::Checkbox(t.excludes_caches, &now.caches);
    ImGui::Checkbox(t.excludes_kernfs, &now.kernfs);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::Dummy(ImVec2(0, 10));
    if (dialog_button(t.excludes_done, ConfirmStyle::Primary)) close = true;
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::PopStyleColor(5);
    end_modal();
    if (close) app.excludes_editor.reset();
    if (now == before) return std::nullopt;
    return now;
}

}  // namespace vellora
