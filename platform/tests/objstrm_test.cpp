// Object streams: the byte framing of words and strings, texts read back within a buffer, short and hostile input, files.
#include "platform/owl/objstrm.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/kernel/version.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Writes words, bytes and strings through opstream into memory, compares the exact bytes, and
// reads them back through ipstream. Bytes builds the expected or broken input from plain numbers.
// The stream carries no marks of type, so values have to be read in the order they were written.
// Input that ends too early makes a stream bad, and it stays so, with reads answering 0 or an
// empty string. The last two tests cover the file-backed streams and the version number GetVersion
// reports.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

TEST(ObjStreamTest, WordsAndStringsAreLittleEndianWithA16BitLength) {
  std::ostringstream out;
  opstream os(out);
  os.writeWord(22);
  os.writeWord(static_cast<DWORD>(-1));  // a signed -1 widened to 32 bits
  os.writeWord16(0x1234);
  os.writeByte(7);
  os.writeString("DAVUD");
  os.writeString("");
  // A null string is written as the length 0xFFFF with no text, apart from the empty string's
  // length 0; readString gives "" for both.
  os.writeString(nullptr);
  ASSERT_TRUE(os.good());
  // writeWord takes four bytes and writeWord16 two, low byte first. A string is a 16-bit length
  // and its characters without a terminator, so "DAVUD" starts with 5, 0.
  std::string expected = Bytes({22, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 7, 5, 0}) + "DAVUD" +
                         Bytes({0, 0, 0xFF, 0xFF});
  EXPECT_EQ(out.str(), expected);

  std::istringstream in(out.str());
  ipstream is(in);
  EXPECT_EQ(is.readWord(), 22u);
  EXPECT_EQ(static_cast<INT16>(is.readWord()), -1);
  EXPECT_EQ(is.readWord16(), 0x1234);
  EXPECT_EQ(is.readByte(), 7);
  EXPECT_EQ(is.readString(), "DAVUD");
  EXPECT_EQ(is.readString(), "");
  EXPECT_EQ(is.readString(), "");
  EXPECT_TRUE(is.good());
  // The last string ended exactly at the end of the data, which left the stream good; one read
  // more turns it bad.
  is.readByte();
  EXPECT_TRUE(is.bad());
}

TEST(ObjStreamTest, AStringLongerThanTheBufferIsReadWholeAndCut) {
  std::ostringstream out;
  opstream os(out);
  std::string name(60, 'x');
  os.writeString(name.c_str());
  os.writeWord(99);
  std::istringstream in(out.str());
  ipstream is(in);
  char buf[50];
  is.readString(buf, sizeof buf);
  // Of the 60 characters 49 fit beside the terminator, but all 60 are taken from the stream, or
  // the 99 would be read out of the leftover text.
  EXPECT_EQ(std::string(buf), std::string(49, 'x'));
  EXPECT_EQ(is.readWord(), 99u);  // the stream stands after the whole string
  // Cut at a character boundary: "ä" is two bytes.
  std::ostringstream out2;
  opstream os2(out2);
  os2.writeString("aä");
  std::istringstream in2(out2.str());
  ipstream is2(in2);
  // Room for two bytes of text: "a" and the first half of "ä", which is dropped.
  char two[3];
  is2.readString(two, sizeof two);
  EXPECT_STREQ(two, "a");
}

TEST(ObjStreamTest, ShortAndHostileInputMakesTheStreamBad) {
  // The second row is a length of 1 with no character after it. The third claims 0xFFFE, or 65534,
  // characters, one below the null mark 0xFFFF, and has two.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"half a word", Bytes({1, 0})},
      {"a length beyond the end", Bytes({0xFE, 0xFF, 'a', 'b'})},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    ipstream is(in);
    std::string s = is.readString();
    EXPECT_TRUE(s.empty()) << c.name;
    EXPECT_TRUE(is.bad()) << c.name;
    EXPECT_EQ(is.readWord(), 0u) << c.name;  // and stays bad
    EXPECT_TRUE(is.bad()) << c.name;
  }
}

TEST(ObjStreamTest, FileStreams) {
  telva::TestDesktop desk;
  {
    ofpstream os("desk.dat");
    ASSERT_TRUE(os.good());
    os.writeString("LOGFILE");
    os.writeWord(3);
    // Closing writes out what is buffered before the file is opened for reading, and good()
    // afterwards tells whether that worked.
    os.close();
    EXPECT_TRUE(os.good());
  }
  ifpstream is("desk.dat");
  ASSERT_TRUE(is.good());
  EXPECT_EQ(is.readString(), "LOGFILE");
  EXPECT_EQ(is.readWord(), 3u);
  EXPECT_TRUE(is.good());
  ifpstream missing("no-such-file.dat");
  EXPECT_TRUE(missing.bad());
  EXPECT_EQ(missing.readWord(), 0u);
}

TEST(VersionTest, TheSuiteRunsAsOnWindows310) {
  DWORD v = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
  // The low word holds major 3 in its low byte and minor 10 in its high byte; the DOS major
  // version 5 is in the top byte.
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
  EXPECT_EQ(HIBYTE(HIWORD(v)), 5);
}

}  // namespace
