// The bridge's byte records, written and read field by field at the places the organiser and the controller agree on.
#include "bridge/orbelrecords.h"

#include "platform/kernel/bytes.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The field's whole width goes to CopyText as its buffer size, so the ending zero has to fit
// inside it: a 50-byte field takes 49 bytes of text.
void WriteText(std::span<std::uint8_t> field, const std::string& text) {
  CopyText(reinterpret_cast<char*>(field.data()), field.size(), text);
}

// The text before the field's zero; refused when there is no zero or no UTF-8.
int ReadText(std::span<const std::uint8_t> field, std::string& out) {
  const auto* begin = reinterpret_cast<const char*>(field.data());
  // The search stops at the field's end. A number without its zero would otherwise run on into the
  // name, which starts right behind it (279 + 50 = 329).
  const auto* zero = static_cast<const char*>(std::memchr(begin, 0, field.size()));
  if (!zero) return RE_UNENDED;
  std::string_view text(begin, static_cast<std::size_t>(zero - begin));
  // Only the bytes before the zero are checked and taken; whatever stands behind it in the field
  // is ignored.
  if (!IsUtf8(text)) return RE_NOTTEXT;
  out.assign(text);
  return RE_OK;
}

// Every reader calls this first, because the fixed offsets, subspan and readU32 after it rely on
// the full length. RE_OK is 0, so a caller's "if (int error = ...)" goes on only when the size is
// exact.
int CheckSize(std::span<const std::uint8_t> in, std::size_t bytes) {
  if (in.size() < bytes) return RE_CUT;
  if (in.size() > bytes) return RE_OVERLONG;
  return RE_OK;
}

}  // namespace

const char* RecordErrorText(int error) {
  switch (error) {
    case RE_OK: return "taken";
    case RE_CUT: return "the record is cut short";
    case RE_OVERLONG: return "the record is longer than its format";
    case RE_UNENDED: return "a text fills its field without its end";
    case RE_NOTTEXT: return "a text is not UTF-8";
    default: return "unknown error";
  }
}

void WriteDialRecord(const TSOrbelDialRecord& record, std::span<std::uint8_t, kDialRecordBytes> out) {
  // Bytes 0 to 278 belong to no field written here, and the bridge window passes an array it has
  // not initialised, so this fill alone gives them a value.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  WriteText(out.subspan(kDialNumberOffset, kDialTextBytes), record.number);
  WriteText(out.subspan(kDialNameOffset, kDialTextBytes), record.name);
}

int ReadDialRecord(std::span<const std::uint8_t> in, TSOrbelDialRecord& out) {
  if (int error = CheckSize(in, kDialRecordBytes)) return error;
  // Both texts are read into a local record and moved to out at the end, so a bad name cannot
  // leave out with a new number and an old name.
  TSOrbelDialRecord record;
  if (int error = ReadText(in.subspan(kDialNumberOffset, kDialTextBytes), record.number)) return error;
  if (int error = ReadText(in.subspan(kDialNameOffset, kDialTextBytes), record.name)) return error;
  out = std::move(record);
  return RE_OK;
}

void WriteShowRecordBlock(const TSShowRecordBlock& block, std::span<std::uint8_t, kShowRecordBytes> out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  // The cast to unsigned keeps the bit pattern, and the reader casts back: -1 is stored as four FF
  // bytes and read as -1 again.
  writeU32(out.data() + kShowValue1Offset, static_cast<std::uint32_t>(block.value1));
  writeU32(out.data() + kShowValue2Offset, static_cast<std::uint32_t>(block.value2));
  WriteText(out.subspan(kShowFileOffset, kShowTextBytes), block.file);
  WriteText(out.subspan(kShowKeyOffset, kShowTextBytes), block.key);
}

int ReadShowRecordBlock(std::span<const std::uint8_t> in, TSShowRecordBlock& out) {
  if (int error = CheckSize(in, kShowRecordBytes)) return error;
  TSShowRecordBlock block;
  block.value1 = static_cast<std::int32_t>(readU32(in.data() + kShowValue1Offset));
  block.value2 = static_cast<std::int32_t>(readU32(in.data() + kShowValue2Offset));
  if (int error = ReadText(in.subspan(kShowFileOffset, kShowTextBytes), block.file)) return error;
  if (int error = ReadText(in.subspan(kShowKeyOffset, kShowTextBytes), block.key)) return error;
  out = std::move(block);
  return RE_OK;
}

void WriteCallNotifyBlock(const TSCallNotifyBlock& block, std::span<std::uint8_t, kCallNotifyBytes> out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  // The block is a single text field without an offset, so a key of 100 bytes is cut to 31 and the
  // zero.
  WriteText(out, block.key);
}

int ReadCallNotifyBlock(std::span<const std::uint8_t> in, TSCallNotifyBlock& out) {
  if (int error = CheckSize(in, kCallNotifyBytes)) return error;
  TSCallNotifyBlock block;
  if (int error = ReadText(in, block.key)) return error;
  out = std::move(block);
  return RE_OK;
}
