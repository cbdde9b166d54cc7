/*
 * Plays event sounds through a replaceable function pointer.
 */
#include "events/sound.h"

PlaySoundFunction PlaySoundFile = sndPlaySound;

// The player's result is dropped, so callers cannot see a failure.
void PlayEventSound(const char* path) { PlaySoundFile(path, EVENT_SOUND_FLAGS); }
