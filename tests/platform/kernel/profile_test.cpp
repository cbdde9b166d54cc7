// The profile functions: reading, writing, file placement, failures and several writers.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "platform/win16.h"
#include "tests/settings/settings_fixture.h"

namespace {

using namespace std::string_literals;

// Bare name without a directory, so the profile functions place it in the settings directory;
// SettingsFile(INI) names the same file for the tests that look at the disk directly.
constexpr const char* INI = "TEST.INI";

class ProfileTest : public SettingsDirTest {
protected:
    // Gives the function a buffer one byte longer than the size it is told, filled with 0x7f, so a
    // write past the end shows up. With size 4 and the value "abcdef" the count is 3, buffer[3] is
    // the NUL and buffer[4] must still be 0x7f. The size must be at least 1, because a NUL is
    // expected even for an empty result.
    std::string Read(const char* section, const char* key, const char* fallback = "DEF", int size = 256) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1, '\x7f');
        const int count = GetPrivateProfileString(section, key, fallback, buffer.data(), size, INI);
        EXPECT_EQ(buffer[static_cast<size_t>(count)], '\0');
        EXPECT_EQ(buffer[static_cast<size_t>(size)], '\x7f') << "wrote past the buffer";
        return std::string(buffer.data(), static_cast<size_t>(count));
    }
    // Goes round the profile functions to the raw text, so the tests can compare line ends,
    // comments and order, which Read cannot show.
    std::string FileText() const { return ReadFile(SettingsFile(INI)); }
};

struct ReadCase {
    const char* situation;
    const char* file;  // nullptr: no file at all
    const char* section;
    const char* key;
    // Buffer size passed to the call, terminating NUL included: 4 leaves room for three
    // characters.
    int size;
    const char* expected;
};

// GoogleTest finds this overload by argument type and prints the situation for a failing case
// instead of the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.situation; }

// The fallback is "DEF" throughout, which tells a missing key from an empty value. In "first
// duplicate section wins" the key stands only under the second [S], so the result is DEF: a later
// section of the same name is not searched.
const ReadCase READ_CASES[] = {
    {"no file", nullptr, "S", "k", 64, "DEF"},
    {"no section", "[T]\nk=1\n", "S", "k", 64, "DEF"},
    {"no key", "[S]\nother=1\n", "S", "k", 64, "DEF"},
    {"plain", "[S]\nk=value\n", "S", "k", 64, "value"},
    {"names ignore case", "[sEcTiOn]\nKeY=v\n", "SECTION", "key", 64, "v"},
    {"blanks and tabs around", " \t[ S ]\t\n \tk \t= \t two words \t\n", "S", "k", 64, "two words"},
    {"CRLF lines", "[S]\r\na=1\r\nk=crlf\r\n", "S", "k", 64, "crlf"},
    {"no final newline", "[S]\nk=last", "S", "k", 64, "last"},
    {"lone CR at the end", "[S]\nk=last\r", "S", "k", 64, "last"},
    {"line without = ignored", "[S]\nk\nk=after\n", "S", "k", 64, "after"},
    {"empty value is not the default", "[S]\nk=\n", "S", "k", 64, ""},
    {"first duplicate key wins", "[S]\nk=first\nk=second\n", "S", "k", 64, "first"},
    {"first duplicate section wins", "[S]\na=1\n[T]\n[S]\nk=later\n", "S", "k", 64, "DEF"},
    {"duplicate section value", "[S]\nk=one\n[s]\nk=two\n", "S", "k", 64, "one"},
    {"comment is no key", "[S]\n;k=commented\n", "S", "k", 64, "DEF"},
    {"keys before any section", "k=orphan\n[S]\n", "S", "k", 64, "DEF"},
    {"equals sign inside value", "[S]\nk=a=b\n", "S", "k", 64, "a=b"},
    {"quotes removed", "[S]\nk=\" padded \"\n", "S", "k", 64, " padded "},
    {"unmatched quote kept", "[S]\nk=\"open\n", "S", "k", 64, "\"open"},
    {"header without bracket", "[S\nk=v\n", "S", "k", 64, "v"},
    {"cut to the buffer", "[S]\nk=abcdef\n", "S", "k", 4, "abc"},
    {"one-byte buffer", "[S]\nk=abcdef\n", "S", "k", 1, ""},
    {"default cut too", nullptr, "S", "k", 3, "DE"},
};

