// The one way the signals, the alarms and the countdown play their sounds: asynchronous,
// never a default sound. Tests put their own player in PlaySoundFile to hear what plays.
#pragma once

#include "platform/win16.h"

inline constexpr UINT EVENT_SOUND_FLAGS = SND_ASYNC | SND_NODEFAULT;  // 3

using PlaySoundFunction = BOOL (*)(LPCSTR path, UINT flags);
extern PlaySoundFunction PlaySoundFile;  // sndPlaySound unless a test replaced it

void PlayEventSound(const char* path);
