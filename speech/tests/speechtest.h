// What the speech tests share: a client window that keeps what the recogniser tells it, the client's ini and the spoken fixtures.
#pragma once

#include "speech/asrresult.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace speechtest {

using Lines = std::vector<std::string>;

// Every registered message of the speech front-end the client got, in order:
// "ID_ASRERROR <text>", "ID_ASRHWND", "ID_ASRNOTIFY <text> <confidence or ->", "ID_RHXSETFOCUS".
inline Lines& Heard() {
  static Lines heard;
  return heard;
}

inline HWND& Recogniser() {
  static HWND recogniser = 0;
  return recogniser;
}

inline LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  LPCSTR name = RegisteredMessageName(msg);
  std::string n = name ? name : "";
  if (n == "ID_ASRERROR") {
    // The text lives only for the send.
    Heard().push_back(n + " " + (l ? reinterpret_cast<const char*>(l) : "(none)"));
    return 0;
  }
  if (n == "ID_ASRHWND") {
    Recogniser() = static_cast<HWND>(w);
    Heard().push_back(n);
    return 1;
  }
  if (n == "ID_ASRNOTIFY") {
    const auto* r = reinterpret_cast<const TSAsrResult*>(l);
    std::string line = n + " " + (r && r->text ? r->text : "(none)") + " " +
                       (r && r->confidence ? std::to_string(*r->confidence) : std::string("-"));
    Heard().push_back(line);
    return 0;
  }
  if (n == "ID_RHXSETFOCUS" || n == "ID_ASRLEVEL") {
    Heard().push_back(n);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

inline HWND MakeClientWindow() {
  WNDCLASS existing;
  if (!GetClassInfo(0, "SpeechTestClient", &existing)) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ClientProc;
    wc.lpszClassName = "SpeechTestClient";
    RegisterClass(&wc);
  }
  return CreateWindow("SpeechTestClient", "Speech client", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// The heard lines that begin with prefix.
inline Lines HeardOf(const std::string& prefix) {
  Lines out;
  for (const std::string& h : Heard())
    if (h.rfind(prefix, 0) == 0) out.push_back(h);
  return out;
}

// RHX.INI: section ASRUSA names the context "English", whose words are the keys of [English].
inline void WriteClientIni(const std::vector<std::string>& words, const char* context = "English",
                           const char* section = "ASRUSA") {
  WritePrivateProfileString(section, "Context", context, "RHX.INI");
  WritePrivateProfileString(context, nullptr, nullptr, "RHX.INI");
  for (const std::string& w : words) WritePrivateProfileString(context, w.c_str(), "", "RHX.INI");
}

// The samples of a fixture in speech/tests/data (its data chunk).
inline std::string Samples(const std::string& name) {
  std::string file = telva::TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/" + name);
  std::size_t at = 12;
  while (at + 8 <= file.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, file.data() + at + 4, 4);
    if (file.compare(at, 4, "data") == 0) return file.substr(at + 8, size);
    at += 8 + size + (size & 1);
  }
  return {};
}

inline void SetEightKilohertz(int bits = 8) {
  WritePrivateProfileString("WaveFormat", "SamplesPerSec", "8000", "Fantel.Ini");
  WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", bits == 8 ? "8000" : "16000", "Fantel.Ini");
  WritePrivateProfileString("WaveFormat", "BlockAlign", bits == 8 ? "1" : "2", "Fantel.Ini");
  WritePrivateProfileString("WaveFormat", "BitsPerSample", bits == 8 ? "8" : "16", "Fantel.Ini");
}

}  // namespace speechtest
