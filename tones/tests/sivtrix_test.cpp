// ISDN call-audio adapters, each on its own: pairing and mixing in the recorder, its refusals, the provider without a device, the dispatch filter on the test backend.
#include "tones/sivtrix.h"

#include "audio/tests/audiotest.h"
#include "line/tests/linetest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace audiotest;
using sivtrix::TCAudioBuffer;
using sivtrix::TCDispatchFilter;
using sivtrix::TCIsdnBufferProvider;
using sivtrix::TCIsdnWaveSave;
using sivtrix::TCXIsdnBufferProvider;
using telva::TestDesktop;

namespace {

// Drives the call recorder, the buffer provider and the dispatch filter directly and checks their
// answers, queue counts and output bytes. The recorder tests feed blocks through Recorded and
// Received inside Record, which makes the open, prepare, finish and close calls in order and
// returns the file's contents. A pair is mixed when a recorded buffer arrives, so the order of the
// two feeders decides what reaches the file. The provider test feeds the received side of the same
// recorder, while the filter tests compare the bytes handed in with those the test backend
// collected.
const PCMWAVEFORMAT k8 = Pcm(8, 8000, 1);
const PCMWAVEFORMAT k16 = Pcm(16, 8000, 1);

std::string Bytes(std::size_t n, char value) { return std::string(n, value); }

// The mask keeps the low 16 bits of the two's complement, so -3 is passed on as 0xFFFD and 32767
// as 0x7FFF.
std::string Samples16(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) U16(s, static_cast<unsigned>(v) & 0xFFFF);
  return s;
}

// One recorded buffer as the wave input hands it over.
int Recorded(TCIsdnWaveSave& r, std::string bytes) {
  // The header and the by-value string live only until this function returns, so the recorder must
  // not keep pointers into them for a buffer that has to wait.
  WAVEHDR h;
  h.lpData = bytes.data();
  h.dwBufferLength = h.dwBytesRecorded = static_cast<DWORD>(bytes.size());
  return r.ProcessOneBuffer(&h);
}

int Received(TCIsdnWaveSave& r, std::string bytes) {
  return r.ProcessAdditionalBuffer(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The caller keeps bytes within the 2048 of b.data, since the copy is bounded by the string's
// length and not by the array. No terminator is added; length alone marks the end.
TCAudioBuffer Block(const std::string& bytes) {
  TCAudioBuffer b;
  bytes.copy(b.data, bytes.size());
  b.length = static_cast<DWORD>(bytes.size());
  return b;
}

class RecorderTest : public ::testing::Test {
 protected:
  // Some tests compare all the lines of a trace box, so lines left in the sink by earlier work
  // have to go first. The desk member is already built when SetUp runs.
  void SetUp() override { ZorbClearSink(); }

  // A recording as the wave input drives it around the steps; the file's bytes ("" when it is gone).
  std::string Record(const PCMWAVEFORMAT& format, const std::function<void(TCIsdnWaveSave&)>& steps,
                     TCIsdnWaveSave* recorder = nullptr) {
    // This one is built even when a recorder is passed in, and it then only adds its own creation
    // and deletion lines to the trace.
    TCIsdnWaveSave own;
    TCIsdnWaveSave& r = recorder ? *recorder : own;
    EXPECT_EQ(r.OpenFile("rec.wav"), 0);
    // PreProcessFile takes a non-const pointer, so it gets a copy and the shared constants k8 and
    // k16 stay as they are.
    PCMWAVEFORMAT f = format;
    EXPECT_EQ(r.PreProcessFile(&f), 0);
    steps(r);
    EXPECT_EQ(r.PostProcessFile(), 0);
    EXPECT_EQ(r.CloseFile(), 0);
    // The file is read only after CloseFile, when the recording is finished. A recording that
    // wrote no buffer leaves no file, which reads as "".
    return TestDesktop::ReadFile(desk.SuiteDir() + "/rec.wav");
  }

  TestDesktop desk;
};

// Each round averages 20 + 2k with 10 + 2k: (20 + 10) / 2 = 15 for the first and (26 + 16) / 2 =
// 21 for the last. Both queues are empty after every round because the recorded buffer comes
// second and completes the pair at once.
TEST_F(RecorderTest, BlocksArrivingAlternatelyAreMixedOnePairAtATime) {
  std::string file = Record(k8, [](TCIsdnWaveSave& r) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(Received(r, Bytes(256, static_cast<char>(20 + 2 * k))), 0);
      EXPECT_EQ(Recorded(r, Bytes(256, static_cast<char>(10 + 2 * k))), 0);
      EXPECT_EQ(r.RecordedWaiting(), 0u);
      EXPECT_EQ(r.ReceivedWaiting(), 0u);
    }
  });
  EXPECT_EQ(file, Wave(k8, Bytes(256, 15) + Bytes(256, 17) + Bytes(256, 19) + Bytes(256, 21)));
}

