// Wave files as bytes for the multimedia tests: built field by field, independent of the code under test.
#pragma once

#include "platform/mm/mmsystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wavebytes {

inline void U16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void U32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline std::uint32_t GetU32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
  return v;
}
inline unsigned GetU16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s.at(at)) | (static_cast<unsigned char>(s.at(at + 1)) << 8);
}

inline PCMWAVEFORMAT Pcm(unsigned bits, std::uint32_t rate, unsigned channels) {
  PCMWAVEFORMAT f;
  f.wf.wFormatTag = WAVE_FORMAT_PCM;
  f.wf.nChannels = static_cast<WORD>(channels);
  f.wf.nSamplesPerSec = rate;
  f.wf.nBlockAlign = static_cast<WORD>(channels * (bits / 8));
  f.wf.nAvgBytesPerSec = rate * f.wf.nBlockAlign;
  f.wBitsPerSample = static_cast<WORD>(bits);
  return f;
}

inline std::string Fmt(const PCMWAVEFORMAT& f) {
  std::string s;
  U16(s, f.wf.wFormatTag);
  U16(s, f.wf.nChannels);
  U32(s, f.wf.nSamplesPerSec);
  U32(s, f.wf.nAvgBytesPerSec);
  U16(s, f.wf.nBlockAlign);
  U16(s, f.wBitsPerSample);
  return s;
}

inline std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  U32(s, static_cast<std::uint32_t>(body.size()));
  s += body;
  if (body.size() & 1) s += '\0';
  return s;
}

inline std::string Riff(const std::string& form, const std::string& chunks) {
  std::string body = form + chunks;
  std::string s("RIFF");
  U32(s, static_cast<std::uint32_t>(body.size()));
  return s + body;
}

// A plain wave file: "fmt " of 16 bytes, then the samples.
inline std::string Wave(const PCMWAVEFORMAT& f, const std::string& samples) {
  return Riff("WAVE", Chunk("fmt ", Fmt(f)) + Chunk("data", samples));
}

// n bytes counting up from start (wrapping), so that every byte tells its place.
inline std::string Ramp(std::size_t n, unsigned start = 0) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((start + i * 7 + i / 256) & 0xFF);
  return s;
}

}  // namespace wavebytes
