// Text-input v3 against the tests' compositor: what each commit of ours makes current as the
// text field and the keyboard focus come and go, and whose window a commit string goes to.
#include "platform/host/wayland_text_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/host/wayland_test_client.h"
#include "tests/support/mock_compositor.h"

namespace {

using platform::Rect;
using platform::host::wayland::WaylandTextInput;
using testing_support::MockCompositor;
using testing_support::WaylandTestClient;
using State = MockCompositor::TextInputState;

const Rect caret = Rect::from_size(40, 60, 1, 16);
const Rect moved_caret = Rect::from_size(48, 60, 1, 16);

class WaylandTextInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(client_.text_input_manager, nullptr); }

    // Our requests reach the compositor, its events come back, and the requests those
    // caused reach it too.
    void settle() {
        client_.roundtrip();
        client_.roundtrip();
    }
    std::vector<State> commits() { return mock_.text_input_commits(client_.display); }
    bool enabled() {
        const std::vector<State> made = commits();
        return !made.empty() && made.back().enabled;
    }

    MockCompositor mock_;
    WaylandTestClient client_{mock_};
    wl_surface* first_ = client_.create_surface();
    wl_surface* second_ = client_.create_surface();
    std::vector<std::pair<wl_surface*, std::string>> texts_;
    WaylandTextInput input_{client_.text_input_manager, client_.seat,
                            [this](wl_surface* surface, const std::string& text) { texts_.emplace_back(surface, text); }};
};

TEST_F(WaylandTextInputTest, EnabledOnlyWhileAFieldOfTheFocusedSurfaceIsActive) {
    // A field active before its surface has the focus waits for the enter.
    input_.set_active(first_, true, caret);
    settle();
    EXPECT_TRUE(commits().empty());

    mock_.keyboard_enter(client_.display, first_);
    settle();
    ASSERT_EQ(commits().size(), 1u);
    const State started = commits().back();
    EXPECT_TRUE(started.enabled);
    EXPECT_EQ(started.content_hint, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE);
    EXPECT_EQ(started.content_purpose, ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    EXPECT_EQ(started.cursor, caret);

    input_.set_active(first_, false, caret);
    settle();
    EXPECT_FALSE(enabled());
}

TEST_F(WaylandTextInputTest, TheCaretIsToldAgainOnlyWhenItMoves) {
    mock_.keyboard_enter(client_.display, first_);
    input_.set_active(first_, true, caret);
    settle();
    input_.set_active(first_, true, caret);
    settle();
    EXPECT_EQ(commits().size(), 1u);
    input_.set_active(first_, true, moved_caret);
    settle();
    ASSERT_EQ(commits().size(), 2u);
    EXPECT_TRUE(commits().back().enabled);
    EXPECT_EQ(commits().back().cursor, moved_caret);
}

TEST_F(WaylandTextInputTest, TheFocusLeavingDisablesItAndItsReturnEnablesItAgain) {
    mock_.keyboard_enter(client_.display, first_);
    input_.set_active(first_, true, caret);
    settle();
    ASSERT_TRUE(enabled());

    mock_.keyboard_leave();
    settle();
    EXPECT_FALSE(enabled());
    mock_.keyboard_enter(client_.display, first_);
    settle();
    EXPECT_TRUE(enabled());
    EXPECT_EQ(commits().back().cursor, caret);

    // Another surface of ours, whose fields have no focus, takes it: no input method there,
    // and none when the first comes back after its field lost the focus meanwhile.
    mock_.keyboard_enter(client_.display, second_);
    settle();
    EXPECT_FALSE(enabled());
    input_.set_active(first_, false, caret);
    mock_.keyboard_enter(client_.display, first_);
    settle();
    EXPECT_FALSE(enabled());
}

TEST_F(WaylandTextInputTest, AFieldOfAnotherSurfaceTakingTheFocusStopsItUntilThatSurfaceHasTheFocus) {
    mock_.keyboard_enter(client_.display, first_);
    input_.set_active(first_, true, caret);
    settle();
    ASSERT_TRUE(enabled());
    input_.set_active(second_, true, moved_caret);
    settle();
    EXPECT_FALSE(enabled());
    mock_.keyboard_enter(client_.display, second_);
    settle();
    EXPECT_TRUE(enabled());
    EXPECT_EQ(commits().back().cursor, moved_caret);
}

TEST_F(WaylandTextInputTest, ACommitStringIsTextForTheSurfaceWithTheFocus) {
    mock_.keyboard_enter(client_.display, first_);
    input_.set_active(first_, true, caret);
    settle();
    mock_.commit_string(client_.display, "\xE6\x97\xA5\xE6\x9C\xAC");
    settle();
    mock_.preedit_string(client_.display, "k");  // composing is not committing: no text of its own
    settle();
    mock_.keyboard_enter(client_.display, second_);
    input_.set_active(second_, true, caret);
    settle();
    mock_.commit_string(client_.display, "\xC3\xA9t\xC3\xA9");
    settle();
    const std::vector<std::pair<wl_surface*, std::string>> expected = {
        {first_, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {second_, "\xC3\xA9t\xC3\xA9"},
    };
    EXPECT_EQ(texts_, expected);
}

TEST(WaylandTextInputWithoutManager, DoesNothing) {
    MockCompositor mock;
    WaylandTestClient client{mock};
    wl_surface* surface = client.create_surface();
    std::vector<std::string> texts;
    WaylandTextInput input{nullptr, client.seat, [&](wl_surface*, const std::string& text) { texts.push_back(text); }};
    mock.keyboard_enter(client.display, surface);
    input.set_active(surface, true, caret);
    client.roundtrip();
    EXPECT_TRUE(mock.text_input_commits(client.display).empty());
    EXPECT_TRUE(texts.empty());
}

}  // namespace