TEST_F(RecorderTest, TheFirstRecordedBufferPairsWithTheFirstReceivedBlock) {
  std::string file = Record(k8, [](TCIsdnWaveSave& r) {
    EXPECT_EQ(Received(r, Bytes(4, 100)), 0);
    EXPECT_EQ(Received(r, Bytes(4, 50)), 0);
    EXPECT_EQ(Recorded(r, Bytes(4, 0)), 0);
    // The second received block waits for the second recorded buffer.
    EXPECT_EQ(r.ReceivedWaiting(), 1u);
    EXPECT_EQ(r.RecordedWaiting(), 0u);
    EXPECT_EQ(Recorded(r, Bytes(4, 10)), 0);
    EXPECT_EQ(r.ReceivedWaiting(), 0u);
  });
  // The pairs are (100 + 0) / 2 = 50 and (50 + 10) / 2 = 30. Pairing the first recorded buffer
  // with the newer block would give 25 instead of 50.
  EXPECT_EQ(Samples(file), Bytes(4, 50) + Bytes(4, 30));
}

TEST_F(RecorderTest, RecordedBuffersWithoutAPartnerWaitAndAreNotWritten) {
  std::string file = Record(k8, [](TCIsdnWaveSave& r) {
    EXPECT_EQ(Recorded(r, Bytes(8, 1)), 0);
    EXPECT_EQ(Recorded(r, Bytes(8, 2)), 0);
    EXPECT_EQ(Received(r, Bytes(8, 3)), 0);
    // Pairs are mixed when a recorded buffer arrives, never on a received block.
    EXPECT_EQ(r.RecordedWaiting(), 2u);
    EXPECT_EQ(Recorded(r, Bytes(8, 5)), 0);
    // Three recorded buffers have come in and one has left with the only received block, so two
    // still wait.
    EXPECT_EQ(r.RecordedWaiting(), 2u);
    EXPECT_EQ(r.ReceivedWaiting(), 0u);
  });
  // The value 2 is the average of the first recorded buffer, 1, and the received block, 3. The
  // buffers of 2 and 5 never found a partner, and finishing the file drops them.
  EXPECT_EQ(Samples(file), Bytes(8, 2));
}

// The sixth buffer of either direction is answered with 1 and leaves the five waiting ones in
// place. Each half uses a fresh recorder, so the limits are tested apart.
TEST_F(RecorderTest, EachDirectionHoldsAtMostFiveWaitingBuffers) {
  Record(k8, [](TCIsdnWaveSave& r) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Received(r, Bytes(16, 1)), 0) << i;
    EXPECT_EQ(Received(r, Bytes(16, 1)), 1);
    EXPECT_EQ(r.ReceivedWaiting(), 5u);
  });
  Record(k8, [](TCIsdnWaveSave& r) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Recorded(r, Bytes(16, 1)), 0) << i;
    EXPECT_EQ(Recorded(r, Bytes(16, 1)), 1);
    EXPECT_EQ(r.RecordedWaiting(), 5u);
  });
}

