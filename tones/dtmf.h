// Touch-tone detector: sine/cosine correlation at the seven key tones, one report per key press.
#pragma once

#include "tones/calcbuffer.h"

#include <array>
#include <cstdint>
#include <vector>

class TCCalcDTMF : public TCCalcBufferBase {
 public:
  // Tones in table order: four rows, then three columns (no 1633 Hz column).
  static constexpr int kRows = 4;
  static constexpr int kColumns = 3;
  static constexpr int kTones = kRows + kColumns;
  static constexpr std::array<int, kTones> kToneHz = {697, 770, 852, 941, 1209, 1336, 1477};
  static constexpr char kKeys[kRows][kColumns + 1] = {"123", "456", "789", "*0#"};

  // Section "CalcDTMF" as it stands in the ini file (strengths / 10). The
  // last three are off at their defaults: a tone then counts as strong by
  // the detection threshold alone and a key on its first block.
  struct Parms {
    UINT16 ThresHi = 20000;
    UINT16 ThresLo = 5000;
    // Per cent: a tone counts as strong only while every other tone of its
    // group (rows, columns) stays below this share of its amplitude; 0 is off.
    UINT16 Dominance = 0;
    // Per cent: the pair's strength must reach this share of the block's
    // whole level (sum of |sample| x 127); 0 is off.
    UINT16 Purity = 0;
    // A key is reported after this many blocks in a row that hold it.
    UINT16 MinBlocks = 1;
  };
  static Parms ReadParms(const char* iniFile);

  TCCalcDTMF() = default;
  ~TCCalcDTMF() override { Done(); }

  // Reads the settings from iniFile and builds the tables for blocks of at
  // most fragmentSize bytes. Accepts 8000 samples/s mono PCM of 8 or 16 bits
  // only (else kStatusFormatRefused); kStatusNoMemory when the tables do not fit.
  int Init(const char* iniFile, DWORD fragmentSize, const PCMWAVEFORMAT* format) override;
  int Init(const Parms& parms, DWORD fragmentSize, const PCMWAVEFORMAT* format);
  int Done() override;
  void Reset() override {
    s_.heldKey = 0;
    s_.pendingKey = 0;
    s_.pendingBlocks = 0;
  }
  // The key recognised in this block, once per key press; 0 when none; -1
  // when the block is longer than the fragment or the detector is not set up.
  int Calculate(const char* data, DWORD length) override;

  void CalculateDTMFData();
  // Correlates one block with the tables; 0 when the block is refused.
  int QFourierSample(const char* data, DWORD length);
  // The key of exactly one strong row and one strong column, else 0.
  char DetectTones() const;
  // Above the detection threshold and, with a dominance set, dominant in its group.
  bool IsStrong(int tone) const;
  // 1 when the key's row or column has faded below the release threshold.
  int DetectNotThisTone(char key) const;

  // |sine sum| + |cosine sum| of tone index 0..6 in the last block.
  LONG Strength(int tone) const;
  char GetHeldKey() const { return s_.heldKey; }

 private:
  struct State {
    char heldKey = 0;
    // Per tone: pairsPerTone (sine, cosine) pairs, one per second sample,
    // scaled by 127; each tone's table starts at tone x pairsPerTone.
    std::vector<INT16> table;
    DWORD pairsPerTone = 0;
    std::vector<signed char> points;          // the block's correlation points
    std::array<std::int64_t, 2 * kTones> results{};  // sine and cosine sum per tone
    std::int64_t level = 0;                   // sum of |point| x 127 over the block
    LONG releaseThreshold = 50000;            // strength
    LONG detectionThreshold = 200000;         // strength
    int dominance = 0;                        // per cent
    int purity = 0;                           // per cent
    int minBlocks = 1;
    char pendingKey = 0;                      // seen in the last blocks, not yet reported
    int pendingBlocks = 0;
  } s_;
};
