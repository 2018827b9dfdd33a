// The installation finisher's entry: the toolkit's temporary folder on the command line.
#include "install/varen.h"

#include "platform/kernel/paths.h"

#include <cstdio>

int main(int argc, char** argv) {
  purgal::Fence fence({TelvaHome(), ProgramDirectory()});
  purgal::Log log;
  purgal::FinishInstallation(argc > 1 ? argv[1] : "", fence, log);
  for (const std::string& line : log.Lines()) std::printf("%s\n", line.c_str());
  return 0;
}
