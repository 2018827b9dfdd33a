// What the audio tests share: the driver settings, a message pump, and plug-ins that log every call they get.
#pragma once

#include "audio/wavefile.h"
#include "audio/wavein.h"
#include "audio/waveout.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/mm/wavedriver.h"
#include "platform/tests/wavebytes.h"
#include "trace/zorb.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace audiotest {

using namespace wavebytes;

// system.ini: the wave driver and its section's keys; the next open chooses again.
inline void UseDriver(const std::string& name, std::vector<std::pair<const char*, std::string>> keys = {}) {
  // The driver name also selects the section for its keys: UseDriver("file", {{"Input",
  // "line.wav"}}) writes wave=file under [drivers] and Input=line.wav under [wave.file].
  WritePrivateProfileString("drivers", "wave", name.c_str(), "system.ini");
  telva::ForgetWaveDriver();
  // Only the keys passed in are written; those an earlier call put into the same section stay
  // there.
  for (auto& [key, value] : keys)
    WritePrivateProfileString(("wave." + name).c_str(), key, value.c_str(), "system.ini");
}

// The device constructor reads this key, so the switch must be set before the device is made.
inline void DebugSwitch(bool on) { WritePrivateProfileString("Debug", "sonadepo", on ? "1" : "0", "tldebug.ini"); }

