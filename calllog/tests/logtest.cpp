// The controller stand-in of the call-log window tests.
#include "calllog/tests/logtest.h"

namespace logtest {

DEFINE_RESPONSE_TABLE1(TCFakeKui, TWindow)
  EV_MESSAGE(UM_HANDYCOMMAND, UmHandyCommand),
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
  EV_MESSAGE(UM_ORBELSHOWRECORD, UmOrbelShowRecord),
  EV_MESSAGE(UM_CHILDDESTROYED, UmChildDestroyed),
  EV_MESSAGE(kRunInTask, RunInTask),
END_RESPONSE_TABLE;

}  // namespace logtest