// The limit is 2048 bytes inclusive, the size of a block's data array. A longer buffer is refused
// with 2 on the recorded side and 3 on the received side, and neither queue grows.
TEST_F(RecorderTest, BlocksLongerThanTwoKilobytesAreRefusedWithTheirDirectionsCodes) {
  Record(k8, [](TCIsdnWaveSave& r) {
    EXPECT_EQ(Recorded(r, Bytes(2049, 1)), 2);
    EXPECT_EQ(Received(r, Bytes(2049, 1)), 3);
    EXPECT_EQ(r.RecordedWaiting(), 0u);
    EXPECT_EQ(r.ReceivedWaiting(), 0u);
    EXPECT_EQ(Recorded(r, Bytes(2048, 1)), 0);
    EXPECT_EQ(Received(r, Bytes(2048, 1)), 0);
  });
}

// The two directions answer a pause differently: a recorded buffer gets 0, a received block gets
// 1. The block that arrived before the pause stays queued, so one is still waiting. SaveBuffer
// also answers 0 although it writes nothing.
TEST_F(RecorderTest, APausedRecorderQueuesNothingAndWritesNothing) {
  std::string file = Record(k8, [](TCIsdnWaveSave& r) {
    EXPECT_EQ(Received(r, Bytes(8, 1)), 0);
    r.Pause(1);
    EXPECT_EQ(Recorded(r, Bytes(8, 1)), 0);
    EXPECT_EQ(Received(r, Bytes(8, 1)), 1);
    EXPECT_EQ(r.RecordedWaiting(), 0u);
    EXPECT_EQ(r.ReceivedWaiting(), 1u);
    TCAudioBuffer b = Block("abc");
    EXPECT_EQ(r.SaveBuffer(&b), 0);
  });
  // No buffer reached the file, so it is gone.
  EXPECT_EQ(file, "");
}

