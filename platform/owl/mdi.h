// Class library MDI: a frame whose client window holds document windows, with their window-menu commands.
#pragma once

#include "platform/owl/window.h"
#include "platform/user/menu.h"

#include <vector>

// The class library's window-menu commands.
#define CM_CASCADECHILDREN 24361
#define CM_TILECHILDREN 24362
#define CM_ARRANGEICONS 24364
#define CM_CLOSECHILDREN 24365
// The commands of the window menu's list of open children: the first child, the second ...
#define IDW_FIRSTMDICHILD 0xFF00

class TMDIChild;

/*
 * TMDIFrame --WM_COMMAND--> active TMDIChild (its client first) --> TMDIClient --> the frame itself
 *     |
 *     +-- TMDIClient (fills the frame's client area)
 *           +-- TMDIChild: a caption strip it paints, and its client window below it
 */
class TMDIClient : public TWindow {
 public:
  explicit TMDIClient(TModule* module = nullptr);
  // The children go first, while they still have an MDI client to leave.
  ~TMDIClient() override;

  // The document windows that are up, oldest first.
  std::vector<TMDIChild*> MDIChildren() const;
  // The active one, or null; *maximized tells whether it fills the client.
  TMDIChild* GetActiveMDIChild(bool* maximized = nullptr) const;
  void ActivateChild(TMDIChild* child);

  void CascadeChildren();
  void TileChildren();
  // The minimised children in a row at the bottom.
  void ArrangeIcons();
  // Closes every child that agrees; false when one refused.
  bool CloseChildren();

  // A command for the active child or the client: true when taken.
  bool RouteCommand(TEventInfo& event);

  // The pop-up that lists the open children below its own items (0: none).
  // Each is "&n title", n from 1, the active one checked; choosing one
  // activates it. At most kListedChildren are listed.
  void SetWindowMenu(HMENU popup);
  HMENU GetWindowMenu() const { return windowMenu_; }
  static constexpr int kListedChildren = 9;

 protected:
  bool DispatchEvent(TEventInfo& event) override;

 private:
  friend class TMDIChild;
  void ChildGone(TMDIChild* child);
  void UpdateWindowMenu();
  void DropListed();
  std::vector<TMDIChild*> ListedChildren() const;
  TMDIChild* active_ = nullptr;
  HMENU windowMenu_ = 0;
  int listed_ = 0;  // items of ours at the end of the window menu, its separator included
};

class TMDIChild : public TWindow {
 public:
  // The child window fills it below its caption; without one it is empty.
  TMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd = nullptr, TModule* module = nullptr);
  ~TMDIChild() override;

  TWindow* GetClientWindow() const { return client_; }
  TMDIClient* GetMDIClient() const { return mdiClient_; }
  bool IsMaximized() const { return maximized_; }
  bool IsMinimized() const { return minimized_; }
  void Maximize(bool on);
  void Minimize(bool on);

  static constexpr int kCaptionHeight = 20;  // pixels

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  bool DispatchEvent(TEventInfo& event) override;

 private:
  friend class TMDIClient;
  void Layout();
  void PaintCaption();

  TMDIClient* mdiClient_;
  TWindow* client_;
  bool maximized_ = false;
  bool minimized_ = false;
  RECT restored_{0, 0, 0, 0};
  bool leaving_ = false;  // its window is being destroyed
};

class TMDIFrame : public TFrameWindow {
 public:
  TMDIFrame(const char* title, TResId menu, TMDIClient& client, TModule* module = nullptr);
  TMDIClient* GetMDIClient() const { return mdiClient_; }

 protected:
  void SetupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  // Puts the client between the menu bar and bars of the frame's own: those
  // take TopInset pixels below the menu bar and BottomInset at the bottom.
  virtual void PlaceClient();
  int TopInset = 0;
  int BottomInset = 0;

 private:
  TMDIClient* mdiClient_;
  TResId menu_;
};
