// The audio volume settings program Blendo: the frame at its saved place, the dialog, and Save and Restore over the aux calls.
#include "volume/blendo.h"

#include "lang/languagemanager.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/mm/mmsystem.h"
#include "platform/owl/module.h"
#include "platform/owl/window.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "volume/blendofile.h"

#include <cstdio>

namespace {

constexpr const char* kFile = "blendo.dat";

// The devices that have volume control, in device order: the ones a saved
// volume belongs to.
std::vector<UINT> DevicesWithVolume(UINT count) {
  std::vector<UINT> devices;
  for (UINT i = 0; i < count; ++i) {
    AUXCAPS caps;
    if (auxGetDevCaps(i, &caps, sizeof caps) == MMSYSERR_NOERROR && (caps.dwSupport & AUXCAPS_VOLUME))
      devices.push_back(i);
  }
  return devices;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TCBlendoDlg, TDialog)
  EV_COMMAND(IDC_APPLY, CmApply),
END_RESPONSE_TABLE;

TCBlendoDlg::TCBlendoDlg(TWindow* parent) : TDialog(parent, "DIALOG_1", BlendoModule()) {}

int TCBlendoDlg::Box(unsigned text, unsigned caption, UINT style) const {
  TC_LanguageManager& lang = *BlendoLanguage();
  return ::MessageBox(HWindow, lang[text].c_str(), lang[caption].c_str(), style);
}

void TCBlendoDlg::SetupWindow() {
  TDialog::SetupWindow();
  if (auxGetNumDevs() == 0) {
    Box(IDS_NOMIXER, IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
    PostQuitMessage(0);
    return;
  }
  TC_LanguageManager& lang = *BlendoLanguage();
  if (Parent) Parent->SetCaption(lang[IDS_TITLE].c_str());
  for (int id : {int{IDC_SAVE}, int{IDC_RESTORE}, int{IDOK}, int{IDCANCEL}, int{IDC_APPLY}})
    lang.TranslateStatic(this, static_cast<unsigned>(id), static_cast<unsigned>(id));
  // A file that cannot be read, or a mode other than 0: save.
  std::uint32_t mode = 1;
  ReadBlendoMode(kFile, &mode);
  CheckRadioButton(HWindow, IDC_SAVE, IDC_RESTORE, mode == 0 ? IDC_RESTORE : IDC_SAVE);
}

void TCBlendoDlg::CleanupWindow() {
  if (Parent && Parent->HWindow) {
    RECT r;
    GetWindowRect(Parent->HWindow, &r);
    char text[16];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(r.left));
    WritePrivateProfileString("Blendo", "XPos", text, "telva.ini");
    std::snprintf(text, sizeof text, "%i", static_cast<int>(r.top));
    WritePrivateProfileString("Blendo", "YPos", text, "telva.ini");
  }
  TDialog::CleanupWindow();
}

void TCBlendoDlg::Run() {
  if (IsDlgButtonChecked(HWindow, IDC_RESTORE))
    Restore();
  else
    Save();
}

// The dialog is the frame's client: closing it ends the program.
void TCBlendoDlg::CmOk() {
  Run();
  if (Parent) Parent->CloseWindow(IDOK);
}

void TCBlendoDlg::CmCancel() {
  if (Parent) Parent->CloseWindow(IDCANCEL);
}

void TCBlendoDlg::CmApply() { Run(); }

void TCBlendoDlg::Save() {
  TBlendoFile file;
  file.mode = 0;
  file.count = auxGetNumDevs();
  bool unread = false;
  for (UINT i = 0; i < file.count; ++i) {
    AUXCAPS caps;
    DWORD volume = 0;
    if (auxGetDevCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR || !(caps.dwSupport & AUXCAPS_VOLUME)) {
      MessageBeep(static_cast<UINT>(-1));
      continue;
    }
    if (auxGetVolume(i, &volume) != MMSYSERR_NOERROR) {
      // Without its entry the later volumes would be restored onto the wrong devices.
      MessageBeep(static_cast<UINT>(-1));
      unread = true;
      continue;
    }
    file.volumes.push_back(volume);
  }
  // Every write is checked; a failed save leaves the old file as it was.
  if (unread || !WriteBlendoFile(kFile, file)) Box(IDS_SAVEFAILED, IDS_ERROR, MB_OK | MB_ICONEXCLAMATION);
}

void TCBlendoDlg::Restore() {
  TBlendoFile file;
  switch (ReadBlendoFile(kFile, &file)) {
    case TBlendoRead::NoFile: Box(IDS_NOTSAVED, IDS_INFORMATION, MB_OK | MB_ICONINFORMATION); return;
    case TBlendoRead::Damaged: Box(IDS_LOADFAILED, IDS_INFORMATION, MB_OK | MB_ICONINFORMATION); return;
    case TBlendoRead::Ok: break;
  }
  UINT count = auxGetNumDevs();
  if (file.count != count) MessageBeep(static_cast<UINT>(-1));
  // Each saved volume goes to the device it was read from: the devices
  // without volume control had no entry and get none.
  std::vector<UINT> devices = DevicesWithVolume(count);
  for (std::size_t k = 0; k < file.volumes.size() && k < devices.size(); ++k)
    if (auxSetVolume(devices[k], file.volumes[k]) != MMSYSERR_NOERROR)
      Box(IDS_LOADFAILED, IDS_INFORMATION, MB_OK | MB_ICONINFORMATION);
  // Volumes of devices that are not there now: one box for them all.
  if (file.volumes.size() > devices.size()) Box(IDS_LOADFAILED, IDS_INFORMATION, MB_OK | MB_ICONINFORMATION);
}

namespace {

// The frame takes the dialog's size.
class TCFrame : public TFrameWindow {
 public:
  TCFrame(const char* title, TWindow* client) : TFrameWindow(nullptr, title, client, BlendoModule()) {
    Attr.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  }

 protected:
  void SetupWindow() override {
    TFrameWindow::SetupWindow();
    TWindow* client = GetClientWindow();
    if (!client || !client->HWindow) return;
    RECT dialog, frame;
    GetWindowRect(client->HWindow, &dialog);
    GetWindowRect(HWindow, &frame);
    MoveWindow(HWindow, frame.left, frame.top, dialog.right - dialog.left, dialog.bottom - dialog.top, TRUE);
  }
};

class TCApp : public TApplication {
 public:
  TCApp() : TApplication("Blendo") {}

  void InitMainWindow() override {
    auto* frame = new TCFrame("Blendo", new TCBlendoDlg(nullptr));
    frame->Attr.X = static_cast<int>(GetPrivateProfileInt("Blendo", "XPos", 10, "telva.ini"));
    frame->Attr.Y = static_cast<int>(GetPrivateProfileInt("Blendo", "YPos", 10, "telva.ini"));
    SetMainWindow(frame);
  }
};

}  // namespace

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The bitmap button's class lives in the button library.
  HINSTANCE knopi = LoadLibrary("knopi.dll");
  int result;
  {
    TCApp app;
    result = app.Run();
  }
  if (knopi) FreeLibrary(knopi);
  return result;
}
