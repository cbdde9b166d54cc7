// The Wayland clipboard against the tests' compositor, which also plays the other program:
// texts both ways in each form, our own selection answered from memory, owners that never
// answer, readers that stall or go away, and the selection taken from us.
#include "platform/host/wayland_clipboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/wayland_host.h"
#include "tests/platform/host/wayland_test_client.h"
#include "tests/support/mock_compositor.h"
#include "tests/support/weston.h"
#include "xdg-shell-client-protocol.h"

namespace {

using platform::host::wayland::WaylandClipboard;
using testing_support::MockCompositor;
using testing_support::WaylandTestClient;
using Owner = MockCompositor::Owner;

// Numbered lines of mixed scripts, so that a lost, doubled or reordered piece shows.
std::string large_text(size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        // The literal is split before the "e" because a hex escape takes in every hex digit after
        // it: \x9F followed directly by e would be one escape.
        text += std::to_string(line) + " Gr\xC3\xB6\xC3\x9F" "e \xE6\x99\x82\xE8\xA8\x88 \xD1\x87\xD0\xB0\xD1\x81 \xF0\x9F\x95\xB0\n";
    }
    // The loop stops at or past the wanted size and this cuts to it exactly. The cut may fall
    // inside a multibyte character, so these texts are to be compared as bytes.
    text.resize(bytes);
    return text;
}

// One text for the parameterised tests. The name becomes the end of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct TextCase {
    const char* name;
    std::string text;
};

// Even the empty text must make a selection that can be owned and read. The megabyte, 1 << 20 =
// 1048576 bytes, is far more than the 64 KiB a Linux pipe holds by default.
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
        // The five seconds start again with each piece, so a slow but steady writer is read to its
        // end. A timeout and a poll error both end the reading.
        if (poll(&ready, 1, 5000) <= 0) break;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // Zero is the end of the pipe and a negative value an error. Either way the caller gets
        // what has come so far and cannot tell the cases apart; it also still has to close fd.
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// Equal texts, and where two differ only their sizes and the first difference, not a
// megabyte of each.
::testing::AssertionResult same_text(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    // If one text is the beginning of the other, this stops at the shorter one's length: "07:3"
    // against "07:30" gives 4.
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << got.size() << " bytes where " << expected.size()
                                         << " were expected, first different at " << at;
}

// Gives each test a connected client whose surface already has the keyboard focus, so that
// client_.keyboard.serial is usable for set_text() even without a key press.
class WaylandClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(client_.data_device_manager, nullptr);
        ASSERT_NE(client_.seat, nullptr);
        surface_ = client_.create_surface();
        // The enter event carries the first serial and names the focused surface; the roundtrip
        // after it is what delivers both to the client.
        mock_.keyboard_enter(client_.display, surface_);
        client_.roundtrip();
        ASSERT_EQ(client_.keyboard.focus, surface_);
    }

    // Another program reads our selection in a form, while our client is dispatched as the
    // host's loop would.
    std::string read_ours(const std::string& mime_type) {
        // Only the pipe's read end is in hand here. The clipboard does not learn of the request
        // until the client is dispatched, so reading before that on this thread would just wait.
        const int fd = mock_.receive_selection(mime_type);
        if (fd < 0) return "(no selection)";
        std::string text;
        std::atomic<bool> finished = false;
        // Reading has to go on beside the dispatching: the clipboard writes its answer inside
        // roundtrip(), and a text larger than the pipe needs someone emptying it meanwhile.
        std::thread reader([&] {
            text = read_to_end(fd);
            // Set after text is complete, since it ends the dispatch loop on the other thread.
            finished = true;
        });
        while (!finished) client_.roundtrip();
        reader.join();
        close(fd);
        return text;
    }

    // The order matters at both ends: the clipboard uses the client's display and the client uses
    // the mock, so they are built in this order and destroyed in reverse.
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
    clipboard_.set_text(text, client_.keyboard.serial);
    client_.roundtrip();
    ASSERT_TRUE(mock_.selection_owned_by(client_.display));
    // The vectors are compared in order, so the sequence in which the forms are offered is part of
    // what is checked, not just the set.
    EXPECT_EQ(mock_.selection_mime_types(),
              (std::vector<std::string>{"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"}));
    for (const char* mime_type : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"}) {
        EXPECT_TRUE(same_text(read_ours(mime_type), text)) << mime_type;
    }
    // A form that was not offered yields no bytes. This differs from "(no selection)", which
    // read_ours() returns when there was nothing to ask.
    EXPECT_EQ(read_ours("image/png"), "");
}

