// Keyboard and mouse button events are paced so that every change is seen by
// some frame.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "gui/base/input_pacing.h"

namespace vellora {
namespace {

// Action codes handed to the pacer. The constructor is told which one is a repeat, and
// hold_modifier_releases is told which one is a release.
constexpr int kRelease = 0;
constexpr int kPress = 1;
constexpr int kRepeat = 2;

// The helpers fill only the fields a case needs; all other fields stay zero.
PacedEvent key(int k, int action) {
    return PacedEvent{PacedEvent::Key, k, 0, action, 0, 0};
}
PacedEvent chr(unsigned c) {
    return PacedEvent{PacedEvent::Char, 0, 0, 0, 0, c};
}
PacedEvent button(int b, int action) {
    return PacedEvent{PacedEvent::MouseButton, b, 0, action, 0, 0};
}

// What each frame gets: the events that passed at once, then after every
// frame the ones released for the next.
std::vector<std::string> frames(InputPacer& pacer, const std::vector<PacedEvent>& burst) {
    // Each event becomes text: a character as itself, a button as "+m"/"-m" and its number, a key
    // as "+", "-" or "*" (repeat) and its code as a character. Key 0 therefore gives a NUL
    // character, which is why one expected string is built with an explicit length of 8.
    auto text = [](const PacedEvent& e) {
        if (e.kind == PacedEvent::Char) return std::string(1, static_cast<char>(e.codepoint));
        if (e.kind == PacedEvent::MouseButton) {
            return std::string(e.action == kRelease ? "-m" : "+m") + std::to_string(e.key);
        }
        return std::string(e.action == kRelease ? "-"
                           : e.action == kPress ? "+"
                                                : "*") +
               static_cast<char>(e.key);
    };
    // The first entry collects the events offer let through at once; each later entry is one
    // further frame.
    std::vector<std::string> out(1);
    for (const PacedEvent& e : burst) {
        if (pacer.offer(e)) out.back() += text(e);
    }
    // frame_done ends a frame and returns the held events released for the next one; the loop
    // stops when nothing is held.
    while (pacer.holding()) {
        out.emplace_back();
        for (const PacedEvent& e : pacer.frame_done()) out.back() += text(e);
    }
    return out;
}

TEST(InputPacer, EachKeyChangesOncePerFrameAndOrderIsKept) {
    struct Case {
        const char* what;
        std::vector<PacedEvent> burst;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a tap between frames is seen down for one frame",
         {key('E', kPress), key('E', kRelease)},
         {"+E", "-E"}},
        {"three taps are three presses, each seen down and up",
         {key('B', kPress), key('B', kRelease), key('B', kPress), key('B', kRelease),
          key('B', kPress), key('B', kRelease)},
         {"+B", "-B", "+B", "-B", "+B", "-B"}},
        {"a chord stays a chord",
         {key('C', kPress), key('H', kPress), key('H', kRelease), key('C', kRelease)},
         {"+C+H", "-H-C"}},
        {"characters wait behind held keys",
         {key('B', kPress), key('B', kRelease), chr('x'), key('B', kPress), chr('y')},
         {"+B", "-Bx", "+By"}},
        {"repeats and characters alone pass at once",
         {key('A', kPress), key('A', kRepeat), chr('a'), chr('a')},
         {"+A*Aaa"}},
        {"a double click inside one frame is two presses in three frames",
         {button(0, kPress), button(0, kRelease), button(0, kPress), button(0, kRelease)},
         {"+m0", "-m0", "+m0", "-m0"}},
        {"buttons are not keys: button 0 does not hold back key 0",
         {button(0, kPress), key(0, kPress), button(1, kPress)},
         {std::string("+m0+\0+m1", 8)}},
        {"a key typed after a quick click waits for the click",
         {button(0, kPress), button(0, kRelease), key('E', kPress)},
         {"+m0", "-m0+E"}},
    };
    // Each case gets a fresh pacer, so keys held by one case do not hold back the next.
    for (const Case& c : cases) {
        InputPacer pacer(kRepeat);
        EXPECT_EQ(frames(pacer, c.burst), c.expected) << c.what;
    }
}

// Same as key above, with modifier bits added, for the chord cases.
PacedEvent key(int k, int action, int mods) {
    PacedEvent e = key(k, action);
    e.mods = mods;
    return e;
}

TEST(InputPacer, AChordSentAllAtOnceKeepsItsModifierDownWithItsKey) {
    constexpr int kCtrl = 2;
    constexpr int kShift = 1;
    auto pacer = [&] {
        InputPacer p(kRepeat);
        // Each pair ties a key to the modifier bit it sets; the first case shows that a release of
        // such a key is put off while another key pressed with that modifier is still down.
        p.hold_modifier_releases(kRelease, {{'C', kCtrl}, {'S', kShift}});
        return p;
    };
    struct Case {
        const char* what;
        std::vector<PacedEvent> burst;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Ctrl let go before A, as remote desktops send it, waits for the next frame",
         {key('C', kPress), key('A', kPress, kCtrl), key('C', kRelease, kCtrl),
          key('A', kRelease, 0), chr('x')},
         {"+C+A", "-C-Ax"}},
        {"the usual order is unchanged",
         {key('C', kPress), key('A', kPress, kCtrl), key('A', kRelease, kCtrl),
          key('C', kRelease, kCtrl)},
         {"+C+A", "-A-C"}},
        {"a modifier tapped alone is seen down and up",
         {key('S', kPress), key('S', kRelease, kShift)},
         {"+S", "-S"}},
    };
    for (const Case& c : cases) {
        InputPacer p = pacer();
        EXPECT_EQ(frames(p, c.burst), c.expected) << c.what;
    }
    // Shift held from an earlier frame goes up beside a Ctrl chord at once.
    InputPacer p = pacer();
    // Shift goes down, and frame_done closes that frame, so its press is already seen before the
    // chord arrives.
    ASSERT_TRUE(p.offer(key('S', kPress)));
    p.frame_done();
    EXPECT_EQ(frames(p, {key('C', kPress), key('A', kPress, kCtrl), key('S', kRelease, kCtrl)}),
              std::vector<std::string>{"+C+A-S"});
}

// PacedButtons keeps the down state of a fixed number of buttons from the events it is given;
// apply takes the release code to tell releases from presses.
TEST(PacedButtons, FollowTheDeliveredPressesAndReleases) {
    PacedButtons buttons;
    buttons.apply(button(0, kPress), kRelease);
    buttons.apply(button(1, kPress), kRelease);
    EXPECT_TRUE(buttons.down[0]);
    EXPECT_TRUE(buttons.down[1]);
    buttons.apply(button(0, kRelease), kRelease);
    EXPECT_FALSE(buttons.down[0]);
    // Button 7 lies outside the five tracked buttons, and the final check shows it changed
    // nothing.
    buttons.apply(button(7, kPress), kRelease);  // a button the toolkit does not know
    buttons.apply(key(0, kRelease), kRelease);    // keys leave the buttons alone
    EXPECT_EQ(buttons.down, (std::array<bool, PacedButtons::kCount>{false, true, false, false,
                                                                      false}));
}

}  // namespace
}  // namespace vellora
