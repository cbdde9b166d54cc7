// The screen host's clipboard on a private Xvfb: another program reads what the host put
// there and the host reads what it put there, several forms in one request; and texts
// larger than one request: another real program (xclip) hands the host a large text and
// takes one from it, both in pieces; an owner that stops halfway cannot hold the host up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/x11_host.h"
#include "tests/platform/host/selection_owner.h"
#include "tests/platform/host/x11_host_fixture.h"
#include "tests/support/xvfb.h"

// Xlib's macros must come after GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace platform::host;
using testing_support::ScopedEnv;
using testing_support::X11HostTest;

bool have_xclip() { return system("command -v xclip >/dev/null 2>&1") == 0; }

// Lines of mixed text, each numbered, so that a lost, doubled or reordered piece shows.
std::string large_text(size_t bytes, const char* word) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += std::to_string(line) + " " + word + " Gr\xC3\xB6\xC3\x9F" "e \xE6\x99\x82 \xE2\x80\x93 0123456789\n";
    }
    return text;
}

class X11ClipboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = testing_support::Xvfb::start(640, 480, &skip_reason_); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << skip_reason_;
        char dir_template[] = "/tmp/horovane-clipboard-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        home_ = dir_template;
        env_.push_back(std::make_unique<ScopedEnv>("DISPLAY", server_->display().c_str()));
        env_.push_back(std::make_unique<ScopedEnv>("HOME", home_.c_str()));
        env_.push_back(std::make_unique<ScopedEnv>("LC_ALL", "C"));
        std::string error;
        host_ = create_x11_host(&error);
        ASSERT_NE(host_, nullptr) << error;
        x_ = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(x_, nullptr);
        clipboard_ = XInternAtom(x_, "CLIPBOARD", False);
    }

    void TearDown() override {
        host_.reset();
        if (x_ != nullptr) XCloseDisplay(x_);
        env_.clear();
        if (!home_.empty()) std::filesystem::remove_all(home_);
    }

    // Runs xclip with its standard input and output on files; returns its process.
    pid_t start_xclip(const std::vector<std::string>& args, const std::string& in, const std::string& out) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int input = open(in.c_str(), O_RDONLY);
            const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (input >= 0) dup2(input, 0);
            if (output >= 0) dup2(output, 1);
            std::vector<char*> argv{const_cast<char*>("xclip")};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execvp("xclip", argv.data());
            _exit(127);
        }
        return pid;
    }

    // Keeps the host's loop turning (it serves the clipboard from there) until the process
    // ends or the limit passes; true if it ended.
    bool serve_until_exit(pid_t pid, int64_t limit_us) {
        const int64_t deadline = host_->monotonic_us() + limit_us;
        while (host_->monotonic_us() < deadline) {
            Event event;
            host_->wait_event(&event, 10'000);
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }

    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    static inline std::unique_ptr<testing_support::Xvfb> server_;
    static inline std::string skip_reason_;
    std::string home_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<Host> host_;
    Display* x_ = nullptr;
    Atom clipboard_ = 0;
};

TEST_F(X11ClipboardTest, LargeTextsGoInPiecesBothWays) {
    if (!have_xclip()) GTEST_SKIP() << "xclip is not installed";
    // Larger than what xclip puts in one property, and than the host's own piece.
    const std::string in_text = large_text(3 * 1024 * 1024, "copied in");
    const std::string in_path = home_ + "/in";
    std::ofstream(in_path, std::ios::binary) << in_text;

    const pid_t owner = start_xclip({"-selection", "clipboard", "-quiet", "-i"}, in_path, "/dev/null");
    for (int i = 0; i < 200 && XGetSelectionOwner(x_, clipboard_) == None; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(XGetSelectionOwner(x_, clipboard_), static_cast<Window>(None)) << "xclip did not take the clipboard";
    const std::string pasted = host_->clipboard_text();
    EXPECT_EQ(pasted.size(), in_text.size());
    EXPECT_TRUE(pasted == in_text) << "the text read in pieces differs";

    // Ours, taken by xclip: the copy it prints is compared whole.
    const std::string out_text = large_text(1024 * 1024 + 12345, "pasted out");
    host_->set_clipboard_text(out_text);
    EXPECT_TRUE(serve_until_exit(owner, 2'000'000)) << "xclip keeps the clipboard it lost";
    const std::string out_path = home_ + "/out";
    const pid_t reader = start_xclip({"-selection", "clipboard", "-o"}, "/dev/null", out_path);
    ASSERT_TRUE(serve_until_exit(reader, 10'000'000)) << "xclip did not finish reading";
    const std::string copied = read_file(out_path);
    EXPECT_EQ(copied.size(), out_text.size());
    EXPECT_TRUE(copied == out_text) << "the text served in pieces differs";
}

// An owner that starts a transfer in pieces and then sends nothing more.
TEST_F(X11ClipboardTest, AnOwnerThatStopsHalfwayCannotHoldTheHost) {
    testing_support::SelectionOwner owner(server_->display());
    ASSERT_TRUE(owner.open());
    Display* other = owner.display();
    const Atom incr = XInternAtom(other, "INCR", False);
    const Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
    Window requestor = None;
    Atom property = None;
    bool piece_sent = false;
    owner.serve([&] {
        XEvent event;
        if (requestor != None && !piece_sent && XCheckTypedWindowEvent(other, requestor, PropertyNotify, &event) &&
            event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
            // One piece for the deletion that asks for it, then silence.
            XChangeProperty(other, requestor, property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>("first piece"), 11);
            XSync(other, False);
            piece_sent = true;
            return;
        }
        XSelectionRequestEvent request;
        if (!owner.next_request(&request)) return;
        if (request.target != utf8) return;  // a second target would be a second wait
        requestor = request.requestor;
        property = request.property;
        XSelectInput(other, requestor, PropertyChangeMask);
        const long size = 1 << 20;
        XChangeProperty(other, requestor, property, incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        owner.notify(request);
    });
    const int64_t start = host_->monotonic_us();
    EXPECT_EQ(host_->clipboard_text(), "") << "half a text is no text";
    EXPECT_LT(host_->monotonic_us() - start, 3'000'000) << "the wait is bounded";
    owner.stop();
}

// Another program on the display: it reads what the host put on the clipboard, and the host
// reads what it put there, in time or not at all.
TEST_F(X11HostTest, ClipboardGoesBothWays) {
    const Atom clipboard = XInternAtom(x_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(x_, "UTF8_STRING", False);
    const Atom targets = XInternAtom(x_, "TARGETS", False);
    const Atom into = XInternAtom(x_, "TEST_INTO", False);
    const Window reader = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
    const std::string text = "Zeit \xE2\x80\x93 12:00 \xC3\xA4";

    EXPECT_EQ(host_->clipboard_text(), "") << "nobody owns it";
    host_->set_clipboard_text(text);
    EXPECT_EQ(XGetSelectionOwner(x_, clipboard) != None, true);
    EXPECT_EQ(host_->clipboard_text(), text);

    auto convert = [&](Atom target) {
        XConvertSelection(x_, clipboard, target, into, reader, CurrentTime);
        XSync(x_, False);
        std::string got = "(no answer)";
        XEvent event;
        const int64_t deadline = now_us() + 2'000'000;
        while (now_us() < deadline) {
            events_for(20'000);  // the host answers from its loop
            if (!XCheckTypedWindowEvent(x_, reader, SelectionNotify, &event)) continue;
            if (event.xselection.property == None) return std::string("(refused)");
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(x_, reader, into, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                               &data);
            got = type == XA_ATOM ? std::to_string(count) + " targets"
                                  : std::string(reinterpret_cast<char*>(data), count);
            if (data != nullptr) XFree(data);
            break;
        }
        return got;
    };
    EXPECT_EQ(convert(utf8), text);
    EXPECT_EQ(convert(XA_STRING), "Zeit ? 12:00 \xE4") << "Latin-1 where it can be";
    EXPECT_EQ(convert(targets), "6 targets");
    EXPECT_EQ(convert(XInternAtom(x_, "image/png", False)), "(refused)");

    // Another owner answers from its own thread, and one never answers.
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "an owner that answers" : "an owner that never answers");
        testing_support::SelectionOwner owner(server_->display());
        ASSERT_TRUE(owner.open());
        if (answers) {
            owner.serve([&owner] {
                XSelectionRequestEvent request;
                if (!owner.next_request(&request)) return;
                Display* other = owner.display();
                const char reply[] = "from elsewhere";
                XChangeProperty(other, request.requestor, request.property, XInternAtom(other, "UTF8_STRING", False),
                                8, PropModeReplace, reinterpret_cast<const unsigned char*>(reply),
                                sizeof reply - 1);
                owner.notify(request);
            });
        }
        const int64_t start = now_us();
        EXPECT_EQ(host_->clipboard_text(), answers ? "from elsewhere" : "");
        EXPECT_LT(now_us() - start, 1'500'000) << "the wait is bounded";
    }
    XDestroyWindow(x_, reader);
}

// A requestor that asks for several forms in one request (MULTIPLE) gets each it names that
// the host has, None for the others, and no conversion that would write over its own list.
TEST_F(X11HostTest, ClipboardAnswersSeveralFormsInOneRequest) {
    auto intern = [&](const char* name) { return XInternAtom(x_, name, False); };
    const Atom clipboard = intern("CLIPBOARD"), multiple = intern("MULTIPLE"), utf8 = intern("UTF8_STRING");
    const Atom list = intern("TEST_LIST"), first = intern("TEST_FIRST"), second = intern("TEST_SECOND"),
               third = intern("TEST_THIRD"), fourth = intern("TEST_FOURTH"), time = intern("TEST_TIME");
    const Window reader = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
    host_->set_clipboard_text("Zeit \xC3\xA4");

    // The property's type, its 32-bit items or its bytes; "(none)" when it is not there.
    auto read = [&](Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(x_, reader, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        std::string got = "(none)";
        if (type != None) {
            char* name = XGetAtomName(x_, type);
            got = std::string(name) + ":";
            XFree(name);
            for (unsigned long i = 0; i < count; ++i) {
                if (format == 8) got += static_cast<char>(data[i]);
                else got += " " + std::to_string(reinterpret_cast<long*>(data)[i]);
            }
        }
        if (data != nullptr) XFree(data);
        return got;
    };
    // The property the answer names, or None.
    auto ask = [&](Atom target, Atom property) -> Atom {
        XConvertSelection(x_, clipboard, target, property, reader, CurrentTime);
        XSync(x_, False);
        XEvent event;
        const int64_t deadline = now_us() + 2'000'000;
        while (now_us() < deadline) {
            events_for(20'000);
            if (XCheckTypedWindowEvent(x_, reader, SelectionNotify, &event)) return event.xselection.property;
        }
        ADD_FAILURE() << "no answer";
        return None;
    };

    // (target, property) pairs as asked, and as the host leaves them.
    const Atom png = intern("image/png");
    const std::vector<Atom> asked = {utf8, first, png, second, XA_STRING, third,
                                     multiple, fourth,  // no lists within lists
                                     utf8, None,        // nowhere to put it
                                     utf8, list};       // over the list itself
    const std::vector<Atom> answered = {utf8, first, png, None, XA_STRING, third, multiple, None, utf8, None, utf8, None};
    XChangeProperty(x_, reader, list, intern("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(asked.data()), static_cast<int>(asked.size()));
    EXPECT_EQ(ask(multiple, list), list);
    std::string expected = "ATOM_PAIR:";
    for (const Atom item : answered) expected += " " + std::to_string(item);
    EXPECT_EQ(read(list), expected);
    EXPECT_EQ(read(first), "UTF8_STRING:Zeit \xC3\xA4");
    EXPECT_EQ(read(second), "(none)");
    EXPECT_EQ(read(third), "STRING:Zeit \xE4");
    EXPECT_EQ(read(fourth), "(none)");
    EXPECT_EQ(ask(multiple, None), static_cast<Atom>(None)) << "a list must be named";

    EXPECT_EQ(ask(intern("TIMESTAMP"), time), time);
    EXPECT_EQ(read(time).rfind("INTEGER: ", 0), 0u) << read(time);
    XDestroyWindow(x_, reader);
}

}  // namespace
