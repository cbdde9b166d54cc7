// MMSYSTEM: playing a wave file.
#pragma once

#include "platform/win16/types.h"

inline constexpr UINT SND_SYNC = 0x0000;       // return when the sound has ended
inline constexpr UINT SND_ASYNC = 0x0001;      // return at once, play in the background
inline constexpr UINT SND_NODEFAULT = 0x0002;  // silence, not a default sound, when unplayable
inline constexpr UINT SND_MEMORY = 0x0004;     // the name is a RIFF WAVE image in memory
inline constexpr UINT SND_LOOP = 0x0008;       // repeat until stopped (with SND_ASYNC)
inline constexpr UINT SND_NOSTOP = 0x0010;     // fail rather than cut off a sound that plays

// Plays the RIFF WAVE file at a plain file path (no WIN.INI [sounds] lookup), cutting off a
// sound still playing. This platform never plays a default sound: a path that is missing or
// cannot be played is silent, leaves a sound that plays alone, and gives FALSE; so does a
// machine without sound output.
//
// A null or empty path stops a sound still playing and gives TRUE, whatever the flags.
// Only asynchronous play is offered: SND_SYNC would hold the program's one thread, and with
// it every window, for the length of the sound, so it gives FALSE, as do SND_LOOP and
// SND_MEMORY (an image in memory carries no length we could trust, so reading it could run
// past its end). With SND_NOSTOP the call gives FALSE while a sound plays.
BOOL sndPlaySound(LPCSTR lpszSoundName, UINT fuFlags);