class ProfileReadTest : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, ReadsValue) {
    const ReadCase& c = GetParam();
    // A null text leaves the directory without the file, which is different from an empty file.
    if (c.file) WriteSettingsFile(INI, c.file);
    EXPECT_EQ(Read(c.section, c.key, "DEF", c.size), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadTest, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name and needs the names to be unique, so two situations
                             // must differ in more than punctuation. "CRLF lines" becomes
                             // "CRLF_lines".
                             std::string name = info.param.situation;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values other than EOF, and a plain char may be negative.
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST_F(ProfileTest, DefaultLosesTrailingBlanksAndNullDefaultIsEmpty) {
    char buffer[16];
    // Three characters are left once two blanks and a tab are taken off the end; the count leaves
    // out the NUL.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "abc  \t", buffer, sizeof buffer, INI), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GetPrivateProfileString("S", "k", nullptr, buffer, sizeof buffer, INI), 0);
    EXPECT_STREQ(buffer, "");
    // A null buffer yields 0 even though the size claims 16 bytes.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "x", nullptr, 16, INI), 0);
}

struct IntCase {
    const char* value;  // nullptr: key missing
    int fallback;
    // The low 16 bits of the number: -4 is expected as 65536 - 4 = 0xFFFC, and a fallback of -1
    // likewise as 0xFFFF.
    UINT expected;
};

TEST_F(ProfileTest, IntegersFollowTheNumberRule) {
    // The fallback counts only when the key is missing; a value without a leading number, even an
    // empty one, gives 0. A sign must touch its digits, so "- 3" is 0 too. Large numbers wrap:
    // 70000 - 65536 is 4464, and 4294967297 is 2^32 + 1, which leaves 1.
    const IntCase cases[] = {
        {"102abc", 5, 102}, {"-4", 5, 0xFFFC},     {"  +7", 5, 7},        {"\t-0", 5, 0},
        {"abc", 5, 0},      {"", 5, 0},            {"- 3", 5, 0},         {"70000", 5, 70000 & 0xFFFF},
        {"-32768", 5, 0x8000}, {"4294967297", 5, 1}, {nullptr, 5, 5},      {nullptr, -1, 0xFFFF},
    };
    for (const IntCase& c : cases) {
        WriteSettingsFile(INI, c.value ? std::string("[S]\nk=") + c.value + "\n" : "[S]\n");
        const UINT got = GetPrivateProfileInt("S", "k", c.fallback, INI);
        EXPECT_EQ(got, c.expected) << (c.value ? c.value : "(missing)");
    }
    WriteSettingsFile(INI, "[S]\nx=-4\n");
    // Callers that want a negative number back must narrow the result to 16 bits: 0xFFFC becomes
    // -4.
    EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("S", "x", 0, INI)), -4);
}

TEST_F(ProfileTest, BinaryContentReadsWithoutHarm) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk;
    for (int i = 0; i < 65536; ++i) junk += static_cast<char>(random() & 0xFF);
    // The s suffix keeps the NULs inside the literal; as a C string it would end after "k=v". The
    // line break before [S] ends the last line of junk, and [Z] keeps the second lot of junk out
    // of section S.
    const std::string text = junk + "\n[S]\nk=v\0w\nn=12\0\n[Z]\n"s + junk;
    WriteSettingsFile(INI, text);
    EXPECT_EQ(Read("S", "k"), "v");  // the caller sees text up to the NUL
    EXPECT_EQ(GetPrivateProfileInt("S", "n", 0, INI), 12);
    ASSERT_TRUE(WritePrivateProfileString("S", "added", "1", INI));
    std::string after = FileText();
    const size_t added = after.find("added=1");
    ASSERT_NE(added, std::string::npos);
    // The length runs up to and including the line feed: for "added=1" with CR LF the feed is at
    // added + 8, so 9 bytes go.
    after.erase(added, after.find('\n', added) + 1 - added);  // with its line end, LF or CR LF
    // Compared with == inside EXPECT_TRUE, so a failure does not print more than 128 KiB of binary
    // text twice.
    EXPECT_TRUE(after == text) << "every other byte is kept";
    EXPECT_EQ(Read("S", "added"), "1");
}

