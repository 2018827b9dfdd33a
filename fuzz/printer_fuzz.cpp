// The printers of a win.ini of any bytes: the default first, none twice, no name empty or with a
// comma the device line would split at; every field without blanks at its ends; reading leaves
// the file as it was; a device line read, written and read again gives the same printer.
#include "fuzz/fuzzing.h"
#include "platform/kernel/profile.h"
#include "platform/owl/printer.h"

using namespace fuzzing;

namespace {

bool Trimmed(const std::string& s) {
  return s.empty() || (s.front() != ' ' && s.front() != '\t' && s.back() != ' ' && s.back() != '\t');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const std::string bytes = Text(data, size);
  const std::string path = Desk().WindowsDir() + "/win.ini";
  Put(path, bytes);
  const std::vector<TPrinterDevice> printers = InstalledPrinters();
  FUZZ_CHECK(Get(path) == bytes, "reading the printers changed win.ini");
  FUZZ_CHECK(!printers.empty() && printers[0] == DefaultPrinterDevice(), "the default printer is not first");
  for (std::size_t i = 0; i < printers.size(); ++i) {
    const TPrinterDevice& p = printers[i];
    FUZZ_CHECK(Trimmed(p.device) && Trimmed(p.driver) && Trimmed(p.output), "a field with blanks at an end");
    FUZZ_CHECK(p.device.find(',') == std::string::npos && p.driver.find(',') == std::string::npos,
               "a name or driver with a comma: " + Shown(p.device + "|" + p.driver));
    if (i > 0) FUZZ_CHECK(!p.device.empty(), "an installed printer without a name");
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(!(printers[j] == p), "a printer listed twice");
  }
  // The device line as Print Setup writes it reads back as the same printer.
  const TPrinterDevice& first = printers[0];
  const TPrinterDevice again = ParsePrinterDevice(first.device + "," + first.driver + "," + first.output);
  FUZZ_CHECK(again == first, "a device line written back reads as another printer");
  return 0;
}
