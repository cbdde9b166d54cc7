// The one header the clock includes: the Windows 3.1 interfaces as this platform provides them.
#pragma once

#include "platform/win16/types.h"
#include "platform/win16/user.h"
#include "platform/win16/gdi.h"
#include "platform/win16/kernel.h"
#include "platform/win16/profile.h"
#include "platform/win16/mmsystem.h"
#include "platform/win16/dialog.h"
#include "platform/win16/lists.h"
#include "platform/win16/commdlg.h"
#include "platform/win16/scrollbar.h"
#include "platform/win16/edit.h"
