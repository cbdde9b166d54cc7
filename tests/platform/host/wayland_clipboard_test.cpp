// The Wayland clipboard against the tests' compositor, which also plays the other program:
// texts both ways in each form, our own selection answered from memory, owners that never
// answer, readers that stall or go away, and the selection taken from us.
#include "platform/host/wayland_clipboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/host/wayland_test_client.h"
#include "tests/support/mock_compositor.h"

namespace {

using platform::host::wayland::WaylandClipboard;
using test_support::MockCompositor;
using test_support::WaylandTestClient;
using Owner = MockCompositor::Owner;

// Numbered lines of mixed scripts, so that a lost, doubled or reordered piece shows.
std::string large_text(size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += std::to_string(line) + " Gr\xC3\xB6\xC3\x9F" "e \xE6\x99\x82\xE8\xA8\x88 \xD1\x87\xD0\xB0\xD1\x81 \xF0\x9F\x95\xB0\n";
    }
    text.resize(bytes);
    return text;
}

struct TextCase {
    const char* name;
    std::string text;
};

const std::vector<TextCase> text_cases = {
    {"ascii", "Wake up at 07:30"},
    {"several_scripts", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x99\x82\xE8\xA8\x88 \xCE\xA9\xCF\x81\xCE\xB1 \xD1\x87\xD0\xB0\xD1\x81\xD1\x8B "
                        "\xD8\xB3\xD8\xA7\xD8\xB9\xD8\xA9 \xE0\xA4\x98\xE0\xA4\xA1\xE0\xA4\xBC\xE0\xA5\x80 \xF0\x9F\x95\xB0"},
    {"empty", ""},
    {"one_megabyte", large_text(1 << 20)},
};

// Reads a pipe to its end (or until the writer has been quiet for 5 s).
std::string read_to_end(int fd) {
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 5000) <= 0) break;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// Equal texts, and where two differ only their sizes and the first difference, not a
// megabyte of each.
::testing::AssertionResult same_text(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << got.size() << " bytes where " << expected.size()
                                         << " were expected, first different at " << at;
}

class WaylandClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(client_.data_device_manager, nullptr);
        ASSERT_NE(client_.seat, nullptr);
        surface_ = client_.create_surface();
        mock_.keyboard_enter(client_.display, surface_);
        client_.roundtrip();
        ASSERT_EQ(client_.focus, surface_);
    }

    // Another program reads our selection in a form, while our client is dispatched as the
    // host's loop would.
    std::string read_ours(const std::string& mime_type) {
        const int fd = mock_.receive_selection(mime_type);
        if (fd < 0) return "(no selection)";
        std::string text;
        std::atomic<bool> finished = false;
        std::thread reader([&] {
            text = read_to_end(fd);
            finished = true;
        });
        while (!finished) client_.roundtrip();
        reader.join();
        close(fd);
        return text;
    }

    MockCompositor mock_;
    WaylandTestClient client_{mock_};
    WaylandClipboard clipboard_{client_.display, client_.data_device_manager, client_.seat};
    wl_surface* surface_ = nullptr;
};

class WaylandClipboardTexts : public WaylandClipboardTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WaylandClipboardTexts, OursIsReadByAnotherProgramInEachTextForm) {
    const std::string& text = GetParam().text;
    mock_.key_press();
    client_.roundtrip();
    clipboard_.set_text(text, client_.serial);
    client_.roundtrip();
    ASSERT_TRUE(mock_.selection_owned_by(client_.display));
    EXPECT_EQ(mock_.selection_mime_types(),
              (std::vector<std::string>{"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"}));
    for (const char* mime_type : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"}) {
        EXPECT_TRUE(same_text(read_ours(mime_type), text)) << mime_type;
    }
    EXPECT_EQ(read_ours("image/png"), "");
}

TEST_P(WaylandClipboardTexts, AnotherProgramsIsRead) {
    const std::string& text = GetParam().text;
    mock_.offer_selection({"text/plain;charset=utf-8"}, text, Owner::writes);
    client_.roundtrip();
    EXPECT_TRUE(same_text(clipboard_.text(), text));
}