TEST_P(WaylandClipboardTexts, AnotherProgramsIsRead) {
    const std::string& text = GetParam().text;
    // The roundtrip after this must deliver the offer before text() is called, or the clipboard
    // would not yet know of a selection to read.
    mock_.offer_selection({"text/plain;charset=utf-8"}, text, Owner::writes);
    client_.roundtrip();
    EXPECT_TRUE(same_text(clipboard_.text(), text));
}

INSTANTIATE_TEST_SUITE_P(Texts, WaylandClipboardTexts, ::testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaylandClipboardTest, AnotherProgramsTextIsAskedForInTheBestTextForm) {
    // What another program offers, in its order, and the one form the clipboard should pick from
    // it.
    struct Case {
        std::vector<std::string> offered;
        std::string asked;  // empty: nothing is asked, there is no text
    };
    // The preferred form comes last in the first row, so taking the first usable one would fail.
    // The second row puts the unknown "TEXT" in front, and the fourth has types but no plain text.
    const Case cases[] = {
        {{"text/plain", "UTF8_STRING", "text/plain;charset=utf-8"}, "text/plain;charset=utf-8"},
        {{"TEXT", "text/plain", "UTF8_STRING"}, "UTF8_STRING"},
        {{"text/html", "text/plain"}, "text/plain"},
        {{"image/png", "text/html"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // The mock's list of requests grows through the whole loop, so each case is judged by what
        // it added: nothing, or exactly one.
        const size_t asked_before = mock_.requested_mime_types().size();
        mock_.offer_selection(c.offered, "07:30", Owner::writes);
        client_.roundtrip();
        const std::vector<std::string> asked = mock_.requested_mime_types();
        if (c.asked.empty()) {
            EXPECT_EQ(clipboard_.text(), "");
            EXPECT_EQ(mock_.requested_mime_types().size(), asked_before);
        } else {
            EXPECT_EQ(clipboard_.text(), "07:30") << c.asked;
            // Fatal on purpose: back() on the next line needs a list that is not empty.
            ASSERT_EQ(mock_.requested_mime_types().size(), asked_before + 1);
            EXPECT_EQ(mock_.requested_mime_types().back(), c.asked);
        }
    }
}

TEST_F(WaylandClipboardTest, OurOwnSelectionIsAnsweredFromMemory) {
    // A foreign selection comes first, so that there is an older offer the clipboard could wrongly
    // answer from once its own text is set.
    mock_.offer_selection({"text/plain;charset=utf-8"}, "theirs", Owner::writes);
    client_.roundtrip();
    mock_.key_press();
    client_.roundtrip();
    clipboard_.set_text("ours", client_.keyboard.serial);
    // Before the compositor has heard of it, and after it has handed it back as an offer:
    // reading that offer would wait on ourselves and time out.
    EXPECT_EQ(clipboard_.text(), "ours");
    client_.roundtrip();
    ASSERT_TRUE(mock_.selection_owned_by(client_.display));
    EXPECT_EQ(clipboard_.text(), "ours");
    // No form was requested at any point, neither of their offer nor of our own handed back, so
    // both answers came without a pipe.
    EXPECT_TRUE(mock_.requested_mime_types().empty());
}

TEST_F(WaylandClipboardTest, TheSelectionIsTakenWithTheLatestInputSerial) {
    const uint32_t entered = client_.keyboard.serial;
    mock_.key_press();
    client_.roundtrip();
    // Makes sure that the key press brought a new serial. Were it equal to the enter's, the test
    // could not tell the latest from an older one.
    ASSERT_NE(client_.keyboard.serial, entered);
    clipboard_.set_text("ours", client_.keyboard.serial);
    client_.roundtrip();
    EXPECT_EQ(mock_.refused_selections(), 0);
    EXPECT_TRUE(mock_.selection_owned_by(client_.display));
}

TEST_F(WaylandClipboardTest, ASelectionTakenFromUsIsNoLongerOurs) {
    // No key press here: the serial of the enter event in SetUp is enough to take the selection.
    clipboard_.set_text("ours", client_.keyboard.serial);
    client_.roundtrip();
    ASSERT_TRUE(mock_.selection_owned_by(client_.display));
    mock_.offer_selection({"UTF8_STRING"}, "theirs", Owner::writes);  // our source is cancelled
    client_.roundtrip();
    EXPECT_EQ(clipboard_.text(), "theirs");
    // And taken again afterwards.
    mock_.key_press();
    client_.roundtrip();
    // A new set_text() after the cancelled one has to make us the owner again, for the other
    // program as well as for our own text().
    clipboard_.set_text("ours again", client_.keyboard.serial);
    client_.roundtrip();
    EXPECT_EQ(read_ours("UTF8_STRING"), "ours again");
    EXPECT_EQ(clipboard_.text(), "ours again");
}

TEST_F(WaylandClipboardTest, AnOwnerThatDoesNotAnswerGivesNoText) {
    // Half a text is not the text: one that stops halfway gives none either.
    for (const Owner owner : {Owner::never_writes, Owner::stalls, Owner::closes}) {
        // The mock hands over a pipe whose writer fails in its own way each time. The test sets no
        // time limit, so it is text() itself that has to give up waiting.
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
        // The sizes are 1048576 and 3145728 bytes, one on each side of what the grown pipe can
        // take.
        const std::string text = large_text(size);
        mock_.key_press();
        client_.roundtrip();
        clipboard_.set_text(text, client_.keyboard.serial);
        client_.roundtrip();
        // The read end stays open but unread while the client is dispatched, which leaves the
        // clipboard writing with nobody making room.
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
            // What did arrive must be an unbroken beginning of the text: a piece left out or
            // repeated would show, though the end is missing.
            EXPECT_TRUE(same_text(got, text.substr(0, got.size())));
        }
        // Giving up on a reader must not touch the clipboard's own copy, which is still the whole
        // text.
        EXPECT_TRUE(same_text(clipboard_.text(), text));
    }
}

TEST_F(WaylandClipboardTest, AReaderThatWentAwayDoesNotEndTheProgram) {
    const std::string text = large_text(3 << 20);
    clipboard_.set_text(text, client_.keyboard.serial);
    client_.roundtrip();
    const int fd = mock_.receive_selection("text/plain;charset=utf-8");
    ASSERT_GE(fd, 0);
    // Closed before the client is dispatched, so the reader is gone by the time the clipboard
    // starts to write.
    close(fd);
    client_.roundtrip();  // the write into a pipe nobody reads fails, with no signal left over
    sigset_t pending;
    // A write to such a pipe raises SIGPIPE. Had it only been blocked during the write, it would
    // still be pending here and would end the program once unblocked.
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    // The next reader is served as usual, and gets all 3 MiB because read_ours() empties the pipe
    // while the client is dispatched.
    EXPECT_TRUE(same_text(read_ours("text/plain"), text));
}

// Against a real compositor, with wl-copy and wl-paste as the other program. Weston hands the
// selection only to the client with the keyboard focus, so the test maps a window and waits
// for the focus first.
namespace weston_peer {

using testing_support::ScopedEnv;
using testing_support::Weston;

// The shell's exit status is 0 only if both programs are found, as the weston tests need one for
// each direction.
bool have_wl_clipboard() { return system("command -v wl-copy >/dev/null 2>&1 && command -v wl-paste >/dev/null 2>&1") == 0; }

// A client with one mapped toplevel, following the keyboard as the host does.
class WindowClient {
public:
    // Any early return leaves a partly built object, which ready() reports and the destructor can
    // still take down.
    explicit WindowClient(const std::string& socket) : display(wl_display_connect(socket.c_str())) {
        if (display == nullptr) return;
        registry_ = wl_display_get_registry(display);
        wl_registry_add_listener(registry_, &registry_listener, this);
        // The globals are announced as events, so the members that global() fills are null until
        // this roundtrip has dispatched them.
        wl_display_roundtrip(display);
        if (!compositor_ || !shm_ || !wm_base_ || !seat) return;
        xdg_wm_base_add_listener(wm_base_, &wm_base_listener, nullptr);
        keyboard_ = wl_seat_get_keyboard(seat);
        keyboard.follow(keyboard_);
        surface_ = wl_compositor_create_surface(compositor_);
        xdg_surface_ = xdg_wm_base_get_xdg_surface(wm_base_, surface_);
        xdg_surface_add_listener(xdg_surface_, &surface_listener, this);
        toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
        xdg_toplevel_set_title(toplevel_, "clipboard test");
        // A commit without a buffer, as xdg-shell asks: the compositor answers it with a
        // configure, and only then may a buffer be attached. configure() does that, and the window
        // is mapped.
        wl_surface_commit(surface_);
    }
    ~WindowClient() {
        if (display == nullptr) return;
        if (buffer_) wl_buffer_destroy(buffer_);
        // xdg-shell wants the toplevel gone before its xdg_surface, and that before the
        // wl_surface. The display goes last because all the other objects belong to its
        // connection.
        if (toplevel_) xdg_toplevel_destroy(toplevel_);
        if (xdg_surface_) xdg_surface_destroy(xdg_surface_);
        if (surface_) wl_surface_destroy(surface_);
        if (keyboard_) wl_keyboard_destroy(keyboard_);
        if (data_device_manager) wl_data_device_manager_destroy(data_device_manager);
        if (seat) wl_seat_destroy(seat);
        if (wm_base_) xdg_wm_base_destroy(wm_base_);
        if (shm_) wl_shm_destroy(shm_);
        if (compositor_) wl_compositor_destroy(compositor_);
        wl_registry_destroy(registry_);
        wl_display_disconnect(display);
    }
    // The listeners hold this object's address and the destructor frees the connection, so a copy
    // would be destroyed twice.
    WindowClient(const WindowClient&) = delete;
    WindowClient& operator=(const WindowClient&) = delete;

    // surface_ is set only once the compositor, shm, shell and seat were found. The data device
    // manager is not among those the constructor insists on, so it is checked here.
    bool ready() const { return display && surface_ && data_device_manager; }
    // Without the null check, a client with no surface and no focus would compare null with null
    // and count as focused.
    bool focused() const { return surface_ != nullptr && keyboard.focus == surface_; }

    // The host's loop: reads and dispatches what comes until done() or the time runs out.
    bool dispatch_until(const std::function<bool()>& done, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        // The condition is tested before the time, so one that already holds gives true even with
        // no time left.
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
            // Requests wait in a buffer until flushed. Polling without this could wait for the
            // answer to something that was not sent.
            wl_display_flush(display);
            pollfd ready{wl_display_get_fd(display), POLLIN, 0};
            // At most 50 ms at a time, because done() may depend on something that wakes no
            // Wayland socket, such as a flag set by another thread.
            if (poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 50))) > 0) {
                wl_display_read_events(display);
            } else {
                // Each successful wl_display_prepare_read() must be followed by a read or a
                // cancel, or other readers of this display would block.
                wl_display_cancel_read(display);
            }
            // wl_display_read_events() only queues what came; the listeners, and so the
            // clipboard's answers, run here.
            wl_display_dispatch_pending(display);
        }
        return true;
    }

    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    wl_data_device_manager* data_device_manager = nullptr;
    testing_support::KeyboardFocus keyboard;

