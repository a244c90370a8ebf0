/*
 * Draws a modal where the user types a remote folder as `[user@]host:/path`, sees why the text is
 * not one yet, and can pick a configured host to put in. host_span finds the host part of the
 * text; remote_form_problem uses it to choose a translated reason once parse_remote_target rejects
 * the text, and with_host uses it to splice a picked host in. draw_remote_dialog runs once per
 * frame, editing `dialog.text` in place and checking it again after the field. "Scan" is enabled,
 * and Enter confirms, only while no problem remains.
 */
#include "gui/dialogs/remote_dialog.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/base/ui_language.h"
#include "gui/dialogs/dialogs_frame.h"
#include "gui/drawing/widgets.h"
#include "remote/remote_target.h"

namespace vellora {
namespace {

// Width of the field, the wrap width of the problem text and the width of each row of host
// buttons.
constexpr float kRemoteWidth = 460;
constexpr Colour kFieldFill = Colour::hex(0x0f172a);
constexpr Colour kProblem = Colour::hex(0xfda4af);  // readable on the dialog's dark fill
constexpr Colour kHostChip = Colour::hex(kHostChipRgb);

// Where the host part of `text` lies: after "user@", up to the colon that
// ends it (an IPv6 address in brackets keeps its own colons).
struct HostSpan {
    size_t begin = 0;
    size_t end = std::string_view::npos;  // the colon; npos when there is none
};

// The '@' counts only before the first colon and the first slash, so "srv:/a@b" keeps begin 0.
// Example "u@[::1]:/x": at 1, begin 2, text[2] is '[', "]:" found at 6, end 7. A bracket without
// "]:" leaves end at npos.
HostSpan host_span(std::string_view text) {
    HostSpan s;
    const auto at = text.find('@');
    const auto colon = text.find(':');
    const auto slash = text.find('/');
    // With no colon or no slash, find gives npos, so the comparison with `at` holds.
    if (at != std::string_view::npos && at < colon && at < slash) s.begin = at + 1;
    if (s.begin < text.size() && text[s.begin] == '[') {
        const auto close = text.find("]:", s.begin);
        s.end = close == std::string_view::npos ? close : close + 1;
    } else {
        s.end = text.find(':', s.begin);
    }
    return s;
}

// Puts the cursor after the text, nothing selected, when the field takes the
// focus (again after a host was picked): typing goes on from there.
int cursor_to_end(ImGuiInputTextCallbackData* data) {
    // UserData is draw_remote_dialog's `taking_focus`. Clearing it means only the first callback
    // of the frame moves the cursor, not every later one.
    if (*static_cast<bool*>(data->UserData)) {
        data->CursorPos = data->BufTextLen;
        data->SelectionStart = data->SelectionEnd = data->BufTextLen;
        *static_cast<bool*>(data->UserData) = false;
    }
    return 0;
}

}  // namespace

// Order: empty text, then a text that parses (no problem), then the first reason that fits.
// Example "me@box:docs", if the parser rejects it: host "box", path "docs" does not start with
// '/', so the reason is remote_form_relative. "[::1" has no "]:", so end is npos and the reason is
// no_colon.
std::optional<std::string> remote_form_problem(std::string_view text) {
    const Translations& t = tr();
    if (text.empty()) return std::string(t.remote_form_empty);
    if (parse_remote_target(text)) return std::nullopt;
    const HostSpan s = host_span(text);
    if (s.end == std::string_view::npos) return std::string(t.remote_form_no_colon);
    const std::string_view host = text.substr(s.begin, s.end - s.begin);
    // "/srv:/x" names a local path, not a host.
    if (host.find('/') != std::string_view::npos) return std::string(t.remote_form_no_colon);
    // "[]" is a bracketed host with nothing inside it.
    if (host.empty() || host == "[]") return std::string(t.remote_form_no_host);
    const std::string_view path = text.substr(s.end + 1);
    if (path.empty() || path.front() != '/') return std::string(t.remote_form_relative);
    // The shape is user, host, colon and absolute path, so only the host can be what the parser
    // refused.
    return std::string(t.remote_form_bad_host);
}

// A host holding a colon is taken as IPv6 and bracketed. Example: text "me@old:/srv" and host
// "::1" give begin 3 and end 6, so the result is "me@" + "[::1]" + ":" + "/srv". With no colon in
// the text, everything after the user part is dropped and the result ends in "host:".
std::string with_host(std::string_view text, std::string_view host) {
    const HostSpan s = host_span(text);
    const bool v6 = host.find(':') != std::string_view::npos;
    const std::string shown = v6 ? "[" + std::string(host) + "]" : std::string(host);
    const std::string user(text.substr(0, s.begin));
    const std::string path = s.end == std::string_view::npos ? std::string()
                                                             : std::string(text.substr(s.end + 1));
    return user + shown + ":" + path;
}

DialogResult draw_remote_dialog(RemoteDialog& dialog, bool& frame_requested) {
    const Translations& t = tr();
    // When begin_modal does not open the modal, the dialog answers Cancelled.
    if (!begin_modal("remote", t.remote_dialog_title, kRemoteWidth)) return DialogResult::Cancelled;
    DialogResult result = DialogResult::Open;
    ImGui::PushStyleColor(ImGuiCol_Text, kDialogMuted.vec4());
    ImGui::TextUnformatted(t.remote_dialog_label);
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::SetNextItemWidth(kRemoteWidth);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kFieldFill.vec4());
    ImGui::PushStyleColor(ImGuiCol_Border, kDialogOutline.vec4());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    // Passed to the field's callback as UserData, so cursor_to_end acts only on a frame where this
    // is true.
    bool taking_focus = keep_field_focused("##remote_folder", frame_requested);
    const bool entered = ImGui::InputTextWithHint(
        "##remote_folder", t.remote_dialog_hint, &dialog.text,
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackAlways, cursor_to_end,
        &taking_focus);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    // Checked after the field, so the reason and the "Scan" state match what was typed this frame.
    const std::optional<std::string> problem = remote_form_problem(dialog.text);
    ImGui::Dummy(ImVec2(0, 4));
    // The reason shows once something is typed: an empty field only waits.
    ImGui::PushStyleColor(ImGuiCol_Text, (dialog.text.empty() ? kDialogMuted : kProblem).vec4());
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kRemoteWidth);
    // A single space keeps one line of height when there is no problem, so the controls below do
    // not move as the text becomes valid.
    ImGui::TextUnformatted(problem ? problem->c_str() : " ");
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();

    if (!dialog.hosts.empty()) {
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::PushStyleColor(ImGuiCol_Text, kDialogMuted.vec4());
        ImGui::TextUnformatted(t.remote_dialog_hosts);
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0, 4));
        // The hosts flow in rows as wide as the field.
        const float right = ImGui::GetCursorScreenPos().x + kRemoteWidth;
        for (size_t i = 0; i < dialog.hosts.size(); ++i) {
            const std::string& host = dialog.hosts[i];
            // The button's width is its label plus frame padding on both sides, the size Button
            // will give it.
            const float w = ImGui::CalcTextSize(host.c_str()).x +
                            2 * ImGui::GetStyle().FramePadding.x;
            if (i > 0) {
                ImGui::SameLine(0, 6);
                // A zero-width item placed on the current row ends that row, so the button that
                // follows starts the next one.
                if (ImGui::GetCursorScreenPos().x + w > right) ImGui::Dummy(ImVec2(0, 6));
            }
            // The index as ID keeps two hosts with the same label from sharing one button ID.
            ImGui::PushID(static_cast<int>(i));
            ImGui::PushStyleColor(ImGuiCol_Button, kHostChip.vec4());
            ImGui::PushStyleColor(ImGuiCol_Text, kDialogText.vec4());
            if (ImGui::Button(host.c_str())) {
                // The host replaces only the host part; the user and the path typed so far stay.
                dialog.text = with_host(dialog.text, host);
                // Set so that the next frame's keep_field_focused call sees that a host was
                // picked.
                frame_requested = true;
            }
            ImGui::PopStyleColor(2);
            if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ImGui::PopID();
        }
    }
    ImGui::Dummy(ImVec2(0, 12));
    if (cancel_button()) result = DialogResult::Cancelled;
    ImGui::SameLine(0, 8);
    // While any problem exists, "Scan" is drawn but cannot be clicked.
    ImGui::BeginDisabled(problem.has_value());
    if (dialog_button(t.remote_dialog_scan, ConfirmStyle::Primary)) result = DialogResult::Confirmed;
    ImGui::EndDisabled();
    // Enter on a text with a problem leaves the dialog Open instead of confirming.
    if (entered && !problem) result = DialogResult::Confirmed;
    ImGui::Dummy(ImVec2(0, 4));
    end_modal();
    return result;
}

}  // namespace vellora