TEST_F(RecorderTest, MixingAveragesTheSamplesOfTheKeptWidth) {
  struct Case {
    const char* what;
    PCMWAVEFORMAT format;
    std::string a, b, mixed;
  };
  // Sums must be formed wider than the sample, since 30000 + 30000 does not fit 16 bits. Halves
  // are cut toward zero: (0x80 + 0x81) / 2 is 0x80 and -3 / 2 is -1. Past the end of b comes
  // silence, which is 0x80 at 8 bits but 0 at 16, so 0x10 becomes (16 + 128) / 2 = 72, or 0x48,
  // and 100 becomes 50. Strings holding a zero byte are built with a length, as a plain literal
  // would end there.
  const Case cases[] = {
      {"8 bits, 255 and 0", k8, "\xFF", std::string(1, '\0'), "\x7F"},
      {"8 bits, truncated", k8, "\x03\x80", std::string("\x00\x81", 2), "\x01\x80"},
      {"16 bits, 30000 and 30000", k16, Samples16({30000}), Samples16({30000}), Samples16({30000})},
      {"16 bits, full scale", k16, Samples16({32767, -32768}), Samples16({32767, -32768}), Samples16({32767, -32768})},
      {"16 bits, toward zero", k16, Samples16({-3, 3}), Samples16({0, 0}), Samples16({-1, 1})},
      {"8 bits, b shorter: silence past its end", k8, "\x10\x10\x10", "\x30", "\x20\x48\x48"},
      {"16 bits, b shorter", k16, Samples16({100, 100}), Samples16({300}), Samples16({200, 50})},
      {"8 bits, b longer: a's length", k8, "\x10", "\x30\x30", "\x20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCIsdnWaveSave r;
    ASSERT_EQ(r.OpenFile("mix.wav"), 0);
    PCMWAVEFORMAT f = c.format;
    // Mix works at the sample width given here, so this call has to come before it.
    r.PreProcessFile(&f);
    TCAudioBuffer a = Block(c.a), b = Block(c.b);
    // The mix is written into the first block, whose address is the answer and whose length stays;
    // the second block is only a source.
    ASSERT_EQ(r.Mix(&a, &b), &a);
    EXPECT_EQ(std::string(a.data, a.length), c.mixed);
    r.CloseFile();
  }
}

TEST_F(RecorderTest, AWidthThatCannotBeMixedWritesNothingAndSaysSo) {
  // PreProcessFile still answers 0 for these widths, as Record expects, and the refusal shows only
  // in the trace. The pair is taken from the queues all the same and Recorded answers 0, so the
  // call goes on without a file.
  for (unsigned bits : {4u, 24u, 32u}) {
    SCOPED_TRACE(bits);
    // Cleared on every turn so that the message found below belongs to this width and not to the
    // one before.
    ZorbClearSink();
    std::string file = Record(Pcm(bits, 8000, 1), [](TCIsdnWaveSave& r) {
      TCAudioBuffer a = Block("abcd"), b = Block("efgh");
      EXPECT_EQ(r.Mix(&a, &b), nullptr);
      EXPECT_EQ(Received(r, "1234"), 0);
      EXPECT_EQ(Recorded(r, "5678"), 0);
      EXPECT_EQ(r.ReceivedWaiting(), 0u);
    });
    EXPECT_EQ(file, "");
    EXPECT_TRUE(Contains(ZorbLinesOf("IsdnWaveSave"),
                         "PreProcessFile: " + std::to_string(bits) + " bits per sample are not mixed"));
  }
}

// A missing block is not an error for the callers that save or process: those answer 0, while Mix
// answers null.
TEST_F(RecorderTest, MixAndSaveBufferTakeNoMissingBlock) {
  TCIsdnWaveSave r;
  TCAudioBuffer a = Block("ab");
  EXPECT_EQ(r.Mix(&a, nullptr), nullptr);
  EXPECT_EQ(r.Mix(nullptr, &a), nullptr);
  EXPECT_EQ(r.SaveBuffer(nullptr), 0);
  EXPECT_EQ(r.ProcessOneBuffer(nullptr), 0);
}

TEST_F(RecorderTest, ANullReceivedBlockCountsAsAnEmptyOne) {
  std::string file = Record(k8, [](TCIsdnWaveSave& r) {
    // With a real pointer 3000 bytes would be refused with 3, but with null the length is ignored.
    // The empty block then mixes as silence: (0x10 + 0x80) / 2 = 0x48.
    EXPECT_EQ(r.ProcessAdditionalBuffer(nullptr, 3000), 0);
    EXPECT_EQ(Recorded(r, "\x10\x10"), 0);
  });
  EXPECT_EQ(Samples(file), "\x48\x48");
}

// A toggle of -1 means that the block has not been given a direction yet.
TEST_F(RecorderTest, ANewBlockAfterConstructionIsEmptyWithoutADirection) {
  TCAudioBuffer b;
  EXPECT_EQ(b.length, 0u);
  EXPECT_EQ(b.toggle, -1);
  EXPECT_EQ(sizeof b.data, 2048u);
}

TEST_F(RecorderTest, ARecordingThatEndedOutOfStepLeavesTheNextOnePairing) {
  TCIsdnWaveSave reused;
  // One received block too many: the directions end out of step.
  Record(k8, [](TCIsdnWaveSave& r) {
    EXPECT_EQ(Received(r, Bytes(4, 2)), 0);
    EXPECT_EQ(Received(r, Bytes(4, 2)), 0);
    EXPECT_EQ(Recorded(r, Bytes(4, 2)), 0);
  }, &reused);
  // The leftover block of 2s must not pair with the new recording: (40 + 20) / 2 is 30, whereas
  // the stale block would give (2 + 20) / 2 = 11 and leave one waiting.
  const auto next = [](TCIsdnWaveSave& r) {
    EXPECT_EQ(Received(r, Bytes(4, 40)), 0);
    EXPECT_EQ(Recorded(r, Bytes(4, 20)), 0);
    EXPECT_EQ(r.ReceivedWaiting(), 0u);
  };
  EXPECT_EQ(Samples(Record(k8, next, &reused)), Bytes(4, 30));
  EXPECT_EQ(Samples(Record(k8, next)), Bytes(4, 30));
}

TEST_F(RecorderTest, EveryRecorderHasItsOwnTraceBox) {
  {
    TCIsdnWaveSave first;
    { TCIsdnWaveSave second; }
    Record(k8, [](TCIsdnWaveSave& r) { Received(r, "x"); });
  }
  // Scopes fix the order: first is created, second comes and goes, then the recorder inside Record
  // comes and goes, and first is deleted last.
  EXPECT_EQ(ZorbLinesOf("IsdnWaveSave"),
            (std::vector<std::string>{"DeQs Created", "DeQs Created", "DeQs deleted", "DeQs Created",
                                      "DeQs deleted", "DeQs deleted"}));
}

TEST_F(RecorderTest, AFailedWriteEndsTheStoringAndIsAnswered) {
  TCIsdnWaveSave r;
  // Never opened: the first pair cannot be written.
  PCMWAVEFORMAT f = k8;
  r.PreProcessFile(&f);
  EXPECT_EQ(Received(r, "ab"), 0);
  // A failed write is passed back as 1 from the recorded buffer that completed the pair, unlike a
  // width that cannot be mixed, which is answered with 0.
  EXPECT_EQ(Recorded(r, "cd"), 1);
}

// --- The provider, without a wave output ------------------------------------------

TEST_F(RecorderTest, AProviderWithoutADeviceHandsEveryBlockToTheRecorder) {
  std::string file = Record(k8, [](TCIsdnWaveSave& r) {
    // The provider holds a pointer to the recorder, which outlives it here. Its block joins the
    // received queue and waits for a recorded buffer: (0x20 + 0x40) / 2 = 0x30.
    TCIsdnBufferProvider provider(k8, &r);
    char block[] = "\x20\x20";
    EXPECT_EQ(provider.AddBuffer(block, 2), 0);
    EXPECT_EQ(r.ReceivedWaiting(), 1u);
    EXPECT_EQ(Recorded(r, "\x40\x40"), 0);
  });
  EXPECT_EQ(Samples(file), "\x30\x30");
  // Not attached: the device's calls were never made.
  for (const auto& box : desk.Boxes()) EXPECT_NE(box.caption, "Assert");
}

// GetWaveFormat overwrites the 8-bit record with the provider's own format, whose rate is 8000
// samples of 2 bytes, so 16000. With neither a device nor a recorder, AddBuffer still answers 0,
// even for null data with a length.
TEST_F(RecorderTest, AProviderGivesItsFormatAndAnswersZero) {
  TCIsdnBufferProvider provider(k16, nullptr);
  PCMWAVEFORMAT f = k8;
  EXPECT_EQ(provider.GetWaveFormat(&f), 0);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.wf.nAvgBytesPerSec, 16000u);
  EXPECT_EQ(provider.Start(), 0);
  EXPECT_EQ(provider.Done(nullptr), 0);
  EXPECT_EQ(provider.Closed(), 0);
  char block[] = "abc";
  EXPECT_EQ(provider.AddBuffer(block, 3), 0);
  EXPECT_EQ(provider.AddBuffer(nullptr, 9), 0);
}

