// Tests of the dial-string translation: it leaves every dial string as it is.
#include "common/dialstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TranslateDialString, ChangesNeitherDialStringNorScratch) {
  char table[256];
  for (int i = 0; i < 256; ++i) table[i] = 'X';  // a table that would change every character
  const char dial[] = "0,0711*123#!";
  char scratch[32] = "scratch";
  TranslateDialString(dial, scratch, table, '!');
  EXPECT_STREQ(dial, "0,0711*123#!");
  EXPECT_STREQ(scratch, "scratch");
}

}  // namespace
