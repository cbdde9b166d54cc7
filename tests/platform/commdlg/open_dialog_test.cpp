// GetOpenFileName on the headless host, driven with keys, typed text and clicks over a
// small folder tree: what it lists, patterns in any case, folders typed and double-clicked,
// the default extension, the create prompt, cancel, names the caller cannot keep, deep
// folders and folders of more files than a list counts, the hook and its
// brush, unreadable folders and names that are not UTF-8, and its look.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/user/dialog.h"
#include "tests/platform/user/dialog_test_support.h"
#include "tests/support/golden.h"

namespace {

namespace fs = std::filesystem;
using namespace dialog_test;
using platform::host::EventKind;
using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

// Label and pattern alternate, each ended by a zero byte, and the literal's own terminator
// supplies the extra zero that ends the list. A copy made through a plain C string would stop
// after the first label.
constexpr char WAVE_FILTER[] = "Wave Files (*.WAV)\0*.WAV\0Text (*.txt)\0*.txt\0";

// The hook of the clock's browse: a brush for the dialog, its statics and buttons.
struct HookLog {
    std::vector<UINT> messages;
    // Taken from lParam of WM_INITDIALOG; the hook test compares it with the address of the record
    // it passed in.
    const OPENFILENAME* init_record = nullptr;
    // Made and deleted on the program's thread in Start, so it is valid only while that run's call
    // lasts.
    HBRUSH brush;
};
// Global because the hook is a plain function with no place for a context pointer. SetUp replaces
// it, so no messages carry over from one test to the next.
HookLog hook_log;

UINT TealHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    hook_log.messages.push_back(message);
    if (message == WM_INITDIALOG) hook_log.init_record = PointerFromLParam<const OPENFILENAME>(lParam);
    if (message == WM_CTLCOLOR) {
        // WM_CTLCOLOR packs two values into lParam: the kind of control in the high word and its
        // window in the low word.
        const WORD type = HIWORD(static_cast<DWORD>(lParam));
        if (type == CTLCOLOR_BTN || type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC) {
            // Without this, text would be drawn on a box of the DC's background colour instead of
            // straight on the brush.
            SetBkMode(HDC(wParam), TRANSPARENT);
            // The brush travels back as the hook's numeric result. Lists and edit fields are not
            // among the three kinds above, so they get 0 and keep their own colours.
            return hook_log.brush.value;
        }
    }
    return 0;
}

// The buffers, options and results of one call. The record points into this object and the
// program's thread writes the results to it, so it has to outlive the run started with it.
struct Browse {
    char file[260] = {};
    // The marker text shows whether a cancelled or failed call wrote to the buffer.
    char title[512] = "untouched";
    // The size told to the dialog, not the array's: a test lowers it to make a path too long, and
    // it must not exceed 260.
    DWORD max_file = 260;
    DWORD title_size = sizeof title;
    bool hook = false;
    bool read_only_box = false;
    // Neither TRUE nor FALSE, so a call that never returned cannot pass for either; the error
    // below starts with an odd value for the same reason.
    BOOL result = -1;
    DWORD error = 0xDEAD;
    OPENFILENAME ofn;
};

