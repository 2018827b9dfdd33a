// ISDN call-audio adapters on a call: the test backend's line, the file wave driver as the sound card, both directions in one recording that sox reads back.
#include "tones/sivtrix.h"

#include "audio/tests/audiotest.h"
#include "line/tests/linetest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace audiotest;
using sivtrix::TCDispatchFilter;
using sivtrix::TCIsdnBufferProvider;
using sivtrix::TCIsdnWaveSave;
using telva::TestDesktop;

namespace {

constexpr long kBlockMs = 32;   // one block of each direction
constexpr int kCallBlocks = 40;  // 1.28 s of call

// The line layer object of the call: what the line delivers goes to the provider.
class TCallLine : public TC_Kabloer {
 public:
  TCallLine() : TC_Kabloer("ISDN call", nullptr) {}
  void cbDataReceived(char* data, unsigned short length, unsigned long) override {
    if (provider) provider->AddBuffer(data, length);
  }
  TCIsdnBufferProvider* provider = nullptr;
};

std::vector<std::string> Split(const std::string& stream, std::size_t block) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at < stream.size(); at += block) blocks.push_back(stream.substr(at, block));
  return blocks;
}

std::string Join(const std::vector<std::string>& blocks, std::size_t count) {
  std::string all;
  for (std::size_t i = 0; i < count && i < blocks.size(); ++i) all += blocks[i];
  return all;
}

// The mix of two equally long streams, sample by sample, as the recording should hold it.
std::string Mixed(const std::string& a, const std::string& b, unsigned bits) {
  std::string out = a;
  if (bits == 8) {
    for (std::size_t i = 0; i < a.size(); ++i)
      out[i] = static_cast<char>((static_cast<unsigned char>(a[i]) + static_cast<unsigned char>(b[i])) / 2);
  } else {
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
      int x = static_cast<std::int16_t>(GetU16(a, i)), y = static_cast<std::int16_t>(GetU16(b, i));
      unsigned m = static_cast<unsigned>((x + y) / 2) & 0xFFFF;
      out[i] = static_cast<char>(m & 0xFF);
      out[i + 1] = static_cast<char>(m >> 8);
    }
  }
  return out;
}

// The file is a whole RIFF WAVE of 44 header bytes: its sizes agree with its length.
void ExpectWhole(const std::string& file, const PCMWAVEFORMAT& format, std::size_t samples) {
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(GetU32(file, 4), file.size() - 8);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(file.substr(20, 16), Fmt(format));
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(GetU32(file, 40), samples);
  EXPECT_EQ(file.size(), 44 + samples + (samples & 1));
}

class SivtrixCallTest : public linetest::LineTest {
 protected:
  struct Call {
    PCMWAVEFORMAT format;          // both devices, both directions
    std::string local;             // what the sound card's input hears
    std::vector<std::string> far;  // what the line delivers
    long bufferMs = kBlockMs;
    UINT deliverMs = kBlockMs;     // the line's pace
  };
  struct Result {
    int inStart = -1, outStart = -1;
    std::size_t recordedWaiting = 0, receivedWaiting = 0;
  };

  std::string Suite(const std::string& name) const { return desk.SuiteDir() + "/" + name; }

  // A call from the devices' start to their close, served in a task of its own.
  Result Run(const Call& c) {
    TestDesktop::WriteFile(Suite("local.wav"), Wave(c.format, c.local));
    UseDriver("file", {{"Input", "local.wav"}, {"Output", "played.wav"}});
    Result result;
    desk.RunInTask([&] {
      auto line = std::make_unique<TCallLine>();
      line->Create();
      ASSERT_EQ(line->RegisterMe(), 0);
      ASSERT_EQ(line->Open(), 0);
      Owner owner;
      owner.Create();
      const PCMWAVEFORMAT& f = c.format;
      auto in = std::make_unique<TC_WaveIn>(&owner, f.wBitsPerSample, f.wf.nSamplesPerSec, f.wf.nChannels,
                                            c.bufferMs, WAVE_FORMAT_PCM);
      auto out = std::make_unique<TC_WaveOut>(&owner, f.wBitsPerSample, f.wf.nSamplesPerSec, f.wf.nChannels,
                                              c.bufferMs, WAVE_FORMAT_PCM);
      in->Create();
      out->Create();
      TCIsdnWaveSave recorder;
      TCDispatchFilter filter(line.get());
      TCIsdnBufferProvider provider(f, &recorder);
      Log log;
      LoggedCallBack inDone(log), outDone(log);
      ASSERT_EQ(recorder.OpenFile("call.wav"), 0);
      in->InstallIOObject(&recorder);
      in->InstallFilter(&filter);
      in->InstallWaveCB(&inDone);
      out->InstallProvider(&provider);
      out->InstallWaveCB(&outDone);
      line->provider = &provider;

      result.outStart = out->Start(WAVE_MAPPER);
      result.inStart = in->Start(WAVE_MAPPER);
      if (result.inStart == 0 && result.outStart == 0) {
        PumpUntil([&] { return Contains(log, "cb.WimStarted") && Contains(log, "cb.WomStarted"); });
        backend->DeliverAudio(c.far, c.deliverMs);
        // The call lasts as long as the local speaker talks, and a little longer.
        const std::size_t buffers = (c.local.size() + in->GetBufferLength() - 1) / in->GetBufferLength();
        PumpUntil([&] { return backend->dataSent.size() >= buffers; });
        PumpFor(4 * kBlockMs);
        EXPECT_EQ(in->Stop(), 0);
        EXPECT_EQ(out->Stop(), 0);
        PumpUntil([&] { return inDone.closed > 0 && outDone.closed > 0; });
      } else {
        // A call that never started: its caller closes the recording itself.
        in->Stop();
        out->Stop();
        PumpFor(kBlockMs);
        recorder.CloseFile();
      }
      line->provider = nullptr;
      backend->StopAudio();
      result.recordedWaiting = recorder.RecordedWaiting();
      result.receivedWaiting = recorder.ReceivedWaiting();
      in.reset();
      out.reset();
      line->Close();
      line->UnRegisterMe();
    }, 60 * 1000);
    return result;
  }

