// Unique file names: the first free name of the sequence AAAAAAA to ZZZZZZZ, reserved on disk.
#pragma once

// The template must be at least 9 characters long and begin with seven
// letters X ("XXXXXXX!.WAV"). Its first seven characters become the first
// name of AAAAAAA, AAAAAAB, ... ZZZZZZZ (the ninth becomes '.') that no
// file of the current directory has, whatever its letter case; that name is
// then created as an empty file, so that no later call can choose it too.
// The caller writes the file (creating it anew is fine). Answers the
// template, or null for a bad template, when every name is taken or when the
// file cannot be created.
char* MakeUniqueFileName(char* nameTemplate);