INSTANTIATE_TEST_SUITE_P(Texts, WaylandClipboardTexts, ::testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaylandClipboardTest, AnotherProgramsTextIsAskedForInTheBestTextForm) {
    struct Case {
        std::vector<std::string> offered;
        std::string asked;  // empty: nothing is asked, there is no text
    };
    const Case cases[] = {
        {{"text/plain", "UTF8_STRING", "text/plain;charset=utf-8"}, "text/plain;charset=utf-8"},
        {{"TEXT", "text/plain", "UTF8_STRING"}, "UTF8_STRING"},
        {{"text/html", "text/plain"}, "text/plain"},
        {{"image/png", "text/html"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        const size_t asked_before = mock_.requested_mime_types().size();
        mock_.offer_selection(c.offered, "07:30", Owner::writes);
        client_.roundtrip();
        const std::vector<std::string> asked = mock_.requested_mime_types();
        if (c.asked.empty()) {
            EXPECT_EQ(clipboard_.text(), "");
            EXPECT_EQ(mock_.requested_mime_types().size(), asked_before);
        } else {
            EXPECT_EQ(clipboard_.text(), "07:30") << c.asked;
            ASSERT_EQ(mock_.requested_mime_types().size(), asked_before + 1);
            EXPECT_EQ(mock_.requested_mime_types().back(), c.asked);
        }
    }
}

TEST_F(WaylandClipboardTest, OurOwnSelectionIsAnsweredFromMemory) {
    mock_.offer_selection({"text/plain;charset=utf-8"}, "theirs", Owner::writes);
    client_.roundtrip();
    mock_.key_press();
    client_.roundtrip();
    clipboard_.set_text("ours", client_.serial);
    // Before the compositor has heard of it, and after it has handed it back as an offer:
    // reading that offer would wait on ourselves and time out.
    EXPECT_EQ(clipboard_.text(), "ours");
    client_.roundtrip();
    ASSERT_TRUE(mock_.selection_owned_by(client_.display));
    EXPECT_EQ(clipboard_.text(), "ours");
    EXPECT_TRUE(mock_.requested_mime_types().empty());
}

TEST_F(WaylandClipboardTest, TheSelectionIsTakenWithTheLatestInputSerial) {
    const uint32_t entered = client_.serial;
    mock_.key_press();
    client_.roundtrip();
    ASSERT_NE(client_.serial, entered);
    clipboard_.set_text("ours", client_.serial);
    client_.roundtrip();
    EXPECT_EQ(mock_.refused_selections(), 0);
    EXPECT_TRUE(mock_.selection_owned_by(client_.display));
}

TEST_F(WaylandClipboardTest, ASelectionTakenFromUsIsNoLongerOurs) {
    clipboard_.set_text("ours", client_.serial);
    client_.roundtrip();
    ASSERT_TRUE(mock_.selection_owned_by(client_.display));
    mock_.offer_selection({"UTF8_STRING"}, "theirs", Owner::writes);  // our source is cancelled
    client_.roundtrip();
    EXPECT_EQ(clipboard_.text(), "theirs");
    // And taken again afterwards.
    mock_.key_press();
    client_.roundtrip();
    clipboard_.set_text("ours again", client_.serial);
    client_.roundtrip();
    EXPECT_EQ(read_ours("UTF8_STRING"), "ours again");
    EXPECT_EQ(clipboard_.text(), "ours again");
}

TEST_F(WaylandClipboardTest, AnOwnerThatDoesNotAnswerGivesNoText) {
    // Half a text is not the text: one that stops halfway gives none either.
    for (const Owner owner : {Owner::never_writes, Owner::stalls, Owner::closes}) {
        mock_.offer_selection({"text/plain;charset=utf-8"}, "never sent whole", owner);
        client_.roundtrip();
        EXPECT_EQ(clipboard_.text(), "");
    }
    // The next owner is read as ever.
    mock_.offer_selection({"text/plain;charset=utf-8"}, "sent", Owner::writes);
    client_.roundtrip();
    EXPECT_EQ(clipboard_.text(), "sent");
}

TEST_F(WaylandClipboardTest, AReaderThatReadsOnlyLaterGetsAMegabyteWholeAndNoMore) {
    // Our answer is written before the reader reads a byte: a text up to a megabyte goes into
    // the grown pipe whole at once; of a larger one the reader gets what the pipe held when
    // the wait for it ran out, and the clock goes on.
    for (const size_t size : {size_t{1} << 20, size_t{3} << 20}) {
        const std::string text = large_text(size);
        mock_.key_press();
        client_.roundtrip();
        clipboard_.set_text(text, client_.serial);
        client_.roundtrip();
        const int fd = mock_.receive_selection("text/plain;charset=utf-8");
        ASSERT_GE(fd, 0);
        client_.roundtrip();  // the request is answered, or given up on, in here
        const std::string got = read_to_end(fd);
        close(fd);
        if (size <= 1 << 20) {
            EXPECT_TRUE(same_text(got, text));
        } else {
            EXPECT_GT(got.size(), 0u);
            EXPECT_LT(got.size(), text.size());
            EXPECT_TRUE(same_text(got, text.substr(0, got.size())));
        }
        EXPECT_TRUE(same_text(clipboard_.text(), text));
    }
}

TEST_F(WaylandClipboardTest, AReaderThatWentAwayDoesNotEndTheProgram) {
    const std::string text = large_text(3 << 20);
    clipboard_.set_text(text, client_.serial);
    client_.roundtrip();
    const int fd = mock_.receive_selection("text/plain;charset=utf-8");
    ASSERT_GE(fd, 0);
    close(fd);
    client_.roundtrip();  // the write into a pipe nobody reads fails, with no signal left over
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    EXPECT_TRUE(same_text(read_ours("text/plain"), text));
}

}  // namespace
