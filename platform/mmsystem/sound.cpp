// sndPlaySound: decode the whole file, then hand it to the host's sound output.
#include "platform/mmsystem/sound.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/host.h"
#include "platform/mmsystem/wav.h"
#include "platform/win16/mmsystem.h"

namespace platform::mmsystem {

namespace {

host::AudioOutput* audio_output() {
    host::Host* host = current_host();
    return host ? host->audio() : nullptr;
}

// Why a file that could not be read was not: missing, not a file, or refused.
std::string unreadable_reason(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return "it cannot be read";
}

// Says on stderr why a sound stays silent, once for as long as the reason stays the same.
void tell_unplayable(const char* path, const std::string& reason) {
    SaidSounds& said = said_sounds();
    const auto it = said.find(path);
    if (it != said.end() && it->second == reason) return;
    said[path] = reason;
    std::fprintf(stderr, "%s: cannot play the sound %s: %s\n", program_invocation_short_name, path, reason.c_str());
}

}  // namespace

int64_t service_sound() {
    host::AudioOutput* output = audio_output();
    return output ? output->service() : -1;
}

}  // namespace platform::mmsystem

BOOL sndPlaySound(LPCSTR lpszSoundName, UINT fuFlags) {
    using namespace platform::mmsystem;
    platform::host::AudioOutput* output = audio_output();
    if (!lpszSoundName || !*lpszSoundName) {
        if (output) output->stop();
        return TRUE;
    }
    if (!(fuFlags & SND_ASYNC) || (fuFlags & (SND_LOOP | SND_MEMORY))) return FALSE;
    if (!platform::current_host()) return FALSE;  // no program runs to hear it
    if ((fuFlags & SND_NOSTOP) && output && output->service() >= 0) return FALSE;
    WavDecodeResult decoded = load_wav_file(lpszSoundName);
    if (!decoded.ok()) {
        tell_unplayable(lpszSoundName, decoded.error == WavError::unreadable ? unreadable_reason(lpszSoundName)
                                                                             : wav_error_name(decoded.error));
        return FALSE;
    }
    if (!output || !output->play(decoded.clip)) {
        tell_unplayable(lpszSoundName, "no sound device could play it");
        return FALSE;
    }
    said_sounds().erase(lpszSoundName);  // a sound that plays again is told of anew when it fails
    return TRUE;
}
