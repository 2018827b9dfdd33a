// The controller stand-in's response table.
#include "jobs/tests/jobstest.h"

namespace jobs_test {

DEFINE_RESPONSE_TABLE1(TCKuiStandIn, TWindow)
  EV_REGISTERED("JobsTestQuit", UmQuit),
END_RESPONSE_TABLE;

}  // namespace jobs_test