TEST_F(ProfileTest, LongLinesWithinTheLargestFile) {
    // 409600 bytes, used twice in the file: about 800 KB, which stays below the 1 MB limit that
    // the file rule cases probe.
    const std::string big(400 << 10, 'x');
    WriteSettingsFile(INI, "[S]\nbig=" + big + "\nafter=1\n" + big + "\n");
    // The 2 MiB buffer is larger than the whole file, so the value cannot be cut by it.
    EXPECT_EQ(Read("S", "big", "", 1 << 21), big);
    EXPECT_EQ(Read("S", "big", "", 20), std::string(19, 'x'));
    EXPECT_EQ(Read("S", "after"), "1");
    ASSERT_TRUE(WritePrivateProfileString("S", "after", "2", INI));
    EXPECT_EQ(Read("S", "big", "", 1 << 21), big);
    EXPECT_EQ(Read("S", "after"), "2");
}

TEST_F(ProfileTest, NewFileListsSectionsAndKeysInWriteOrder) {
    ASSERT_TRUE(WritePrivateProfileString("First", "b", "1", INI));
    ASSERT_TRUE(WritePrivateProfileString("First", "a", "2", INI));
    ASSERT_TRUE(WritePrivateProfileString("Second", "c", "3", INI));
    // Names match without regard to case, and the line keeps the spelling already in the file: the
    // result is "b=4", not "B=4".
    ASSERT_TRUE(WritePrivateProfileString("first", "B", "4", INI));  // replaced in place
    // The new key goes after "a=2" and before the blank line, so the blank line still separates
    // the two sections.
    ASSERT_TRUE(WritePrivateProfileString("First", "d", "5", INI));  // at the section's end
    EXPECT_EQ(FileText(), "[First]\nb=4\na=2\nd=5\n\n[Second]\nc=3\n");
}

TEST_F(ProfileTest, RewriteKeepsEveryOtherLine) {
    const std::string original =
        "; a comment\r\n\r\n[S]\r\n  k = old ; not a comment\r\n;k=x\r\nnoequals\r\n\r\n; before T\r\n[T]\r\nz=9";
    WriteSettingsFile(INI, original);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", INI));
    ASSERT_TRUE(WritePrivateProfileString("S", "added", "1", INI));
    ASSERT_TRUE(WritePrivateProfileString("T", "y", "8", INI));
    // The rewritten line loses its indentation and the text after the old value. "added" follows
    // the last key line rather than the last line of the section, so the comment before [T] stays
    // next to [T]. New lines take the file's CR LF; "z=9" gains one because a line now follows it,
    // while the new last line ends without one, as the old one did.
    EXPECT_EQ(FileText(),
              "; a comment\r\n\r\n[S]\r\nk=new\r\nadded=1\r\n;k=x\r\nnoequals\r\n\r\n; before T\r\n[T]\r\nz=9\r\ny=8");
}

// A last line without a line end (or ending in a lone CR) keeps its value when lines follow.
TEST_F(ProfileTest, LastLineWithoutLineEndKeepsItsValue) {
    for (const char* original : {"[S]\nx=1", "[S]\nx=1\r", "[S]\r\nx=1\r"}) {
        // "S" adds a line to the section that holds the unfinished line, "T" adds a whole section
        // after it; both put text directly behind that line.
        for (const char* section : {"S", "T"}) {
            WriteSettingsFile(INI, original);
            ASSERT_TRUE(WritePrivateProfileString(section, "y", "2", INI));
            EXPECT_EQ(Read("S", "x"), "1") << original << " + " << section;
            EXPECT_EQ(Read(section, "y"), "2") << original << " + " << section;
        }
    }
}

