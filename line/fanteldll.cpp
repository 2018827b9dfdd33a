// The backend binder: loads the device backend and binds its 40 required entry points, all or none, and the two optional ones.
#include "line/fantel.h"

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

// Fn is deduced from the slot, so the address is cast to the type the slot was declared with. The
// slot is overwritten in either case and holds null when the name is not found.
template <class Fn>
bool Bind(HINSTANCE library, Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(GetProcAddress(library, name));
  return slot != nullptr;
}

void Beeps(int count) {
  for (int i = 0; i < count; ++i) MessageBeep(static_cast<UINT>(-1));
}

}  // namespace

// Usable stays 0 when the library did not load, because only BindRequired sets it.
TC_FantelDll::TC_FantelDll(const char* fileName) : TModule(fileName, LoadLibrary(fileName)) {
  if (GetInstance()) BindRequired();
  // The same six beeps stand for a library that did not load and for one that lacks a required
  // entry point.
  if (!Usable) Beeps(6);
  // The optional slots lie outside TDvEntryPoints, so the clearing in BindRequired does not reach
  // them. Callers test each one for null before use.
  if (GetInstance()) {
    Bind(GetInstance(), dv_PutData, kDvOptionalEntryPointNames[0]);
    Bind(GetInstance(), dv_GetAddiInfoCaption, kDvOptionalEntryPointNames[1]);
  }
}

// Bound addresses point into the library and must not be called after this.
TC_FantelDll::~TC_FantelDll() {
  if (GetInstance()) FreeLibrary(GetInstance());
}

// The name pointer moves on by one with each bind, so these lines must follow kDvEntryPointNames
// exactly. Two swapped lines would still bind, but to functions of another signature.
void TC_FantelDll::BindRequired() {
  HINSTANCE lib = GetInstance();
  const char* const* name = kDvEntryPointNames;
  // Gathered with &= so that a missing entry does not stop the later binds; with && the name
  // pointer would fall behind.
  bool all = true;
  // In the order of the contract's list.
  all &= Bind(lib, dv_IsDebugEnabled, *name++);
  all &= Bind(lib, dv_GetNumberOfDevices, *name++);
  all &= Bind(lib, dv_IsOpen, *name++);
  all &= Bind(lib, dv_Open, *name++);
  all &= Bind(lib, dv_Close, *name++);
  all &= Bind(lib, dv_CanDetect, *name++);
  all &= Bind(lib, dv_Reset, *name++);
  all &= Bind(lib, dv_ResetAll, *name++);
  all &= Bind(lib, dv_Dial, *name++);
  all &= Bind(lib, dv_SendDtmf, *name++);
  all &= Bind(lib, dv_SetDialMode, *name++);
  all &= Bind(lib, dv_HookOn, *name++);
  all &= Bind(lib, dv_HookOff, *name++);
  all &= Bind(lib, dv_EnableMute, *name++);
  all &= Bind(lib, dv_EnableSpeaker, *name++);
  all &= Bind(lib, dv_EnableBlasterIn, *name++);
  all &= Bind(lib, dv_EnableBlasterOut, *name++);
  all &= Bind(lib, dv_SetSpeakerVolume, *name++);
  all &= Bind(lib, dv_Set, *name++);
  all &= Bind(lib, dv_GetState, *name++);
  all &= Bind(lib, dv_Setup, *name++);
  all &= Bind(lib, dv_EnumberDevices, *name++);
  all &= Bind(lib, dv_ApiVersion, *name++);
  all &= Bind(lib, dv_GetNumberOfNewApiFunction, *name++);
  all &= Bind(lib, dv_GetResponseString, *name++);
  all &= Bind(lib, dv_NewApiCall, *name++);
  all &= Bind(lib, dv_StartRecording, *name++);
  all &= Bind(lib, dv_PauseRecording, *name++);
  all &= Bind(lib, dv_StopRecording, *name++);
  all &= Bind(lib, dv_IsRecording, *name++);
  all &= Bind(lib, dv_StartPlaying, *name++);
  all &= Bind(lib, dv_ForwardPlaying, *name++);
  all &= Bind(lib, dv_StopPlaying, *name++);
  all &= Bind(lib, dv_IsPlaying, *name++);
  all &= Bind(lib, dv_AsrInit, *name++);
  all &= Bind(lib, dv_AsrDone, *name++);
  all &= Bind(lib, dv_AsrOpenAcq, *name++);
  all &= Bind(lib, dv_AsrCloseAcq, *name++);
  all &= Bind(lib, dv_EnableSignalInfo, *name++);
  all &= Bind(lib, dv_UsesSoundcard, *name++);
  // Guards the count only, not the order. A new entry needs a slot, a line above and this number
  // changed together.
  static_assert(kDvEntryPoints == 40);
  // With 39 of the 40 found, Usable is 0 and the 39 are cleared as well, so a null test on a slot
  // is enough for the callers.
  Usable = all ? 1 : 0;
  // A backend that lacks one entry point is not used at all.
  if (!all) static_cast<TDvEntryPoints&>(*this) = TDvEntryPoints{};
}
