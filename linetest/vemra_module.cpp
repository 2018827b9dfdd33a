// The line layer test program's module: the menu "COMMANDS".
#include "linetest/vemra.h"
#include "platform/kernel/module.h"
#include "platform/user/menu.h"

using namespace vemra;

namespace {

// Builds the menu bar as constant tables: four item lists, each pairing a label with a command id,
// are gathered into popups, wrapped as one named resource and handed to a module declaration. The
// frame window loads the menu by that name, and the ids return to the line window as commands.
constexpr MENUITEMTEMPLATE kLine[] = {
    MenuItem("&Open", CM_OPEN),
    MenuItem("&Close", CM_CLOSE),
    MenuItem("&Dial", CM_DIAL),
    MenuItem("&HookOn", CM_HOOKON),
    MenuItem("&HookOff", CM_HOOKOFF),
    MenuItem("&Reset", CM_RESET),
    MenuItem("&Send Dtmf", CM_SENDDTMF),
};
// Separators split recording, playing and speech commands.
constexpr MENUITEMTEMPLATE kWave[] = {
    MenuItem("&StartRecording", CM_STARTRECORDING),
    MenuItem("&PauseRecording", CM_PAUSERECORDING),
    MenuItem("S&topRecording", CM_STOPRECORDING),
    MenuSeparator(),
    MenuItem("&StartPlaying", CM_STARTPLAYING),
    MenuItem("S&topPlaying", CM_STOPPLAYING),
    MenuSeparator(),
    MenuItem("Asr&Init", CM_ASRINIT),
    MenuItem("Asr&Done", CM_ASRDONE),
    MenuItem("Asr&OpenAcq", CM_ASROPENACQ),
    MenuItem("Asr&CloseAcq", CM_ASRCLOSEACQ),
    MenuItem("Asr&Start", CM_ASRSTART),
    MenuItem("Asr&Stop", CM_ASRSTOP),
};
constexpr MENUITEMTEMPLATE kSettings[] = {
    MenuItem("&EnableFastDialing", CM_ENABLEFASTDIALING),
    MenuItem("&SetDialMode", CM_SETDIALMODE),
    MenuItem("&EnableMute", CM_ENABLEMUTE),
    MenuItem("&EnableSpeaker", CM_ENABLESPEAKER),
    MenuItem("EnableBlaster&In", CM_ENABLEBLASTERIN),
    MenuItem("EnableBlaster&Out", CM_ENABLEBLASTEROUT),
    MenuItem("&SetSpeakerVolume", CM_SETSPEAKERVOLUME),
    MenuSeparator(),
    MenuItem("&Hardware Setup", CM_HARDWARESETUP),
};
// All nine items share the key G, so pressing it steps through them instead of choosing one.
constexpr MENUITEMTEMPLATE kStates[] = {
    MenuItem("&GetDialMode", CM_GETDIALMODE),
    MenuItem("&GetHookState", CM_GETHOOKSTATE),
    MenuItem("&GetHandSetHookState", CM_GETHANDSETHOOKSTATE),
    MenuItem("&GetSpeakerState", CM_GETSPEAKERSTATE),
    MenuItem("&GetSpeakerVolume", CM_GETSPEAKERVOLUME),
    MenuItem("&GetBlasterState", CM_GETBLASTERSTATE),
    MenuItem("&GetFastDialing", CM_GETFASTDIALING),
    MenuItem("&GetMuteState", CM_GETMUTESTATE),
    MenuItem("&Get CanDetect", CM_GETCANDETECT),
};
// The order here is the order on the menu bar.
constexpr MENUITEMTEMPLATE kCommands[] = {
    Popup("&Line", kLine),
    Popup("&Wave", kWave),
    Popup("Line &Settings", kSettings),
    Popup("Line S&tates", kStates),
};

// The name must equal the one the frame passes to LoadMenu.
const TResource kResources[] = {MenuResource("COMMANDS", kCommands)};

// A global object, so the declaration is made before WinMain runs. It follows the table it uses,
// which is therefore initialised first.
TModuleDeclaration g_module("Vemra", {}, kResources);

}  // namespace
