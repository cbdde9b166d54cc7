// The settings file: the window section and the alarm section.
#pragma once

void LoadWindowSettings();
void SaveWindowSettings();
void LoadAlarmSettings();
void SaveAlarmSettings();
