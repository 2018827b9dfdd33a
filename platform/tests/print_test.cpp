// Printer DCs: a document of pages written as a PDF file whose text reads back, and the calls' refusals.
#include "platform/gdi/gdi.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The text of a PDF file as pdftotext reads it; "" when the tool is not there.
std::string PdfText(const std::string& path) {
  std::string cmd = "pdftotext -layout '" + path + "' - 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

bool HavePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

TEST(PrintTest, TwoPagesOfTextBecomeAPdfWhoseTextReadsBack) {
  telva::TestDesktop desk;
  std::string path = desk.SuiteDir() + "/out.pdf";
  HDC dc = CreateDC("PDF", "Telvarion PDF", path.c_str(), nullptr);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 793);  // A4 at 96 units per inch
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1123);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  DOCINFO info;
  info.lpszDocName = "test";
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_TRUE(TextOut(dc, 40, 40, "Hello printer", -1));
  EXPECT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_TRUE(TextOut(dc, 40, 40, "page two", -1));
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::string bytes = telva::TestDesktop::ReadFile(path);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
  std::string text = PdfText(path);
  EXPECT_NE(text.find("Hello printer"), std::string::npos) << text;
  EXPECT_NE(text.find("page two"), std::string::npos) << text;
  EXPECT_NE(text.find('\f'), std::string::npos);  // two pages
}

TEST(PrintTest, APrinterThatCannotWriteItsFileRefusesThePage) {
  telva::TestDesktop desk;
  HDC dc = CreateDC("PDF", "Telvarion PDF", (desk.SuiteDir() + "/no/such/dir/out.pdf").c_str(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_GT(StartDoc(dc, nullptr), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_FALSE(TextOut(dc, 0, 0, "x", 1));
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);
  EXPECT_EQ(CreateDC("PDF", "x", "", nullptr), 0);
}

}  // namespace