private:
    void attach_buffer(int width, int height) {
        // Four bytes per XRGB8888 pixel: a 64 by 64 window has a stride of 256 and needs 16384
        // bytes. The memory file starts as zeros, so the window is black without anything being
        // drawn.
        const int stride = width * 4;
        const int size = stride * height;
        const int fd = memfd_create("clipboard-test", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, size) != 0) return;
        wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, size);
        buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the pool's memory alive in the compositor, so the pool object can go at
        // once. The descriptor can too, as libwayland duplicated it when the request was made.
        wl_shm_pool_destroy(pool);
        close(fd);
        wl_surface_attach(surface_, buffer_, 0, 0);
        // An attached buffer takes effect only with a commit, and this one maps the window.
        wl_surface_commit(surface_);
    }

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* self = static_cast<WindowClient*>(data);
        const auto bind = [&](const wl_interface* type, uint32_t wanted) {
            // Binding a higher version than was announced is a protocol error, so the lower one is
            // taken: a seat announced at 7 and wanted at 5 is bound at 5.
            return wl_registry_bind(registry, name, type, std::min(version, wanted));
        };
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            self->wm_base_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
            self->seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
            self->data_device_manager = static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
        }
    }
    // Does nothing, but must be there: libwayland calls through the listener's entry when a global
    // goes away, and a null entry would abort.
    static void global_remove(void*, wl_registry*, uint32_t) {}
    static constexpr wl_registry_listener registry_listener{global, global_remove};

    // A client that leaves pings unanswered may be treated as hung by the compositor.
    static void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
    static constexpr xdg_wm_base_listener wm_base_listener{ping};
    static void configure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* self = static_cast<WindowClient*>(data);
        // The acknowledgement has to come before the commit that answers this configure, which
        // attach_buffer() makes on the first one. Later configures are only acknowledged, as the
        // buffer already exists.
        xdg_surface_ack_configure(surface, serial);
        if (self->buffer_ == nullptr) self->attach_buffer(64, 64);
    }
    static constexpr struct xdg_surface_listener surface_listener{configure};

    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wm_base_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdg_surface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wl_buffer* buffer_ = nullptr;
};