// Serves the task's messages until cond holds (the virtual clock moves while the task waits).
inline void PumpUntil(const std::function<bool()>& cond) {
  // The condition is tested only between messages, so something must keep messages coming, such as
  // a timer or the driver. WM_QUIT makes GetMessage answer 0 and ends the loop even if cond still
  // fails.
  MSG m;
  while (!cond() && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
}

inline void PumpFor(std::uint64_t ms) {
  std::uint64_t end = telva::NowMs() + ms;
  // This timer makes sure a message arrives around the end time; with an idle device GetMessage
  // would otherwise have nothing to wake it. The loop itself goes by the clock, so other messages
  // do not end it early.
  UINT timer = SetTimer(0, 0, static_cast<UINT>(ms), nullptr);
  PumpUntil([end] { return telva::NowMs() >= end; });
  KillTimer(0, timer);
}

// Every call any logged plug-in gets, in order.
using Log = std::vector<std::string>;

// Each override logs first and then runs the real writer, so the file on disk is genuine and a
// nested call is logged after the one that made it. The log is held by reference and must outlive
// the object.
class LoggedSave : public TC_WaveSave {
 public:
  explicit LoggedSave(Log& log) : log_(log) {}
  int IsOpen() override {
    log_.push_back("file.IsOpen");
    return TC_WaveSave::IsOpen();
  }
  int PreProcessFile(PCMWAVEFORMAT* f) override {
    log_.push_back("file.PreProcessFile");
    return TC_WaveSave::PreProcessFile(f);
  }
  int ProcessOneBuffer(WAVEHDR* h) override {
    log_.push_back("file.ProcessOneBuffer(" + std::to_string(h->dwBytesRecorded) + ")");
    return TC_WaveSave::ProcessOneBuffer(h);
  }
  int PostProcessFile() override {
    log_.push_back("file.PostProcessFile");
    return TC_WaveSave::PostProcessFile();
  }
  int CloseFile() override {
    log_.push_back("file.CloseFile");
    return TC_WaveSave::CloseFile();
  }

 private:
  Log& log_;
};

class LoggedLoad : public TC_WaveLoad {
 public:
  explicit LoggedLoad(Log& log) : log_(log) {}
  int IsOpen() override {
    log_.push_back("file.IsOpen");
    return TC_WaveLoad::IsOpen();
  }
  int PreProcessFile(PCMWAVEFORMAT* f) override {
    log_.push_back("file.PreProcessFile");
    return TC_WaveLoad::PreProcessFile(f);
  }
  int ProcessOneBuffer(WAVEHDR* h) override {
    // The reader runs before the logging here, because its answer is part of the line:
    // "file.ProcessOneBuffer(0)=1" says that header 0 took the last, partial data.
    int rc = TC_WaveLoad::ProcessOneBuffer(h);
    log_.push_back("file.ProcessOneBuffer(" + std::to_string(h->dwUser) + ")=" + std::to_string(rc));
    return rc;
  }
  int PostProcessFile() override {
    log_.push_back("file.PostProcessFile");
    return TC_WaveLoad::PostProcessFile();
  }
  int CloseFile() override {
    log_.push_back("file.CloseFile");
    return TC_WaveLoad::CloseFile();
  }

 private:
  Log& log_;
};

class LoggedFilter : public TC_RecordFilter {
 public:
  explicit LoggedFilter(Log& log, int refuse = 0) : log_(log), refuse_(refuse) {}
  int PriorStart(TC_WaveIn* device) override {
    log_.push_back("filter.PriorStart");
    // The base stores the device and calls Start, so one PriorStart leaves two lines:
    // "filter.PriorStart", then "filter.Start".
    return TC_RecordFilter::PriorStart(device);
  }
  int PriorCalculate(WAVEHDR* h) override {
    log_.push_back("filter.PriorCalculate");
    // The base passes the header on to Calculate, which adds its own line with the recorded byte
    // count.
    return TC_RecordFilter::PriorCalculate(h);
  }
  int SetRecordParms(const PCMWAVEFORMAT* f) override {
    // The format must not be null; InstallFilter makes this call only when the device has one.
    log_.push_back("filter.SetRecordParms(" + std::to_string(f->wf.nSamplesPerSec) + ")");
    return refuse_;
  }
  int Start() override {
    log_.push_back("filter.Start");
    return 0;
  }
  int Calculate(WAVEHDR* h) override {
    log_.push_back("filter.Calculate(" + std::to_string(h->dwBytesRecorded) + ")");
    return 0;
  }
  int Cleanup() override {
    log_.push_back("filter.Cleanup");
    return 0;
  }
  int GetFilterId() override { return 77; }

 private:
  Log& log_;
  int refuse_;
};

class LoggedSink : public TCDataSink {
 public:
  explicit LoggedSink(Log& log, int refuse = 0) : log_(log), refuse_(refuse) {}
  int SetFormat(UINT16 bits, DWORD rate, UINT16 ch, DWORD bytes) override {
    log_.push_back("sink.SetFormat(" + std::to_string(bits) + "," + std::to_string(rate) + "," +
                   std::to_string(ch) + "," + std::to_string(bytes) + ")");
    // The base stores the values even when refuse_ then turns the format down.
    TCDataSink::SetFormat(bits, rate, ch, bytes);
    return refuse_;
  }
  int SinkData(char* data, DWORD bytes) override {
    log_.push_back("sink.SinkData(" + std::to_string(bytes) + ")");
    // The bytes are copied out because the device's buffer is used again for later sound.
    received.append(data, bytes);
    return 0;
  }
  std::string received;

 private:
  Log& log_;
  int refuse_;
};

// WimData, WomData and the two error notices keep their empty bodies, so they leave no trace in
// the log.
class LoggedCallBack : public TC_AuralonCallBackObj {
 public:
  explicit LoggedCallBack(Log& log) : log_(log) {}
  void WimStarted() override { log_.push_back("cb.WimStarted"); }
  void WomStarted() override { log_.push_back("cb.WomStarted"); }
  void WimClosed(TC_WaveFileInfo* info) override {
    log_.push_back(std::string("cb.WimClosed(") + (info ? "info" : "null") + ")");
    ++closed;
  }
  void WomClosed(TC_WaveFileInfo* info) override {
    log_.push_back(std::string("cb.WomClosed(") + (info ? "info" : "null") + ")");
    ++closed;
  }
  // Counts the closes of both directions; tests pump until it rises above 0 to know that the
  // device has finished.
  int closed = 0;

 private:
  Log& log_;
};

// The owner of the devices: a window of the test's task.
class Owner : public TWindow {
 public:
  Owner() : TWindow(nullptr, "Owner") { Attr.Style = WS_POPUP; }
};

inline std::string Samples(const std::string& waveFile) {
  // Assumes the plain 44-byte wave header, with the data size at offset 40. Anything shorter gives
  // an empty text, and a size beyond the end is cut to what is there.
  if (waveFile.size() < 44) return "";
  return waveFile.substr(44, GetU32(waveFile, 40));
}

inline std::vector<std::string> TraceOf(const char* box) { return ZorbLinesOf(box); }

// What a command prints, without its last line end; the tests read wave files back with sox through it.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  // If the pipe cannot be opened the answer is empty, the same as for a command that prints
  // nothing.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // The exit status is dropped, so a failing command still yields whatever it printed.
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// True only when both tools are found: the && chain gives 0 only if each lookup succeeds, and its
// output is thrown away.
inline bool HaveSox() { return std::system("command -v sox > /dev/null 2>&1 && command -v soxi > /dev/null 2>&1") == 0; }

// The whole line has to match; a part of a line does not count.
inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

}  // namespace audiotest