  // The recording holds whole pairs of the two directions, the first `pairs` of them.
  std::size_t ExpectMixedPairs(const Call& c, std::size_t block) {
    std::string file = TestDesktop::ReadFile(Suite("call.wav"));
    if (file.size() < 44) {
      ADD_FAILURE() << "no recording";
      return 0;
    }
    const std::size_t samples = GetU32(file, 40);
    EXPECT_EQ(samples % block, 0u);
    const std::size_t pairs = samples / block;
    ExpectWhole(file, c.format, samples);
    std::vector<std::string> local = Split(c.local, block);
    EXPECT_EQ(Samples(file), Mixed(Join(local, pairs), Join(c.far, pairs), c.format.wBitsPerSample));
    return pairs;
  }

  void ExpectSoxReads(const PCMWAVEFORMAT& format, std::size_t frames, const std::string& samples) {
    std::string wav = Suite("call.wav"), raw = Suite("call.raw");
    ASSERT_EQ(std::system(("sox -V1 " + wav + " -t raw " + raw).c_str()), 0);
    EXPECT_EQ(TestDesktop::ReadFile(raw), samples);
    EXPECT_EQ(CommandOutput("soxi -t " + wav), "wav");
    EXPECT_EQ(CommandOutput("soxi -r " + wav), std::to_string(format.wf.nSamplesPerSec));
    EXPECT_EQ(CommandOutput("soxi -c " + wav), std::to_string(format.wf.nChannels));
    EXPECT_EQ(CommandOutput("soxi -b " + wav), std::to_string(format.wBitsPerSample));
    EXPECT_EQ(CommandOutput("soxi -s " + wav), std::to_string(frames));
  }
};

