// A small program for the end-to-end test of sound on a real sound server: plays each WAV
// file named, one after the other, through the screen host's sound output, waiting for
// each to end (and a pause between them, so that a recording shows them apart).
//   horovane_play_wav FILE...
// Exits 1 when a file cannot be decoded or no device takes it.
#include <unistd.h>

#include <cstdio>

#include "platform/host/system_audio.h"
#include "platform/mmsystem/wav.h"

int main(int argc, char** argv) {
    auto audio = platform::host::create_system_audio();
    for (int i = 1; i < argc; ++i) {
        const platform::mmsystem::WavDecodeResult decoded = platform::mmsystem::load_wav_file(argv[i]);
        if (!decoded.ok()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], platform::mmsystem::wav_error_name(decoded.error));
            return 1;
        }
        if (!audio->play(decoded.clip)) {
            std::fprintf(stderr, "%s: no device played it\n", argv[i]);
            return 1;
        }
        for (int64_t wait_us = 0; (wait_us = audio->service()) >= 0;) usleep(static_cast<useconds_t>(wait_us));
        usleep(400'000);
    }
    return 0;
}
