// TCBaseDialog: the base of every modeless view, with its notify window, icon, language manager and desktop placement record.
#pragma once

#include "platform/user/icon.h"
#include "platform/owl/dialog.h"
#include "platform/owl/objstrm.h"

#include <memory>

class TC_LanguageManager;

/*
 * A view tells its notify window (the controller) when its window is gone:
 *
 *   DestroyWindow(view) --> WM_NCDESTROY --> EvNCDestroy --PostMessage--> notify window:
 *                                                UM_CHILDDESTROYED (0, the view object)
 *
 * Its placement record in the desktop file, written by SaveParams and read
 * by RestoreParams: the class name (a string, at most 49 characters read
 * back), then the 11 words of its window placement (length, flags, show
 * command unsigned; minimised and maximised positions and the normal
 * rectangle signed), each a word of the object stream.
 */
// Applies a placement read from a desktop file to a view's window, unless it
// is one no saved view has (another length, an unknown show command, a normal
// rectangle inside out); a normal rectangle larger than the screen is cut to
// the screen's size. True when it was applied.
bool ApplySavedPlacement(HWND window, WINDOWPLACEMENT placement);

class TCBaseDialog : public TDialog {
 public:
  // notify hears UM_CHILDDESTROYED; parent is the dialog's parent (null for
  // a top-level view) on the dialog resource of the module.
  TCBaseDialog(TWindow* notify, TWindow* parent, TResId resource, TModule* module);
  ~TCBaseDialog() override;

  // The view's window class and desktop record are named by this.
  const char* GetClassName() override;
  void GetWindowClass(WNDCLASS& wc) override;
  virtual void SaveParams(opstream& os);
  // 1 when the record was this view's and was applied; 0 for another view's
  // record (the stream then stands after its class name) or a broken one (cut
  // short, an unknown show command, a normal rectangle inside out). A normal
  // rectangle larger than the screen is cut to the screen's size.
  virtual int RestoreParams(ipstream& is);
  // The icon of the minimised view; the base has none.
  virtual HICON LoadIcon();
  virtual const char* StreamableName() const = 0;

  TWindow* NotifyWindow() const { return notify_; }
  HICON Icon() const { return icon_; }
  // Created in SetupWindow, gone with the window.
  TC_LanguageManager* LanguageManager() const { return language_.get(); }

  DECLARE_RESPONSE_TABLE(TCBaseDialog);

 protected:
  void SetupWindow() override;
  LRESULT EvNCDestroy(WPARAM, LPARAM);
  LRESULT EvPaint(WPARAM, LPARAM);
  LRESULT EvQueryDragIcon(WPARAM, LPARAM);

 private:
  TWindow* notify_;
  HICON icon_ = 0;
  std::unique_ptr<TC_LanguageManager> language_;
};