// Runs GetOpenFileName inside a PlatformRun while the test body injects input and inspects the
// windows. A test calls Start, acts through the helpers, then reads the Browse once the run has
// finished.
class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        record = Record{};
        hook_log = HookLog{};
        // The current folder belongs to the whole process, and both MakeTree and a successful
        // choice change it.
        saved_cwd_ = fs::current_path();
        MakeTree(environment_.directory() + "/sounds");
    }
    void TearDown() override {
        // The run ends before the folder is restored, so a dialog still open does not have its
        // current folder changed underneath it.
        run_.reset();
        fs::current_path(saved_cwd_);
    }

    //   root/  bell.wav  Chimes.WAV  Zap.Wav  notes.txt  .hidden.wav
    //          alpha/  Sounds/deep.wav  .secret/
    void MakeTree(const std::string& root) {
        root_ = root;
        // The look test uses a fixed path, where files left by an earlier run would otherwise turn
        // up in the lists.
        fs::remove_all(root_);
        fs::create_directories(root_ + "/alpha");
        fs::create_directories(root_ + "/Sounds");
        fs::create_directories(root_ + "/.secret");
        for (const char* name : {"bell.wav", "Chimes.WAV", "Zap.Wav", "notes.txt", ".hidden.wav", "Sounds/deep.wav"}) {
            std::ofstream(root_ + "/" + name) << "RIFF";
        }
        // Start names no initial folder, so the current one decides where the dialog opens.
        fs::current_path(root_);
    }

    // Returns with the dialog open and waiting for input; b must stay alive until the run has
    // finished or been reset.
    void Start(Browse& b) {
        b.ofn.lStructSize = 72;
        b.ofn.lpstrFilter = WAVE_FILTER;
        b.ofn.lpstrFile = b.file;
        b.ofn.nMaxFile = b.max_file;
        b.ofn.lpstrFileTitle = b.title;
        b.ofn.nMaxFileTitle = b.title_size;
        b.ofn.lpstrTitle = "Horovane - Timer WAV Sound";
        // The hook address is set below in every case, but the dialog is told to use it only
        // through OFN_ENABLEHOOK.
        b.ofn.Flags = OFN_CREATEPROMPT | (b.read_only_box ? 0 : OFN_HIDEREADONLY) | (b.hook ? OFN_ENABLEHOOK : 0);
        b.ofn.lpstrDefExt = "wav";
        b.ofn.lpfnHook = TealHook;
        // Assigning alone would build the new run while the old one still existed; the reset makes
        // sure two runs never overlap.
        run_.reset();
        run_ = std::make_unique<PlatformRun>([this, &b] {
            owner_ = CreateOwner();
            hook_log.brush = CreateSolidBrush(RGB(0, 128, 128));
            b.ofn.hwndOwner = owner_;
            // The owner and the brush already exist here, and after_ runs before the brush is
            // deleted. Object counts taken in the two callbacks therefore differ only by what the
            // dialog itself leaves.
            if (before_) before_();
            b.result = GetOpenFileName(&b.ofn);
            b.error = CommDlgExtendedError();
            if (after_) after_();
            DeleteObject(hook_log.brush);
            return 0;
        });
        // The dialog opened last, above its owner, so it is the front window. The handle is
        // fetched anew for each run.
        dialog_ = platform::top_level_windows().front();
    }

    HWND Item(int id) { return GetDlgItem(dialog_, id); }
    std::string Text(int id) {
        char text[512];
        GetDlgItemText(dialog_, id, text, sizeof text);
        return text;
    }
    std::vector<std::string> Items(int id) {
        std::vector<std::string> out;
        const int n = SendDlgItemMessage(dialog_, id, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[512];
            // The message takes the buffer as a token rather than a plain address, and the object
            // that makes the token has to live across the call.
            ScopedFarPointer buffer(text);
            SendDlgItemMessage(dialog_, id, LB_GETTEXT, static_cast<WPARAM>(i), buffer.token());
            out.push_back(text);
        }
        return out;
    }
    // Types into the focused control, as an input method commits text, then presses Enter.
    void Enter(const std::string& text) {
        platform::host::Event e;
        e.kind = EventKind::text;
        e.text = text;
        // Selects the whole field, start in the low word and end in the high one, so the typed
        // text replaces it: "bell" over "*.WAV" gives "bell", not "*.WAVbell".
        SendMessage(GetFocus(), EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        run_->host().inject(e);
        // The text has to reach the field before Enter makes the dialog read it.
        run_->settle();
        PressKey(*run_, VK_RETURN);
    }
    // A double-click on an item of one of the dialog's lists.
    void DoubleClick(int list, int index) {
        // The item must already be in view, since nothing here scrolls the list.
        RECT item;
        ScopedFarPointer rect(&item);
        // A fatal assertion returns only from the function it stands in: if the list refuses the
        // index, no click is sent, but the calling test goes on.
        ASSERT_EQ(SendDlgItemMessage(dialog_, list, LB_GETITEMRECT, static_cast<WPARAM>(index), rect.token()), 0);
        POINT p{item.left + 8, (item.top + item.bottom) / 2};
        ClientToScreen(Item(list), &p);
        RECT outer;
        GetWindowRect(dialog_, &outer);
        platform::host::Event e;
        e.window = HostWindowOf(*run_, dialog_);
        // Host events count from the window's outer corner. An item at screen x 140 in a dialog
        // whose left edge is at 100 is clicked at 40.
        e.x = p.x - outer.left;
        e.y = p.y - outer.top;
        // Two press and release pairs on one spot, with no settle between them, make the
        // double-click.
        for (int i = 0; i < 2; ++i) {
            e.kind = EventKind::button_down;
            run_->host().inject(e);
            e.kind = EventKind::button_up;
            run_->host().inject(e);
        }
        run_->settle();
    }
    // Compares exactly, case included, because the folder list can hold both "sounds", the open
    // folder, and "Sounds", its subfolder. Gives -1 when nothing matches.
    int IndexOf(int list, const std::string& text) {
        const std::vector<std::string> items = Items(list);
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == text) return static_cast<int>(i);
        }
        return -1;
    }
    // The message box while one is up, otherwise the dialog; tests tell the two apart by comparing
    // with dialog_.
    HWND FrontWindow() { return platform::top_level_windows().front(); }

    PrivateEnvironment environment_;
    fs::path saved_cwd_;
    std::string root_;
    std::unique_ptr<PlatformRun> run_;
    std::function<void()> before_, after_;  // run on the program's thread around the call
    HWND owner_;
    HWND dialog_;
};

