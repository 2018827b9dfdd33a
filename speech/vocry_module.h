// The speech front-end's module object.
#pragma once

class TModule;

TModule* VocryModule();
