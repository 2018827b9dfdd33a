// The dial-result dialog: the person decides whether the line is busy, the called party answers, or nobody answers.
#include "backend/simulation.h"

// Until the platform shows dialogs the line is busy.
int RunSelBusy(TC_TifSimulation*) { return kSelBusyBusy; }