TEST(SivtrixExceptionTest, TheProvidersExceptionCarriesItsTextThroughCloneAndThrow) {
  TCXIsdnBufferProvider e("no line");
  // The clone is owned by the caller, hence the unique_ptr. It must carry the text by itself and
  // throw its own type, which can also be caught as xmsg.
  std::unique_ptr<TCXIsdnBufferProvider> clone(e.Clone());
  EXPECT_EQ(clone->why(), "no line");
  EXPECT_THROW(clone->Throw(), TCXIsdnBufferProvider);
  try {
    e.Throw();
  } catch (const xmsg& caught) {
    EXPECT_STREQ(caught.what(), "no line");
  }
}

// --- The dispatch filter, on the line -----------------------------------------------

class DispatchFilterTest : public linetest::LineTest {};

TEST_F(DispatchFilterTest, EveryRecordedBufferGoesToTheLineAndARefusalIsOne) {
  struct Case {
    const char* what;
    long long backendAnswer;
    int result;
  };
  const Case cases[] = {
      {"taken", 0, 0},
      {"refused", -16, 1},
      {"refused with 1", 1, 1},
  };
  auto& kui = Program("KUI");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every turn expects exactly one sent buffer, so the record of the previous turn has to go
    // first.
    backend->Reset();
    backend->answers["DV_PUTDATA"] = c.backendAnswer;
    // The zero in the middle shows that the length comes from the header and not from a
    // terminator. A refused buffer has still been handed to the backend.
    std::string bytes("\x80\x00\x7F", 3);
    WAVEHDR h;
    h.lpData = bytes.data();
    h.dwBufferLength = h.dwBytesRecorded = 3;
    int rc = 7;
    kui.Do([&] {
      TCDispatchFilter filter(kui.layer);
      rc = filter.Calculate(&h);
    });
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(backend->dataSent, std::vector<std::string>{bytes});
  }
}

