// The byte records the automation bridge hands on: the dial record to the controller, the show-record block, the call notification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Every field at its fixed place, little-endian; texts zero-ended inside their width.
inline constexpr std::size_t kDialRecordBytes = 379;
inline constexpr std::size_t kDialNumberOffset = 279;
inline constexpr std::size_t kDialNameOffset = 329;
inline constexpr std::size_t kDialTextBytes = 50;  // at most 49 bytes of text

inline constexpr std::size_t kShowRecordBytes = 518;
inline constexpr std::size_t kShowValue1Offset = 0;
inline constexpr std::size_t kShowValue2Offset = 4;
inline constexpr std::size_t kShowFileOffset = 8;
inline constexpr std::size_t kShowKeyOffset = 263;
inline constexpr std::size_t kShowTextBytes = 255;  // at most 254 bytes of text

inline constexpr std::size_t kCallNotifyBytes = 32;  // the key, at most 31 bytes

// What a reader answers: 0 the record was taken, else why it was refused.
enum TERecordError : int {
  RE_OK = 0,
  RE_CUT = 1,          // fewer bytes than the record has
  RE_OVERLONG = 2,     // more bytes than the record has
  RE_UNENDED = 3,      // a text fills its field without its zero
  RE_NOTTEXT = 4,      // a text is no UTF-8
};
const char* RecordErrorText(int error);

struct TSOrbelDialRecord {
  std::string number;  // what the organiser dials
  std::string name;    // left empty by the bridge
};

struct TSShowRecordBlock {
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
  std::string file;
  std::string key;
};

struct TSCallNotifyBlock {
  std::string key;
};

// Writers fill the whole record: zeros first, each text cut at a character
// boundary to fit its field.
void WriteDialRecord(const TSOrbelDialRecord& record, std::span<std::uint8_t, kDialRecordBytes> out);
void WriteShowRecordBlock(const TSShowRecordBlock& block, std::span<std::uint8_t, kShowRecordBytes> out);
void WriteCallNotifyBlock(const TSCallNotifyBlock& block, std::span<std::uint8_t, kCallNotifyBytes> out);

// Readers take exactly the record's bytes; a refused record leaves out as it was.
int ReadDialRecord(std::span<const std::uint8_t> in, TSOrbelDialRecord& out);
int ReadShowRecordBlock(std::span<const std::uint8_t> in, TSShowRecordBlock& out);
int ReadCallNotifyBlock(std::span<const std::uint8_t> in, TSCallNotifyBlock& out);