TEST_F(ProfileTest, LineBreaksCannotSplitALine) {
    // The value is cut at its first line break, so the rest cannot turn into a section or key of
    // its own. The next call shows the same for a key: "j\nk2" is stored as "j".
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "first\r\n[Evil]\nx=1", INI));
    ASSERT_TRUE(WritePrivateProfileString("S", "j\nk2", "v", INI));
    EXPECT_EQ(FileText(), "[S]\nk=first\nj=v\n");
    // These names are refused because they would not read back as the same name. A key "a=b" with
    // value "v" would make the line "a=b=v", which reads as key "a" with value "b=v".
    EXPECT_FALSE(WritePrivateProfileString("S", "a=b", "v", INI));
    EXPECT_FALSE(WritePrivateProfileString("S", ";c", "v", INI));
    EXPECT_FALSE(WritePrivateProfileString("S", "  ", "v", INI));
    EXPECT_FALSE(WritePrivateProfileString("S]x", "k", "v", INI));
    EXPECT_FALSE(WritePrivateProfileString("", "k", "v", INI));
    // A refused write must leave the file exactly as it was.
    EXPECT_EQ(FileText(), "[S]\nk=first\nj=v\n");
}

TEST_F(ProfileTest, ValuesReadBackAsWritten) {
    // Reading trims outer blanks and removes a pair of double quotes, so such values survive only
    // if the writer protects them. Written bare, " lead" would come back as "lead".
    const char* values[] = {" lead", "trail\t", "\"quoted\"", "'single'", "a \"mid\" b", "", "=x", ";y", "[z]"};
    for (const char* value : values) {
        ASSERT_TRUE(WritePrivateProfileString("S", "k", value, INI));
        EXPECT_EQ(Read("S", "k"), value);
    }
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
    WriteSettingsFile(INI, "[S]\na=1\nb=2\nb=3\n[T]\nc=1\n[S]\nd=4\n");
    // Deleting a key removes its duplicates as well, here both b=2 and b=3.
    ASSERT_TRUE(WritePrivateProfileString("S", "b", nullptr, INI));
    EXPECT_EQ(FileText(), "[S]\na=1\n[T]\nc=1\n[S]\nd=4\n");
    // Deleting a section removes both blocks named S, although reading looks only at the first
    // one; otherwise the second would come to light with d=4.
    ASSERT_TRUE(WritePrivateProfileString("s", nullptr, nullptr, INI));
    EXPECT_EQ(FileText(), "[T]\nc=1\n");
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, INI));  // no cache to flush
    // A key without a section has nowhere to go, so only the call with three nulls succeeds.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", INI));
}

TEST_F(ProfileTest, ListsKeysAndSections) {
    WriteSettingsFile(INI, "[S]\nalpha=1\nbeta=2\nALPHA=3\n[T]\n[s]\ngamma=1\n");
    char buffer[32];
    // A null key asks for the key names, one NUL after another. "alpha" and "beta" with their NULs
    // make 6 + 5 = 11; the extra NUL that closes the list is not counted. ALPHA is a duplicate and
    // gamma stands in the second [s], so neither is listed.
    EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", buffer, sizeof buffer, INI), 11);
    // The explicit length makes the comparison cover the NULs, where a plain C string comparison
    // would stop after "alpha".
    EXPECT_EQ(std::string(buffer, 12), std::string("alpha\0beta\0\0", 12));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, INI), 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("S\0T\0\0", 5));
    // The six bytes kept are "alpha" and its NUL; the last two bytes of the buffer are NULs that
    // close the list, and no part of "beta" fits.
    EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", buffer, 8, INI), 6);  // cut: size - 2
    EXPECT_EQ(std::string(buffer, 8), std::string("alpha\0\0\0", 8));
    EXPECT_EQ(GetPrivateProfileString("None", nullptr, "dflt", buffer, sizeof buffer, INI), 4);
    EXPECT_STREQ(buffer, "dflt");
}

TEST_F(ProfileTest, BareNamesLiveInThePrivateSettingsDirectory) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", INI));
    struct stat info{};
    ASSERT_EQ(stat(SettingsDir().c_str(), &info), 0);
    // The first write has to create the directory too, and only the owner may enter it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(SettingsFile(INI).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Without the variable the settings go under .config in the home directory, so this write
    // makes a second file and leaves the first alone.
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "home", INI));
    EXPECT_EQ(ReadFile(root_ / "home" / ".config" / "horovane" / INI), "[S]\nk=home\n");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // invalid: ignored
    // Reading "home" rather than "DEF" proves that the relative path fell back to the home
    // directory.
    EXPECT_EQ(Read("S", "k"), "home");
}