TEST_F(OpenDialogTest, StartsInTheCurrentFolderListingWhatMatchesAndCancelChangesNothing) {
    Browse b;
    size_t objects_before = 0, objects_after = 0;
    before_ = [&] { objects_before = platform::gdi::live_object_count(); };
    after_ = [&] { objects_after = platform::gdi::live_object_count(); };
    Start(b);
    ASSERT_NE(dialog_, owner_);
    EXPECT_EQ(run_->host().window_info(HostWindowOf(*run_, dialog_)).title, "Horovane - Timer WAV Sound");
    EXPECT_EQ(GetParent(dialog_), owner_);
    EXPECT_FALSE(IsWindowEnabled(owner_)) << "modal over its owner";
    EXPECT_EQ(Items(lst1), (std::vector<std::string>{"bell.wav", "Chimes.WAV", "Zap.Wav"}))
        << "*.WAV in any case, sorted without regard to case, no hidden file";
    const std::vector<std::string> folders = Items(lst2);
    // The middle of the chain depends on where the private directory lies, so only its two ends
    // are compared. With fewer than three items, end() - 3 would point outside the vector.
    ASSERT_GE(folders.size(), 3u);
    EXPECT_EQ(folders.front(), "/");
    EXPECT_EQ(std::vector<std::string>(folders.end() - 3, folders.end()),
              (std::vector<std::string>{"sounds", "alpha", "Sounds"}))
        << "the chain down to the folder, then its subfolders, no hidden one";
    EXPECT_EQ(Text(edt1), "*.WAV") << "the name field starts with the pattern";
    EXPECT_EQ(GetFocus(), Item(edt1));
    EXPECT_EQ(Item(chx1), nullptr) << "no Read Only box";
    char type[64];
    GetWindowText(Item(cmb1), type, sizeof type);
    EXPECT_STREQ(type, "Wave Files (*.WAV)");

    PressKey(*run_, VK_ESCAPE);
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(b.result, FALSE);
    EXPECT_EQ(b.error, 0u) << "a cancel is no error";
    EXPECT_EQ(b.file[0], '\0');
    EXPECT_STREQ(b.title, "untouched");
    EXPECT_EQ(b.ofn.Flags, OFN_CREATEPROMPT | OFN_HIDEREADONLY);
    EXPECT_EQ(fs::current_path(), fs::path(root_));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(objects_after, objects_before) << "the dialog leaves no GDI object behind";
}

