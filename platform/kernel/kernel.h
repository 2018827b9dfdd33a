// Kernel services: tasks, program start, modules and resources, time, atoms, debug output.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstdarg>
#include <span>
#include <string>
#include <string_view>

// --- Tasks and program start ---------------------------------------------

// Starts a program. A suite program (a module of the program folder, or one
// registered with RegisterProgram) becomes a task of the session and runs
// until its first wait before this returns; anything else starts a process,
// its command line split at blanks, never given to a shell. Answers the
// instance handle (above 31) or an error code below 32.
UINT WinExec(LPCSTR cmdLine, UINT cmdShow);
HTASK GetCurrentTask();
BOOL IsTask(HTASK task);
HINSTANCE GetTaskInstance(HTASK task);
// Gives the other tasks their turn; answers whether any ran.
BOOL Yield();
BOOL SetMessageQueue(int size);

// Entry point of a program module: the Win16 WinMain.
using ProgramEntry = int (*)(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int cmdShow);
// A program linked into this process (tests, launchers) under a name that
// WinExec finds ("Zetka" answers "Zetka.exe" and "C:\\x\\ZETKA.EXE").
void RegisterProgram(std::string_view name, ProgramEntry entry);
void UnregisterProgram(std::string_view name);

// --- Modules and resources -------------------------------------------------

// Library loaded by file name from the program folder (or an absolute path);
// its entry points are found without regard to letter case.
HINSTANCE LoadLibrary(LPCSTR fileName);
void FreeLibrary(HINSTANCE module);
using FARPROC = void (*)();
FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName);
HMODULE GetModuleHandle(LPCSTR moduleName);
int GetModuleFileName(HINSTANCE module, LPSTR buf, int size);
// The module's name as it was declared ("Digitra"), or "" for an unknown handle.
std::string ModuleName(HINSTANCE module);

// Resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)

int LoadString(HINSTANCE module, UINT id, LPSTR buf, int size);
HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC res);
const void* LockResource(HGLOBAL res);
BOOL UnlockResource(HGLOBAL res);
BOOL FreeResource(HGLOBAL res);
DWORD SizeofResource(HINSTANCE module, HRSRC res);

// --- Time ------------------------------------------------------------------

// Milliseconds since the session started, from the session's clock (real
// when a person runs the suite, virtual under the test desktop); wraps at 2^32.
DWORD GetTickCount();
DWORD GetCurrentTime();

// --- Atoms -------------------------------------------------------------------

ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomName(ATOM atom, LPSTR buf, int size);

// --- Debug output --------------------------------------------------------------

// One line per call on standard error (a trailing line end is not doubled).
void OutputDebugString(LPCSTR text);

// --- Text ----------------------------------------------------------------------

// Copies text into a buffer of size bytes, cut at a character boundary and
// terminated; answers the bytes copied (without the terminator).
std::size_t CopyText(char* dst, std::size_t size, std::string_view src);
// The first `count` characters of a UTF-8 text (all of it when it has fewer).
std::string FirstCharacters(std::string_view text, std::size_t count);
// Formats as printf does into a buffer of size bytes, cut at a character
// boundary and terminated; answers the bytes written (without the
// terminator). A null format or a format error writes the empty text.
std::size_t FormatText(char* dst, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
std::size_t FormatTextV(char* dst, std::size_t size, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));
// The formatted text as a string of at most maxBytes bytes, cut the same way.
std::string FormatString(std::size_t maxBytes, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string FormatStringV(std::size_t maxBytes, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));
// Unicode-aware compare without regard to case (UTF-8 in).
int lstrcmpi(LPCSTR a, LPCSTR b);
bool EqualNoCase(std::string_view a, std::string_view b);
// Upper-cased text; ß, which has no single capital, becomes "SS". Bytes that
// are no UTF-8 stay as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// --- Unicode -------------------------------------------------------------------

// Independent of the process's locale: the C.UTF-8 tables of the C library.

// The code point that starts at text[pos] and, in *length, the bytes it takes
// (at least 1 while pos is inside the text). A byte that starts no valid
// sequence (a stray continuation, a cut or overlong sequence, a surrogate,
// beyond U+10FFFF) answers U+FFFD for that one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t* length);
// True when the text is well-formed UTF-8 (no stray or cut sequence, overlong form or surrogate).
bool IsUtf8(std::string_view text);
// The code points of a text, each invalid byte as U+FFFD.
std::u32string CodePointsOf(std::string_view text);
// The UTF-8 bytes of a code point (U+FFFD for a surrogate or one past U+10FFFF).
std::string EncodeUtf8(char32_t c);
// Simple (one-to-one) case mappings of a code point.
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);
// Order of two texts without regard to case (each character upper-cased,
// then lower-cased, and compared as a code point): -1, 0 or 1. Invalid bytes
// compare by their value, after every character.
int CompareTextNoCase(std::string_view a, std::string_view b);
// Formats into buf as FormatText does, at most 1023 bytes as the original.
int wsprintf(LPSTR buf, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