TEST_F(DispatchFilterTest, TheLengthIsTheLowWordOfTheBytesRecorded) {
  auto& kui = Program("KUI");
  // 65539 is 0x10003, whose low word is 3, so only three of the bytes are sent.
  std::string bytes(65536 + 3, 'x');
  WAVEHDR h;
  h.lpData = bytes.data();
  h.dwBufferLength = h.dwBytesRecorded = static_cast<DWORD>(bytes.size());
  kui.Do([&] {
    TCDispatchFilter filter(kui.layer);
    filter.Calculate(&h);
  });
  EXPECT_EQ(backend->dataSent, std::vector<std::string>{"xxx"});
}

TEST_F(DispatchFilterTest, WithoutAHeaderOrWithoutALineNothingIsSent) {
  auto& kui = Program("KUI");
  WAVEHDR h;
  char byte = 1;
  h.lpData = &byte;
  h.dwBytesRecorded = 1;
  // Starting at 7, which is neither expected answer, shows that both calls really set their
  // result. A null header counts as nothing to do and gives 0; a real buffer without a line is a
  // refusal, 1.
  int none = 7, noLine = 7;
  kui.Do([&] {
    TCDispatchFilter filter(kui.layer);
    none = filter.Calculate(nullptr);
    TCDispatchFilter lineless(nullptr);
    noLine = lineless.Calculate(&h);
  });
  EXPECT_EQ(none, 0);
  EXPECT_EQ(noLine, 1);
  EXPECT_TRUE(backend->dataSent.empty());
}

// The answer is the same 1 as for a backend that refuses, so a caller cannot tell the two apart.
TEST_F(DispatchFilterTest, ABackendWithoutDataEntryPointRefusesEveryBuffer) {
  UseBackend("TestBackendPlain.DLL");
  auto& kui = Program("KUI");
  WAVEHDR h;
  char byte = 1;
  h.lpData = &byte;
  h.dwBytesRecorded = 1;
  int rc = 7;
  kui.Do([&] {
    TCDispatchFilter filter(kui.layer);
    rc = filter.Calculate(&h);
  });
  EXPECT_EQ(rc, 1);
}

// No line is needed for these calls. Even 24-bit stereo is accepted here, a width the recorder
// will not mix.
TEST_F(DispatchFilterTest, TheFilterTakesEveryFormatAndTellsItsKind) {
  TCDispatchFilter filter(nullptr);
  PCMWAVEFORMAT odd = Pcm(24, 96000, 2);
  EXPECT_EQ(filter.SetRecordParms(&odd), 0);
  EXPECT_EQ(filter.SetRecordParms(nullptr), 0);
  EXPECT_EQ(filter.Start(), 0);
  EXPECT_EQ(filter.Cleanup(), 0);
  EXPECT_EQ(filter.GetFilterId(), 4321);
}

}  // namespace