TEST_F(ProfileTest, NamesCannotEscapeTheSettingsDirectory) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", INI));
    for (const char* name : {"../ESCAPE.INI", "sub/X.INI", "..\\X.INI", "..", ".", ""}) {
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", name)) << name;
        char buffer[8];
        // The count is not checked; what matters is that a refused name still fills the buffer
        // with the default.
        GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, name);
        EXPECT_STREQ(buffer, "dflt") << name;
    }
    // This is where "../ESCAPE.INI" would land if it were simply joined to the settings directory.
    EXPECT_FALSE(std::filesystem::exists(root_ / "config" / "ESCAPE.INI"));
    const std::string absolute = (root_ / "ABS.INI").string();
    // An absolute path is used as it stands; the rule above applies to names that are relative.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "abs", absolute.c_str()));
    EXPECT_EQ(ReadFile(absolute), "[S]\nk=abs\n");
}

TEST_F(ProfileTest, FailedWriteReturnsFalseAndKeepsTheOldFile) {
    // Directories that are regular files: the failure is real even for root.
    WriteFile(root_ / "plain", "not a directory");
    const std::string through_file = (root_ / "plain" / "X.INI").string();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", through_file.c_str()));
    setenv("XDG_CONFIG_HOME", (root_ / "plain").c_str(), 1);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", INI));
    // Put back before the next step, which needs SettingsFile(INI) and the profile functions to
    // mean the same place again.
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);

    // A file that is a directory cannot be replaced.
    std::filesystem::create_directories(SettingsFile(INI) / "inside");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", INI));
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFile(INI) / "inside"));
    std::filesystem::remove_all(SettingsFile(INI));

    // A full disk, made real with a file size limit in a child process.
    const std::string original = "[S]\nk=old\n; keep me\n";
    WriteSettingsFile(INI, original);
    // The limit and the ignored signal stay in the child, so the test process can still write
    // files afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that
        // the profile functions can report.
        signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes are less than the original text of 20 and far less than the 200-character
        // values, so neither new file can be written whole.
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const BOOL direct = WritePrivateProfileString("S", "k", std::string(200, 'n').c_str(), INI);
        ProfileWriteGroup group(INI);
        // Inside a group the write only changes the pending copy; the failure has to come out of
        // Commit.
        WritePrivateProfileString("S", "k", std::string(200, 'g').c_str(), INI);
        const BOOL grouped = group.Commit();
        // _exit leaves without running destructors or the rest of the test run, which belong to
        // the parent.
        _exit(direct == FALSE && grouped == FALSE ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writes claimed success";
    EXPECT_EQ(FileText(), original);
}

// What is at a path, as far as the file rules care: its kind, owner and mode, where a link
// leads, and the text of the file it ends at (never opened unless it is a regular file).
struct DiskState {
    mode_t mode = 0;
    uid_t owner = 0;
    // Empty when the path is not a link.
    std::string link;
    // Stays 0 when the path leads to nothing or to something other than a regular file.
    mode_t end_mode = 0;
    std::string end_text;
    // Compares every member, so a refused write that changed mode, owner, link or text is noticed.
    bool operator==(const DiskState&) const = default;
};

DiskState Look(const std::filesystem::path& path) {
    DiskState state;
    struct stat info{};
    // A missing path gives the state with its zero and empty defaults.
    if (lstat(path.c_str(), &info) != 0) return state;
    state.mode = info.st_mode;
    state.owner = info.st_uid;
    if (S_ISLNK(info.st_mode)) state.link = std::filesystem::read_symlink(path).string();
    // stat follows links where lstat does not. The type is checked before opening because opening
    // a FIFO for reading would wait for a writer.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        state.end_mode = info.st_mode;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        state.end_text = text.str();
    }
    return state;
}

// Owner for files that must belong to somebody else. Giving a file away needs privilege, so those
// cases skip themselves when chown fails.
constexpr uid_t OTHER_USER = 65534;