// Runs a command and gives what it printed.
std::string output_of(const std::string& command) {
    // Empty both when the command printed nothing and when it could not be started; its exit
    // status is not passed on.
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
    return text;
}

// One weston serves the whole suite, while each test has a window client and clipboard of its own.
class WaylandClipboardWestonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!have_wl_clipboard()) {
            // The reason is only kept here; SetUp() turns it into a skip for each test, as weston_
            // stays null.
            skip_reason_ = "wl-clipboard is not installed";
            return;
        }
        testing_support::WestonOptions options;
        options.backend = testing_support::WestonOptions::Backend::x11;
        weston_ = Weston::start(options, &skip_reason_);
    }
    // Ends weston with the suite, rather than leaving it to the destruction of static objects when
    // the program exits.
    static void TearDownTestSuite() { weston_.reset(); }

    void SetUp() override {
        if (!weston_) GTEST_SKIP() << skip_reason_;
        // wl-copy, wl-paste and the host are given no socket, so they find this weston through the
        // environment. WindowClient gets its socket directly.
        env_.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", weston_->runtime_dir().c_str()));
        env_.push_back(std::make_unique<ScopedEnv>("WAYLAND_DISPLAY", weston_->socket().c_str()));
        client_ = std::make_unique<WindowClient>(weston_->socket());
        ASSERT_TRUE(client_->ready());
        clipboard_ = std::make_unique<WaylandClipboard>(client_->display, client_->data_device_manager, client_->seat);
        ASSERT_TRUE(client_->dispatch_until([&] { return client_->focused(); }, 10000)) << "our window never had the focus";
    }
    void TearDown() override {
        // The clipboard uses the client's display and seat, so it must go before the client closes
        // the connection. After a skipped SetUp() these are all empty and nothing happens.
        clipboard_.reset();
        client_.reset();
        env_.clear();
    }

    static inline std::unique_ptr<Weston> weston_;
    static inline std::string skip_reason_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<WindowClient> client_;
    std::unique_ptr<WaylandClipboard> clipboard_;
};