TEST_F(SivtrixCallTest, BothDirectionsReachTheSoundCardAndTheLineAndTheRecordingMixesThem) {
  struct Case {
    const char* what;
    PCMWAVEFORMAT format;
  };
  const Case cases[] = {
      {"8 bits", Pcm(8, 8000, 1)},
      {"16 bits", Pcm(16, 8000, 1)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    backend->Reset();
    const std::size_t block = static_cast<std::size_t>(kBlockMs) * k.format.wf.nAvgBytesPerSec / 1000;
    Call c{k.format, Ramp(block * kCallBlocks), Split(Ramp(block * kCallBlocks, 101), block)};
    Result r = Run(c);
    ASSERT_EQ(r.inStart, 0);
    ASSERT_EQ(r.outStart, 0);

    // The local speaker went to the line, buffer by buffer.
    EXPECT_EQ(backend->audioDelivered, c.far.size());
    EXPECT_EQ(backend->dataSent, Split(c.local, block));
    // The far side was played on the sound card, whole.
    std::string played = TestDesktop::ReadFile(Suite("played.wav"));
    EXPECT_EQ(Samples(played), Join(c.far, c.far.size()));
    // Every pair is in the recording; the last received block may still wait
    // for a recorded buffer that never came.
    const std::size_t pairs = ExpectMixedPairs(c, block);
    EXPECT_GE(pairs, static_cast<std::size_t>(kCallBlocks - 1));
    EXPECT_LE(pairs, static_cast<std::size_t>(kCallBlocks));
    EXPECT_EQ(r.recordedWaiting + pairs, static_cast<std::size_t>(kCallBlocks));

    if (!HaveSox()) {
      std::printf("sox or soxi is not installed: the recording is not read back by sox\n");
      continue;
    }
    const std::size_t frames = pairs * block / k.format.wf.nBlockAlign;
    ExpectSoxReads(k.format, frames, Samples(TestDesktop::ReadFile(Suite("call.wav"))));
  }
  if (!HaveSox()) GTEST_SKIP() << "sox or soxi is not installed";
}

TEST_F(SivtrixCallTest, ALineThatFallsSilentMidCallLeavesTheRecordingSoFarWhole) {
  const PCMWAVEFORMAT format = Pcm(8, 8000, 1);
  const std::size_t block = 256;
  const std::size_t delivered = 15;
  std::vector<std::string> far = Split(Ramp(block * kCallBlocks, 33), block);
  Call c{format, Ramp(block * kCallBlocks), {far.begin(), far.begin() + delivered}};
  Result r = Run(c);
  ASSERT_EQ(r.inStart, 0);

  EXPECT_EQ(backend->audioDelivered, delivered);
  // The local speaker still reached the line to the end of the call.
  EXPECT_EQ(backend->dataSent.size(), static_cast<std::size_t>(kCallBlocks));
  EXPECT_EQ(Samples(TestDesktop::ReadFile(Suite("played.wav"))), Join(far, delivered));
  // Pairs until the line fell silent; then the recorded side waits until
  // its queue is full and the rest is refused.
  const std::size_t pairs = ExpectMixedPairs(c, block);
  EXPECT_GE(pairs, delivered - 1);
  EXPECT_LE(pairs, delivered);
  EXPECT_EQ(r.recordedWaiting, TCIsdnWaveSave::kMaxWaiting + 1);
  EXPECT_EQ(r.receivedWaiting, 0u);
  if (!HaveSox()) GTEST_SKIP() << "sox or soxi is not installed: the recording is not read back by sox";
  ExpectSoxReads(format, pairs * block, Samples(TestDesktop::ReadFile(Suite("call.wav"))));
}

TEST_F(SivtrixCallTest, ALineFasterThanThePlaybackIsPlayedOnlyIntoHeadersBackFromTheDriver) {
  // 250 ms buffers: a ring of 8; the line delivers a buffer's worth every 32 ms.
  const PCMWAVEFORMAT format = Pcm(8, 8000, 1);
  const std::size_t block = 2000;
  std::vector<std::string> far;
  for (int k = 0; k < kCallBlocks; ++k) far.push_back(Ramp(block, static_cast<unsigned>(k * 11)));
  Call c{format, Ramp(block * 8), far, 250};
  Result r = Run(c);
  ASSERT_EQ(r.inStart, 0);
  ASSERT_EQ(r.outStart, 0);
  EXPECT_EQ(backend->audioDelivered, far.size());
  // What was played are whole blocks in the line's order (the stop may cut
  // the last one short): no header was written again while the driver still
  // played it.
  std::string played = Samples(TestDesktop::ReadFile(Suite("played.wav")));
  std::size_t next = 0, count = 0;
  for (std::size_t at = 0; at < played.size(); at += block, ++count) {
    const std::string chunk = played.substr(at, block);
    while (next < far.size() && far[next].compare(0, chunk.size(), chunk) != 0) ++next;
    ASSERT_LT(next, far.size()) << "played block " << count << " is none of the line's, or out of order";
    ++next;
  }
  EXPECT_GT(count, 8u);
  EXPECT_LT(count, far.size());
  for (const auto& box : desk.Boxes()) EXPECT_NE(box.caption, "Assert") << box.text;
}

TEST_F(SivtrixCallTest, ABlockLongerThanTheOutputsBuffersIsPlayedCutToThem) {
  const PCMWAVEFORMAT format = Pcm(8, 8000, 1);
  std::vector<std::string> far = Split(Ramp(512 * 10, 3), 512);
  Call c{format, Ramp(256 * 10), far};
  Result r = Run(c);
  ASSERT_EQ(r.outStart, 0);
  std::string cut;
  for (const std::string& b : far) cut += b.substr(0, 256);
  EXPECT_EQ(Samples(TestDesktop::ReadFile(Suite("played.wav"))), cut);
  // The recording mixes over the recorded buffer's length.
  std::string file = TestDesktop::ReadFile(Suite("call.wav"));
  ASSERT_GE(file.size(), 44u);
  const std::size_t pairs = GetU32(file, 40) / 256;
  EXPECT_GE(pairs, 9u);
  EXPECT_EQ(Samples(file), Mixed(c.local.substr(0, pairs * 256), cut.substr(0, pairs * 256), 8));
}

TEST_F(SivtrixCallTest, BuffersTooLongForTheAdaptersGoToTheLineButNotIntoARecording) {
  // 16 bits at 8000 Hz in 250 ms buffers: 4000 bytes, above the 2048 of a block.
  const PCMWAVEFORMAT format = Pcm(16, 8000, 1);
  Call c{format, Ramp(4000 * 4), Split(Ramp(4000 * 4), 2048), 250};
  Result r = Run(c);
  ASSERT_EQ(r.inStart, 0);
  EXPECT_EQ(backend->dataSent, Split(c.local, 4000));
  EXPECT_EQ(r.recordedWaiting, 0u);
  // No pair was written: the recording leaves no file.
  EXPECT_FALSE(TestDesktop::FileExists(Suite("call.wav")));
}

TEST_F(SivtrixCallTest, AFormatTheSoundCardRefusesStartsNoCallAndLeavesNoRecording) {
  Call c{Pcm(24, 8000, 1), std::string(), {"abc"}};
  Result r = Run(c);
  EXPECT_EQ(r.inStart, 2);
  EXPECT_EQ(r.outStart, 2);
  EXPECT_TRUE(backend->dataSent.empty());
  EXPECT_FALSE(TestDesktop::FileExists(Suite("call.wav")));
}

}  // namespace