TEST_F(OpenDialogTest, PatternsFoldersAndNamesTypedIntoTheNameField) {
    struct Case {
        const char* situation;
        std::vector<std::string> typed;  // each followed by Enter
        std::string chosen;              // relative to the tree; empty: the dialog stays open
        std::vector<std::string> files;  // the file list afterwards, when it stays open
    };
    const std::vector<Case> cases = {
        {"a name without an extension gets the default one", {"bell"}, "bell.wav", {}},
        {"a mixed-case pattern filters in any case", {"*.TxT"}, "", {"notes.txt"}},
        {"a typed folder opens, then a name in it", {"Sounds", "deep"}, "Sounds/deep.wav", {}},
        {"a folder and a pattern together", {"Sounds/*.wav"}, "", {"deep.wav"}},
        {"a path up and back down", {"../sounds/Zap.Wav"}, "Zap.Wav", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // A chosen file moves the current folder: after Sounds/deep.wav the next dialog would
        // start in Sounds.
        fs::current_path(root_);
        Browse b;
        Start(b);
        // A folder or pattern leaves the dialog open, so the next entry is resolved in the folder
        // the one before it opened.
        for (const std::string& t : c.typed) Enter(t);
        if (c.chosen.empty()) {
            EXPECT_FALSE(run_->finished());
            EXPECT_EQ(Items(lst1), c.files);
            run_.reset();  // before b goes
            continue;
        }
        ASSERT_TRUE(run_->finished());
        const std::string path = root_ + "/" + c.chosen;
        EXPECT_EQ(b.result, TRUE);
        EXPECT_EQ(std::string(b.file), path);
        EXPECT_EQ(std::string(b.title), fs::path(path).filename().string());
        // Both offsets index into the full path. For "/t/sounds/bell.wav" the name starts at 10
        // and the extension, without its dot, at 15.
        EXPECT_EQ(std::string(b.file + b.ofn.nFileOffset), b.title);
        EXPECT_EQ(std::string(b.file + b.ofn.nFileExtension), fs::path(path).extension().string().substr(1));
        EXPECT_EQ(fs::current_path(), fs::path(path).parent_path()) << "the next dialog starts in the chosen file's folder";
    }
}

TEST_F(OpenDialogTest, DoubleClicksOpenFoldersAndChooseFiles) {
    Browse b;
    b.read_only_box = true;
    Start(b);
    ASSERT_TRUE(IsWindow(Item(chx1))) << "without OFN_HIDEREADONLY the Read Only box shows";
    // Checked before any browsing, so the check has to survive two changes of folder to come back
    // in Flags.
    PressKey(*run_, 'R', true);
    DoubleClick(lst2, IndexOf(lst2, "alpha"));
    // Only the tail is compared, as the path above the tree differs between runs. A text shorter
    // than the tail makes substr throw, which also fails the test.
    EXPECT_EQ(Text(stc1).substr(Text(stc1).size() - 6), "/alpha");
    EXPECT_TRUE(Items(lst1).empty());
    // This is the parent in the chain, so the double-click goes back up a level.
    DoubleClick(lst2, IndexOf(lst2, "sounds"));
    DoubleClick(lst1, IndexOf(lst1, "Chimes.WAV"));
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(std::string(b.file), root_ + "/Chimes.WAV");
    EXPECT_EQ(b.ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u) << "WAV is the default extension in another case";
    EXPECT_EQ(b.ofn.Flags & OFN_READONLY, OFN_READONLY) << "the Read Only box's check comes back";
}

TEST_F(OpenDialogTest, TheDrivesBoxOffersTheRootAndTheHomeFolder) {
    // Made before the dialog starts, so that the home folder the drives box offers can be opened.
    fs::create_directories(environment_.directory() + "/home");
    Browse b;
    Start(b);
    PressKey(*run_, 'V', true);
    EXPECT_EQ(GetFocus(), Item(cmb2));
    char drive[512];
    GetWindowText(Item(cmb2), drive, sizeof drive);
    EXPECT_STREQ(drive, "/") << "the folder is on the root, not under the home folder";
    // Home picks the first entry, which is already the current drive. Reopening it would have left
    // "/sounds" for "/".
    PressKey(*run_, VK_HOME);
    EXPECT_EQ(Text(stc1).substr(Text(stc1).size() - 7), "/sounds") << "the drive it is on already opens nothing";
    PressKey(*run_, VK_DOWN, true);
    PressKey(*run_, VK_ESCAPE);
    EXPECT_FALSE(run_->finished()) << "Esc closed the dropped list only";
    EXPECT_EQ(Text(stc1).substr(Text(stc1).size() - 7), "/sounds");
    // With the list closed, moving the selection is enough to open the entry; no Enter is needed.
    PressKey(*run_, VK_DOWN);
    EXPECT_EQ(Text(stc1).substr(Text(stc1).size() - 5), "/home") << "the home folder opens";
    PressKey(*run_, VK_ESCAPE);
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(b.result, FALSE);
    EXPECT_EQ(fs::current_path(), fs::path(root_)) << "browsing changes no folder";
}

TEST_F(OpenDialogTest, ANewFileIsReturnedOnlyWhenTheUserSaysYes) {
    Browse b;
    Start(b);
    // Typed without an extension, yet the prompt names newbell.wav: the default extension is added
    // before the file is looked for.
    Enter("newbell");
    HWND box = FrontWindow();
    ASSERT_NE(box, dialog_) << "the create prompt";
    char text[512];
    GetWindowText(GetDlgItem(box, platform::user::MESSAGE_BOX_TEXT_ID), text, sizeof text);
    EXPECT_NE(std::string(text).find("newbell.wav"), std::string::npos);
    PressKey(*run_, 'N');
    EXPECT_FALSE(IsWindow(box));
    EXPECT_FALSE(run_->finished()) << "No keeps the dialog open";
    Enter("newbell");
    box = FrontWindow();
    PressKey(*run_, 'Y');
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(b.result, TRUE);
    EXPECT_EQ(std::string(b.file), root_ + "/newbell.wav");
    EXPECT_FALSE(fs::exists(root_ + "/newbell.wav")) << "choosing a name creates no file";
}

// A name the caller cannot keep is refused with a message, the dialog staying open; only a
// title buffer too small for any name still fails the call, with the size the path needs.
TEST_F(OpenDialogTest, NamesTheCallerCannotKeepAreRefusedWithTheDialogOpen) {
    // POSIX allows a line break in a name, so the file is listed and the refusal comes only when
    // it is picked.
    std::ofstream(root_ + "/new\nline.wav") << "RIFF";
    struct Row {
        const char* situation;
        DWORD max_file;
        const char* pick;  // the file list's item double-clicked
        const char* said;  // a part of the message
    };
    // The second row leaves out the terminator: with a root of 20 characters the path has 29, so
    // it needs 30 bytes but is offered 29.
    const Row rows[] = {
        {"a path longer than the buffer", 8, "bell.wav", "too long"},
        {"a path one byte longer than the buffer", static_cast<DWORD>(root_.size() + std::strlen("/bell.wav")), "bell.wav", "too long"},
        {"a name holding a line break", 260, "new\nline.wav", "line break"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        Browse b;
        b.max_file = row.max_file;
        Start(b);
        DoubleClick(lst1, IndexOf(lst1, row.pick));
        const HWND box = FrontWindow();
        ASSERT_NE(box, dialog_) << "a message";
        char text[512];
        GetWindowText(GetDlgItem(box, platform::user::MESSAGE_BOX_TEXT_ID), text, sizeof text);
        EXPECT_NE(std::string(text).find(row.said), std::string::npos) << text;
        PressKey(*run_, VK_RETURN);
        EXPECT_FALSE(IsWindow(box));
        ASSERT_FALSE(run_->finished()) << "the dialog stays open";
        EXPECT_EQ(GetFocus(), Item(edt1));
        PressKey(*run_, VK_ESCAPE);
        ASSERT_TRUE(run_->finished());
        EXPECT_EQ(b.result, FALSE);
        EXPECT_EQ(b.error, 0u) << "cancelled, not failed";
        EXPECT_STREQ(b.file, "") << "nothing returned";
    }
    // The path fits the buffer exactly (its terminator included): it is returned.
    Browse fits;
    fits.max_file = static_cast<DWORD>(root_.size() + std::strlen("/bell.wav") + 1);
    Start(fits);
    DoubleClick(lst1, IndexOf(lst1, "bell.wav"));
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(std::string(fits.file), root_ + "/bell.wav");
}

TEST_F(OpenDialogTest, ATitleBufferTooSmallFailsWithBufferTooSmall) {
    Browse b;
    b.title_size = 4;
    Start(b);
    Enter("bell");
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(b.result, FALSE);
    EXPECT_EQ(b.error, FNERR_BUFFERTOOSMALL);
    // The size reported is that of the full path with its terminator, although it was the title
    // buffer that was too small.
    const size_t needed = root_.size() + std::strlen("/bell.wav") + 1;
    // The size is stored low byte first: 300 comes back as 44 and 1, and 44 + 256 is 300. The
    // casts keep a byte above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(b.file[0]) | (static_cast<unsigned char>(b.file[1]) << 8), needed)
        << "the first two bytes hold the size the path needs";
    EXPECT_STREQ(b.title, "untouched");
    EXPECT_EQ(fs::current_path(), fs::path(root_));
}

// A folder opened from the Directories list is an item of the list that opening it refills.
TEST_F(OpenDialogTest, FoldersOpenFromTheDirectoriesListFromDeepDown) {
    const std::string deep = root_ + "/alpha/two/three";
    fs::create_directories(deep);
    fs::current_path(deep);
    Browse b;
    Start(b);
    ASSERT_NE(Text(stc1).find("/alpha/two/three"), std::string::npos);
    // Item 0 is the root, which heads the chain from whatever depth the dialog starts.
    DoubleClick(lst2, 0);
    EXPECT_EQ(Text(stc1), "/") << "a double-click on the root";
    // Enter types into whichever control has the focus, so the name field has to get it back after
    // the click in the list.
    PressKey(*run_, 'N', true);
    Enter(deep);
    ASSERT_NE(Text(stc1).find("/alpha/two/three"), std::string::npos);
    PressKey(*run_, 'D', true);
    PressKey(*run_, VK_HOME);
    PressKey(*run_, VK_RETURN);
    EXPECT_EQ(Text(stc1), "/") << "Home and Enter in the list";
    EXPECT_FALSE(run_->finished());
    PressKey(*run_, VK_ESCAPE);
    EXPECT_TRUE(run_->finished());
}

// More files than a list counts: the first are listed, a message says so, End reaches the last.
TEST_F(OpenDialogTest, AFolderOfMoreFilesThanAListCountsIsListedAsFarAsItCounts) {
    constexpr int FILES = 33000;
    const std::string many = root_ + "/many";
    fs::create_directories(many);
    char name[32];
    for (int i = 0; i < FILES; ++i) {
        // The zero padding makes sorted order equal numeric order; without it tone10000 would come
        // before tone2 and the last listed name would not be predictable.
        std::snprintf(name, sizeof name, "/tone%05d.wav", i);
        std::ofstream(many + name);
    }
    Browse b;
    Start(b);
    Enter(many);
    const HWND box = FrontWindow();
    ASSERT_NE(box, dialog_) << "a message that not every file is listed";
    PressKey(*run_, VK_RETURN);
    EXPECT_FALSE(IsWindow(box));
    // 0x7FFF, or 32767, is the largest signed 16-bit count. Numbering starts at 0, so the last
    // file listed is 32766 and the remaining 233 are left out.
    ASSERT_EQ(SendDlgItemMessage(dialog_, lst1, LB_GETCOUNT, 0, 0), 0x7FFF);
    const std::vector<std::string> listed = Items(lst1);
    EXPECT_EQ(listed.front(), "tone00000.wav");
    EXPECT_EQ(listed.back(), "tone32766.wav");
    SetFocus(Item(lst1));
    PressKey(*run_, VK_END);
    // Moving the selection copies the name into the field, which is what the Enter below then
    // chooses.
    EXPECT_EQ(Text(edt1), "tone32766.wav");
    PressKey(*run_, VK_RETURN);
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(std::string(b.file), many + "/tone32766.wav");
}

TEST_F(OpenDialogTest, TheHookSeesInitDialogWithTheRecordAndItsBrushPaintsTheDialog) {
    Browse b;
    b.hook = true;
    Start(b);
    ASSERT_FALSE(hook_log.messages.empty());
    EXPECT_EQ(hook_log.init_record, &b.ofn) << "WM_INITDIALOG brings the caller's record";
    EXPECT_EQ(GetFocus(), Item(edt1)) << "the name field has the focus though the hook answered 0";
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = run_->host().read_pixels(HostWindowOf(*run_, dialog_), &width, &height);
    RECT outer, label, files;
    GetWindowRect(dialog_, &outer);
    GetWindowRect(Item(stc3), &label);
    GetWindowRect(Item(lst1), &files);
    // Turns a screen point into an index in the window's rows and drops the top byte. With the
    // window at (100, 100) and 300 pixels wide, (110, 130) is 30 * 300 + 10 = 9010.
    auto pixel = [&](int sx, int sy) { return pixels[static_cast<size_t>((sy - outer.top) * width + sx - outer.left)] & 0xFFFFFF; };
    EXPECT_EQ(pixel(label.left - 4, label.top), 0x008080u) << "the dialog's background is the hook's brush";
    EXPECT_EQ(pixel(label.right - 2, label.bottom - 1), 0x008080u) << "behind the static's text too";
    EXPECT_EQ(pixel(files.left + 4, files.bottom - 4), 0xFFFFFFu) << "the list keeps the window colour";
    PressKey(*run_, VK_ESCAPE);
    EXPECT_TRUE(run_->finished());
}

TEST_F(OpenDialogTest, AnUnreadableFolderIsRefusedAndAStrayByteNameIsListed) {
    fs::create_directories(root_ + "/locked");
    chmod((root_ + "/locked").c_str(), 0);
    // The byte 0xFF never occurs in valid UTF-8. The escape ends at the dot because a dot is no
    // hex digit; a letter from a to f there would be read as part of it.
    std::ofstream(root_ + "/odd\xFF.wav") << "RIFF";
    Browse b;
    Start(b);
    EXPECT_NE(IndexOf(lst1, "odd\xFF.wav"), -1) << "a name that is not UTF-8 is shown as it is";
    const bool can_read_anyway = geteuid() == 0;
    if (!can_read_anyway) {  // permissions do not hold for the super-user
        DoubleClick(lst2, IndexOf(lst2, "locked"));
        const HWND box = FrontWindow();
        ASSERT_NE(box, dialog_) << "the folder cannot be read";
        PressKey(*run_, VK_RETURN);
        EXPECT_FALSE(IsWindow(box));
        EXPECT_EQ(Text(stc1).substr(Text(stc1).size() - 7), "/sounds") << "the folder stays as it was";
    }
    DoubleClick(lst1, IndexOf(lst1, "odd\xFF.wav"));
    ASSERT_TRUE(run_->finished());
    EXPECT_EQ(std::string(b.file), root_ + "/odd\xFF.wav") << "and returned byte for byte";
    // Removing a tree means reading each folder in it, so the mode is given back once the dialog
    // is done.
    chmod((root_ + "/locked").c_str(), 0700);
}

TEST_F(OpenDialogTest, LookOfTheOpenDialog) {
    // A fixed folder, so that the path the dialog shows is the same on every run.
    MakeTree("/tmp/horovane-open-look");
    Browse b;
    Start(b);
    // Index 1 is Chimes.WAV in the sorted list, so the picture includes a selected row.
    SendDlgItemMessage(dialog_, lst1, LB_SETCURSEL, 1, 0);
    // The new selection has to be painted before the pixels are read.
    run_->settle();
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = run_->host().read_pixels(HostWindowOf(*run_, dialog_), &width, &height);
    // The canvas points at the vector's own storage, so pixels has to outlive it; the last value
    // is the row length in pixels.
    platform::gdi::Canvas canvas{pixels.data(), width, height, width};
    EXPECT_TRUE(testing_support::matches_golden(canvas, "open_dialog"));
    PressKey(*run_, VK_ESCAPE);
    // The dialog is gone and the process has left the folder before it is deleted. TearDown
    // repeats both steps, which by then change nothing.
    run_.reset();
    fs::current_path(saved_cwd_);
    fs::remove_all("/tmp/horovane-open-look");
}

}  // namespace
