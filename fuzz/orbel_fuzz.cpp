// The bridge's records of any bytes: the dial record, the show-record block and the call notification, each given the input as it is and cut or filled to its size.
// A taken record has texts that end inside their fields and are UTF-8, the bytes before each field's zero; written again it reads back the same.
// A refused one leaves what the reader was given. Inputs of the wrong size are refused as cut or over-long.
#include "bridge/orbelrecords.h"
#include "fuzz/fuzzing.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using namespace fuzzing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The text a field holds: its bytes up to the first zero.
std::string FieldText(const Bytes& bytes, std::size_t offset, std::size_t width) {
  const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(begin, strnlen(begin, width));
}

void CheckSizeAnswer(int error, std::size_t size, std::size_t bytes) {
  if (size < bytes) FUZZ_CHECK(error == RE_CUT, "a cut record not refused as cut");
  if (size > bytes) FUZZ_CHECK(error == RE_OVERLONG, "an over-long record not refused as over-long");
}

void Dial(const Bytes& in) {
  TSOrbelDialRecord record{"kept", "kept"};
  int error = ReadDialRecord(in, record);
  CheckSizeAnswer(error, in.size(), kDialRecordBytes);
  if (error) {
    FUZZ_CHECK(record.number == "kept" && record.name == "kept", "a refused dial record changed the record");
    return;
  }
  FUZZ_CHECK(record.number == FieldText(in, kDialNumberOffset, kDialTextBytes), "a number not the record's");
  FUZZ_CHECK(record.name == FieldText(in, kDialNameOffset, kDialTextBytes), "a name not the record's");
  FUZZ_CHECK(record.number.size() < kDialTextBytes && record.name.size() < kDialTextBytes, "a text over its field");
  FUZZ_CHECK(IsUtf8(record.number) && IsUtf8(record.name), "a text that is no UTF-8");
  std::array<std::uint8_t, kDialRecordBytes> again;
  WriteDialRecord(record, again);
  TSOrbelDialRecord back;
  FUZZ_CHECK(ReadDialRecord(again, back) == RE_OK, "a written dial record refused");
  FUZZ_CHECK(back.number == record.number && back.name == record.name, "a dial record that does not read back");
}

void Show(const Bytes& in) {
  TSShowRecordBlock block{1, 2, "kept", "kept"};
  int error = ReadShowRecordBlock(in, block);
  CheckSizeAnswer(error, in.size(), kShowRecordBytes);
  if (error) {
    FUZZ_CHECK(block.value1 == 1 && block.value2 == 2 && block.file == "kept" && block.key == "kept",
               "a refused show-record block changed the block");
    return;
  }
  FUZZ_CHECK(block.value1 == static_cast<std::int32_t>(readU32(in.data())), "value1 not the block's");
  FUZZ_CHECK(block.value2 == static_cast<std::int32_t>(readU32(in.data() + 4)), "value2 not the block's");
  FUZZ_CHECK(block.file == FieldText(in, kShowFileOffset, kShowTextBytes), "a file not the block's");
  FUZZ_CHECK(block.key == FieldText(in, kShowKeyOffset, kShowTextBytes), "a key not the block's");
  FUZZ_CHECK(IsUtf8(block.file) && IsUtf8(block.key), "a text that is no UTF-8");
  std::array<std::uint8_t, kShowRecordBytes> again;
  WriteShowRecordBlock(block, again);
  TSShowRecordBlock back;
  FUZZ_CHECK(ReadShowRecordBlock(again, back) == RE_OK, "a written block refused");
  FUZZ_CHECK(back.value1 == block.value1 && back.value2 == block.value2 && back.file == block.file &&
                 back.key == block.key,
             "a show-record block that does not read back");
}

void Notify(const Bytes& in) {
  TSCallNotifyBlock block{"kept"};
  int error = ReadCallNotifyBlock(in, block);
  CheckSizeAnswer(error, in.size(), kCallNotifyBytes);
  if (error) {
    FUZZ_CHECK(block.key == "kept", "a refused notification changed the block");
    return;
  }
  FUZZ_CHECK(block.key == FieldText(in, 0, kCallNotifyBytes) && block.key.size() < kCallNotifyBytes,
             "a key not the notification's");
  std::array<std::uint8_t, kCallNotifyBytes> again;
  WriteCallNotifyBlock(block, again);
  TSCallNotifyBlock back;
  FUZZ_CHECK(ReadCallNotifyBlock(again, back) == RE_OK && back.key == block.key, "a notification that does not read back");
}

Bytes Sized(const std::uint8_t* data, std::size_t size, std::size_t to) {
  Bytes out(data, data + std::min(size, to));
  out.resize(to, 0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const Bytes whole(data, data + size);
  Dial(whole);
  Show(whole);
  Notify(whole);
  Dial(Sized(data, size, kDialRecordBytes));
  Show(Sized(data, size, kShowRecordBytes));
  Notify(Sized(data, size, kCallNotifyBytes));
  return 0;
}
