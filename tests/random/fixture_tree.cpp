#include "tests/random/fixture_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/wav_bytes.h"

namespace random_run {

namespace fs = std::filesystem;

namespace {

void write_file(const std::string& path, const testing_support::Bytes& bytes = {}) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Empty files, made with plain system calls: the big folder wants tens of thousands.
void touch(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
}

}  // namespace

//   root/  chime.wav  Lower.Wav  notes.txt  loop -> .  dangling -> nowhere
//     one/two/three/  bell.wav  "name with spaces.wav"  up -> ../..
//       four/five/six/seven/  deep.wav
//     one/big/  33,000 WAV files
//     odd/  names with a newline, bytes that are not UTF-8, accents, hundreds of characters
//     locked/  (mode 000)  hidden.wav
//     long.../long.../long.../  a path past what the settings file keeps
FixtureTree MakeFixtureTree(const std::string& root) {
    FixtureTree tree;
    tree.root = root;
    tree.start = root + "/one/two/three";
    tree.sound = root + "/chime.wav";
    tree.locked = root + "/locked";
    const testing_support::Bytes wav = testing_support::pcm_wav(1, 8000, 8, 50);

    fs::create_directories(tree.start + "/four/five/six/seven");
    fs::create_directories(root + "/one/big");
    fs::create_directories(root + "/odd/sub folder");
    fs::create_directories(tree.locked);
    write_file(tree.sound, wav);
    write_file(root + "/Lower.Wav", wav);
    write_file(root + "/notes.txt");
    write_file(tree.start + "/bell.wav", wav);
    write_file(tree.start + "/name with spaces.wav", wav);
    write_file(tree.start + "/four/five/six/seven/deep.wav", wav);
    fs::create_symlink(".", root + "/loop");
    fs::create_symlink("nowhere", root + "/dangling.wav");
    fs::create_symlink("../..", tree.start + "/up");

    char name[32];
    for (int i = 0; i < BIG_FOLDER_FILES; ++i) {
        std::snprintf(name, sizeof name, "/S%05d.WAV", i);
        touch(root + "/one/big" + name);
    }

    const std::string odd = root + "/odd";
    for (const std::string n : {"new\nline.wav", "tab\there.wav", "bad \xff\xfe bytes.wav", "\xc3\x28.wav",
                                "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.wav", "\xf0\x9f\x94\x94.wav", "  leading blanks.wav",
                                "trailing blank.wav ", "dots...wav", "no extension", "*star?.wav"}) {
        write_file(odd + "/" + n, wav);
    }
    write_file(odd + "/" + std::string(240, 'L') + ".wav", wav);
    fs::create_directories(odd + "/folder\nwith newline");
    fs::create_directories(odd + "/\xff\xfe folder");
    write_file(odd + "/\xff\xfe folder/inside.wav", wav);
    write_file(tree.locked + "/hidden.wav", wav);
    std::string long_path = root;
    for (char c : {'a', 'b', 'c'}) long_path += "/" + std::string(100, c);
    fs::create_directories(long_path);
    write_file(long_path + "/far.wav", wav);
    chmod(tree.locked.c_str(), 0);
    return tree;
}

void UnlockFixtureTree(const std::string& root) { chmod((root + "/locked").c_str(), 0755); }

}  // namespace random_run