TEST_F(WaylandClipboardWestonTest, TextGoesBothWaysWithAnotherProgram) {
    // Over 200 KiB, so it does not fit a default pipe in one go and has to be written while
    // wl-paste reads.
    const std::string ours = "Ours: Gr\xC3\xBC\xC3\x9F" "e \xE6\x99\x82\xE8\xA8\x88 " + large_text(200 * 1024);
    clipboard_->set_text(ours, client_->keyboard.serial);
    std::string pasted;
    std::atomic<bool> finished = false;
    // wl-paste waits for the text that this very client must send, so running it on this thread
    // would leave both waiting.
    std::thread paster([&] {
        pasted = output_of("timeout 10 wl-paste --no-newline --type 'text/plain;charset=utf-8'");
        finished = true;
    });
    // Longer than the 10 s that timeout gives the command, so the command has normally ended by
    // then and join() does not wait long.
    client_->dispatch_until([&] { return finished.load(); }, 15000);
    paster.join();
    EXPECT_TRUE(same_text(pasted, ours));

    // The text goes into a shell command between single quotes, so it must hold none itself.
    const std::string theirs = "Theirs: \xD1\x87\xD0\xB0\xD1\x81\xD1\x8B \xF0\x9F\x95\xB0";
    // Its stderr goes: wl-copy stays behind to serve the text and complains when weston ends.
    ASSERT_EQ(system(("timeout 10 wl-copy '" + theirs + "' 2>/dev/null").c_str()), 0);
    // Weston sends the new selection when our window has the focus again.
    std::string read;
    client_->dispatch_until(
        [&] {
            // Asked anew after each round of events; the last answer stays in read, so a failure
            // shows what the clipboard held instead.
            read = clipboard_->text();
            return read == theirs;
        },
        10000);
    EXPECT_EQ(read, theirs);
}

