// The views of the suite plugged into the controller: call log, phone book, calling queue, quick-dial panels.
#pragma once

class TCKUI;

// The makers and hooks of the real views, for every controller of the program.
void InstallViews();
// The hooks of one controller that tell its open views what the call flow did.
void ConnectViews(TCKUI& controller);