struct FileRuleCase {
    const char* situation;
    // Prepares what stands at the ini path; called once the settings directory exists and before
    // the first look at it. A plain function pointer is enough because the lambdas capture
    // nothing.
    void (*make)(const std::filesystem::path& ini, const std::filesystem::path& root);
    const char* read;  // what a reader sees of [S] k
    bool written;      // whether a write reaches the file
};

void PrintTo(const FileRuleCase& c, std::ostream* out) { *out << c.situation; }

void Put(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    // The temporary stream closes at the end of this statement, so the text is on file before
    // chmod, which may take away write permission. chmod also sets the mode regardless of the
    // umask.
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

// One semicolon, 1022 dashes and the line feed: 1024 bytes that read as a comment.
const std::string PADDING_LINE = ";" + std::string(1022, '-') + "\n";  // 1 KiB

// Builds a file of exactly the given size whose first 10 bytes hold the key. For 1 << 20, 1023
// padding lines bring it to 1047562 bytes, and the last line fills the other 1014. At least one
// byte must be left for that last line feed, so 10 plus a multiple of 1024 is not a usable size.
std::string PaddedTo(size_t size) {
    std::string text = "[S]\nk=old\n";
    while (text.size() + PADDING_LINE.size() <= size) text += PADDING_LINE;
    text += std::string(size - text.size() - 1, ';') + "\n";
    return text;
}

// The size cases turn on one sum: "new value" is 6 bytes longer than "old". From 1048576 - 16 the
// file grows to 1048566 and fits; from exactly 1048576 it would pass the limit, so it can be read
// but not written; one byte more and it is not read either.
const FileRuleCase FILE_RULE_CASES[] = {
    {"own file", [](auto& ini, auto&) { Put(ini, "[S]\nk=old\n", 0600); }, "old", true},
    {"own file keeps mode 0640", [](auto& ini, auto&) { Put(ini, "[S]\nk=old\n", 0640); }, "old", true},
    {"read-only file", [](auto& ini, auto&) { Put(ini, "[S]\nk=old\n", 0444); }, "old", false},
    {"FIFO", [](auto& ini, auto&) { mkfifo(ini.c_str(), 0600); }, "DEF", false},
    {"directory", [](auto& ini, auto&) { std::filesystem::create_directory(ini); }, "DEF", false},
    {"link to a device", [](auto& ini, auto&) { std::filesystem::create_symlink("/dev/null", ini); }, "DEF", false},
    {"link to a FIFO",
     [](auto& ini, auto& root) {
         mkfifo((root / "fifo").c_str(), 0600);
         std::filesystem::create_symlink(root / "fifo", ini);
     },
     "DEF", false},
    {"link to own file",
     [](auto& ini, auto& root) {
         // The target lies outside the settings directory, so the listing at the end of the test
         // still finds just the link.
         Put(root / "ELSEWHERE.INI", "[S]\nk=linked\n", 0600);
         std::filesystem::create_symlink(root / "ELSEWHERE.INI", ini);
     },
     "linked", true},
    {"link to another user's file",
     [](auto& ini, auto& root) {
         Put(root / "THEIRS.INI", "[S]\nk=theirs\n", 0644);
         // GTEST_SKIP returns from this lambda only; the test itself has to ask IsSkipped
         // afterwards.
         if (chown((root / "THEIRS.INI").c_str(), OTHER_USER, OTHER_USER) != 0) GTEST_SKIP() << "needs root";
         std::filesystem::create_symlink(root / "THEIRS.INI", ini);
     },
     "theirs", false},
    {"another user's file",
     [](auto& ini, auto&) {
         // The mode lets everybody write, so it is the owner and not the permission bits that must
         // cause the refusal.
         Put(ini, "[S]\nk=theirs\n", 0666);
         if (chown(ini.c_str(), OTHER_USER, OTHER_USER) != 0) GTEST_SKIP() << "needs root";
     },
     "theirs", false},
    {"dangling link", [](auto& ini, auto& root) { std::filesystem::create_symlink(root / "nowhere", ini); }, "DEF",
     false},
    {"file just under 1 MB", [](auto& ini, auto&) { Put(ini, PaddedTo((1 << 20) - 16), 0600); }, "old", true},
    {"file that a write would take over 1 MB", [](auto& ini, auto&) { Put(ini, PaddedTo(1 << 20), 0600); },
     "old", false},
    {"file over 1 MB", [](auto& ini, auto&) { Put(ini, PaddedTo((1 << 20) + 1), 0600); }, "DEF", false},
};

class ProfileFileRuleTest : public ProfileTest, public ::testing::WithParamInterface<FileRuleCase> {};

TEST_P(ProfileFileRuleTest, WritesOnlyTheUsersOwnPlainFile) {
    const FileRuleCase& c = GetParam();
    // No write has made the directory yet, and the case needs it to put something there.
    std::filesystem::create_directories(SettingsDir());
    c.make(SettingsFile(INI), root_);
    if (IsSkipped()) return;
    const DiskState before = Look(SettingsFile(INI));

    testing::internal::CaptureStderr();
    EXPECT_EQ(Read("S", "k"), c.read);
    // Two writes: the first may replace the file, and the second shows that the result can be
    // written again. For a refused file they show that the reason is not repeated.
    const BOOL first = WritePrivateProfileString("S", "k", "new value", INI);
    const BOOL second = WritePrivateProfileString("S", "k", "newer", INI);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, c.written ? TRUE : FALSE);
    EXPECT_EQ(second, c.written ? TRUE : FALSE);

    const DiskState after = Look(SettingsFile(INI));
    if (c.written) {
        EXPECT_EQ(Read("S", "k"), "newer");
        // S_IFMT picks out the file type; comparing it catches a link that was replaced by a
        // regular file.
        EXPECT_EQ(after.mode & S_IFMT, before.mode & S_IFMT) << "a link stays a link";
        EXPECT_EQ(after.link, before.link);
        EXPECT_EQ(after.end_mode, before.end_mode) << "the file keeps its mode";
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(said, "");
    } else {
        EXPECT_TRUE(after == before) << "the file is left as it was";
        // One read and two refused writes together may print one line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line says why: " << said;
    }
    // Neither a lock file nor a temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SettingsDir())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{INI});
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileFileRuleTest, ::testing::ValuesIn(FILE_RULE_CASES),
                         [](const auto& info) {
                             std::string name = info.param.situation;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST_F(ProfileTest, NewFileIsPrivateAndAFailedWriteLeavesNoFile) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", INI));
    struct stat info{};
    ASSERT_EQ(stat(SettingsFile(INI).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Deleting from a file that does not exist changes nothing, so nothing is made.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, "OTHER.INI"));
    // Deleting a key succeeds when there is nothing to delete, and must not leave an empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile("OTHER.INI")));
}

TEST_F(ProfileTest, WriteGroupSeesItsOwnWritesAndCommitsOnce) {
    WriteSettingsFile(INI, "[S]\nk=old\n");
    {
        // The group commits when it goes out of scope, so the braces decide when the file changes.
        ProfileWriteGroup group(INI);
        ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", INI));
        ASSERT_TRUE(WritePrivateProfileString("S", "j", "2", INI));
        // Reads inside the group go to its pending copy; the file still says "old".
        EXPECT_EQ(Read("S", "k"), "new");
        EXPECT_EQ(FileText(), "[S]\nk=old\n") << "nothing reaches the file before the end";
        {
            // The inner group joins the outer one: its write waits with the others until the outer
            // scope ends.
            ProfileWriteGroup inner(INI);
            ASSERT_TRUE(WritePrivateProfileString("S", "i", "3", INI));
        }
        EXPECT_EQ(FileText(), "[S]\nk=old\n") << "a nested group does not commit";
    }
    EXPECT_EQ(FileText(), "[S]\nk=new\nj=2\ni=3\n");
}

TEST_F(ProfileTest, AFileLockedForGoodIsNotWaitedForForever) {
    WriteSettingsFile(INI, "[S]\nk=old\n");
    // The holder sends a byte through this pipe once it has the lock; without it the write below
    // could get in first and succeed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // flock works on a descriptor opened for reading, and the lock lasts as long as this
        // process keeps it open.
        const int fd = open(SettingsFile(INI).c_str(), O_RDONLY);
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char byte;
    // Blocks until the holder has the lock.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", INI));
    const std::string said = testing::internal::GetCapturedStderr();
    // Killing the holder closes its descriptor and so drops the lock; waiting for it makes sure
    // that has happened before the last write, which must succeed.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(FileText(), "[S]\nk=old\n");
    EXPECT_NE(said.find("locked"), std::string::npos) << said;
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "new", INI)) << "once it is let go";
}

