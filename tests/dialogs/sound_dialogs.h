// The clock's dialogs that edit sounds: what they play, typing into their fields and leaving
// them, and a small folder of WAV files for their browse.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "events/sound.h"
#include "tests/dialogs/clock_dialogs.h"

namespace sound_dialogs {

inline std::vector<std::string> heard;  // each path played, in order, with its flags

inline BOOL LogSound(LPCSTR path, UINT flags) {
    heard.push_back(std::string(path ? path : "") + "/" + std::to_string(flags));
    return TRUE;
}

class SoundDialogs : public clock_dialogs::ClockDialogs {
protected:
    void SetUp() override {
        heard.clear();
        PlaySoundFile = LogSound;
        saved_cwd_ = std::filesystem::current_path();
        ClockDialogs::SetUp();
    }
    void TearDown() override {
        ClockDialogs::TearDown();
        PlaySoundFile = sndPlaySound;
        std::filesystem::current_path(saved_cwd_);
    }

    std::string text(int id) {
        char buffer[400];
        GetDlgItemText(dialog(), id, buffer, sizeof buffer);
        return buffer;
    }
    // Focuses a field with a click, replaces its text with what the keyboard types, a few
    // dozen keys at a time as a typist's keys reach the program.
    void type_into(int id, const std::string& typed) {
        click(id);
        SendMessage(item(id), EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        SendMessage(item(id), WM_CLEAR, 0, 0);
        constexpr size_t KEYS_AT_A_TIME = 32;
        for (size_t from = 0, keys = 0; from < typed.size();) {
            size_t to = from;
            for (keys = 0; to < typed.size() && keys < KEYS_AT_A_TIME; ++keys) {
                do ++to;
                while (to < typed.size() && (static_cast<unsigned char>(typed[to]) & 0xC0) == 0x80);
            }
            run().host().type_text(typed.substr(from, to - from));
            run().settle();
            from = to;
        }
        if (typed.empty()) run().settle();
    }
    // Moves the focus on, so that the focused field hears EN_KILLFOCUS.
    void leave_field() { tap(VK_TAB); }
    bool checked(int id) { return IsDlgButtonChecked(dialog(), id) != 0; }
    std::string caption(HWND w) {
        char buffer[128];
        GetWindowText(w, buffer, sizeof buffer);
        return buffer;
    }

    // A folder with two WAV files, made the current one, as the Open dialog starts there.
    // A golden gives a fixed folder, so that the path shown is the same on every run.
    std::string sound_folder(const std::string& fixed = "") {
        const std::string folder = fixed.empty() ? environment_.directory() + "/sounds" : fixed;
        std::filesystem::create_directories(folder);
        for (const char* name : {"bell.wav", "gong.wav"}) std::ofstream(folder + "/" + name) << "RIFF";
        std::filesystem::current_path(folder);
        return folder;
    }
    // The Open dialog over the clock's dialog: its name field gets a name, then Enter.
    void choose_in_open_dialog(const std::string& name) {
        SendMessage(GetFocus(), EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        platform::host::Event e;
        e.kind = platform::host::EventKind::text;
        e.text = name;
        run().host().inject(e);
        run().settle();
        tap(VK_RETURN);
    }

    std::filesystem::path saved_cwd_;
};

}  // namespace sound_dialogs