// The same through the host, whose window takes the focus as it maps.
TEST_F(WaylandClipboardWestonTest, TheHostsClipboardGoesBothWaysWithAnotherProgram) {
    std::string error;
    const std::unique_ptr<platform::host::Host> host = platform::host::create_wayland_host(&error);
    ASSERT_NE(host, nullptr) << error;
    platform::host::WindowDesc desc;
    desc.rect = platform::Rect::from_size(0, 0, 64, 48);
    desc.title = "clipboard host";
    const platform::host::WindowId window = host->create_window(desc);
    host->set_show_state(window, platform::host::ShowState::normal);
    // A Wayland window is not mapped until it has content, so without a presented frame it could
    // not get the focus that the clipboard needs.
    const std::vector<uint32_t> pixels(64 * 48, 0x208080);
    const platform::Rect whole{0, 0, 64, 48};
    host->present(window, pixels.data(), 64, 48, 64, &whole, 1);
    auto pump_until = [&](const std::function<bool()>& done, int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        platform::host::Event e;
        while (!done() && std::chrono::steady_clock::now() < deadline) host->wait_event(&e, 20'000);
        // Asked once more after the loop, so a condition that came true in the last wait still
        // counts.
        return done();
    };
    // The condition never holds, so this just runs the host's events for half a second; the result
    // is ignored.
    pump_until([] { return false; }, 500);  // the focus, and the serial with it

    const std::string ours = "The host's: Gr\xC3\xBC\xC3\x9F" "e \xE6\x99\x82\xE8\xA8\x88";
    // Unlike WaylandClipboard::set_text(), this takes no serial: the host has to use one it got
    // from its own events, hence the pumping before.
    host->set_clipboard_text(ours);
    std::string pasted;
    std::atomic<bool> finished = false;
    std::thread paster([&] {
        pasted = output_of("timeout 10 wl-paste --no-newline --type 'text/plain;charset=utf-8'");
        finished = true;
    });
    // Handling the host's events is also what lets it answer wl-paste, so they must keep running
    // until the thread is done.
    pump_until([&] { return finished.load(); }, 15000);
    paster.join();
    EXPECT_EQ(pasted, ours);

    const std::string theirs = "Theirs for the host: \xD1\x87\xD0\xB0\xD1\x81\xD1\x8B";
    ASSERT_EQ(system(("timeout 10 wl-copy '" + theirs + "' 2>/dev/null").c_str()), 0);
    EXPECT_TRUE(pump_until([&] { return host->clipboard_text() == theirs; }, 10000)) << host->clipboard_text();
}

}  // namespace weston_peer

}  // namespace