TEST_F(ProfileTest, ReadGroupReadsTheFileOnce) {
    WriteSettingsFile(INI, "[S]\nk=old\n");
    {
        ProfileReadGroup group(INI);
        EXPECT_EQ(Read("S", "k"), "old");
        // Changes the file behind the group's back, to show that later reads do not go to the disk
        // again.
        WriteSettingsFile(INI, "[S]\nk=changed\nj=2\n");
        EXPECT_EQ(Read("S", "k"), "old") << "the group's reading serves every key";
        EXPECT_EQ(Read("S", "j"), "DEF");
        {
            // The write group starts from the file as it is now, not from the read group's older
            // copy: that is why j=2, which the read group does not see, is still there after the
            // commit.
            ProfileWriteGroup writes(INI);
            ASSERT_TRUE(WritePrivateProfileString("S", "k", "mine", INI));
            EXPECT_EQ(Read("S", "k"), "mine") << "a write group's copy wins";
        }
    }
    EXPECT_EQ(Read("S", "k"), "mine");
    EXPECT_EQ(Read("S", "j"), "2");
}

// Two processes each write their own keys, many rounds, at the same time.
TEST_F(ProfileTest, ConcurrentWritersKeepEveryKey) {
    // 20 keys in 15 rounds make 300 writes for each child, with no pause between them, so the two
    // are likely to overlap.
    constexpr int KEYS = 20;
    constexpr int ROUNDS = 15;
    // Ends in _exit on both paths and so does not return; a child that did would go on to fork
    // children of its own.
    auto writer = [](char prefix) {
        for (int round = 1; round <= ROUNDS; ++round) {
            for (int k = 0; k < KEYS; ++k) {
                const std::string key = std::string(1, prefix) + std::to_string(k);
                if (!WritePrivateProfileString("S", key.c_str(), std::to_string(round).c_str(), INI)) _exit(2);
            }
        }
        _exit(0);
    };
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) writer(i == 0 ? 'a' : 'b');
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (char prefix : {'a', 'b'}) {
        for (int k = 0; k < KEYS; ++k) {
            const std::string key = std::string(1, prefix) + std::to_string(k);
            // If one process saved a copy read before the other's write, that other key would be
            // missing or fall back to an earlier round; 15 everywhere means the last values
            // survived.
            EXPECT_EQ(Read("S", key.c_str()), std::to_string(ROUNDS)) << key;
        }
    }
}

