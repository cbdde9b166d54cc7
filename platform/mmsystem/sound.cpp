// sndPlaySound: decode the whole file, then hand it to the host's sound output.
#include "platform/mmsystem/sound.h"

#include "platform/host/host.h"
#include "platform/mmsystem/wav.h"
#include "platform/runtime.h"
#include "platform/win16/mmsystem.h"

namespace platform::mmsystem {

namespace {

host::AudioOutput* audio_output() {
    host::Host* host = current_host();
    return host ? host->audio() : nullptr;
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
    // A null or empty name is a request for silence and succeeds even with no output.
    if (!lpszSoundName || !*lpszSoundName) {
        if (output) output->stop();
        return TRUE;
    }
    if (!(fuFlags & SND_ASYNC) || (fuFlags & (SND_LOOP | SND_MEMORY))) return FALSE;
    if (!output) return FALSE;
    // A wait of 0 or more from service() means that a clip is still playing, since -1 stands for
    // none.
    if ((fuFlags & SND_NOSTOP) && output->service() >= 0) return FALSE;
    // Decoding is complete before play is called, so a file that fails to load never reaches the
    // output.
    WavDecodeResult decoded = load_wav_file(lpszSoundName);
    if (!decoded.ok()) return FALSE;
    return output->play(decoded.clip) ? TRUE : FALSE;
}