// A user the system knows no home for, with HOME unset: a write fails and says why, once,
// instead of failing unseen.
TEST(ProfileWithoutHome, AWriteFailsAndSaysWhyOnce) {
    constexpr uid_t homeless = 54321;
    if (geteuid() != 0) GTEST_SKIP() << "only root can become a user with no home";
    // The case depends on the system having no entry, and so no home directory, for this user.
    if (getpwuid(homeless) != nullptr) GTEST_SKIP() << "user " << homeless << " exists here";
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's error output goes into the pipe, because the parent has to examine it after
        // the child is gone.
        dup2(said[1], 2);
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        // The group comes first: once the user is no longer root, the process may not change its
        // group.
        if (setgid(homeless) != 0 || setuid(homeless) != 0) _exit(3);
        const BOOL first = WritePrivateProfileString("S", "k", "v", INI);
        const BOOL second = WritePrivateProfileString("S", "k", "w", INI);
        _exit(first == FALSE && second == FALSE ? 0 : 1);
    }
    // The parent must close its own write end, or the read loop would never see the end of the
    // pipe.
    close(said[1]);
    std::string text;
    char buffer[256];
    // Reads until the child has closed its end, and does so before waitpid, so a full pipe cannot
    // block a child that the parent is waiting for.
    for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(said[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become the user; 1: a write succeeded";
    EXPECT_NE(text.find("TEST.INI: not saved: there is no home directory"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "once: " << text;
}

}  // namespace
