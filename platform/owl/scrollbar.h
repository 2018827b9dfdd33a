// Class library scroll bar control: TScrollBar moves its own thumb as the person scrolls it.
#pragma once

#include "platform/owl/control.h"

struct TScrollBarData {
  int LowValue = 0;
  int HighValue = 0;
  int Position = 0;
};

class TScrollBar : public TControl {
 public:
  TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar, TModule* module = nullptr);
  TScrollBar(TWindow* parent, int resourceId, TModule* module = nullptr);
  const char* GetClassName() override { return WC_SCROLLBAR; }

  void GetRange(int& min, int& max) const;
  void SetRange(int min, int max);
  int GetPosition() const;
  void SetPosition(int thumbPos);
  // Moves the thumb by delta within the range; answers the distance moved.
  int DeltaPos(int delta);

  // What the person's scrolling does; each moves the thumb.
  virtual void SBLineUp();
  virtual void SBLineDown();
  virtual void SBPageUp();
  virtual void SBPageDown();
  virtual void SBThumbPosition(int thumbPos);
  virtual void SBThumbTrack(int thumbPos);
  virtual void SBTop();
  virtual void SBBottom();
  virtual void SBEndScroll() {}

  UINT Transfer(void* buffer, TTransferDirection direction) override;
  UINT TransferAlignment() const override { return alignof(TScrollBarData); }

  int LineMagnitude = 1;
  int PageMagnitude = 10;

  DECLARE_RESPONSE_TABLE(TScrollBar);

 protected:
  void SetupWindow() override;
  // The scroll message the parent passes on.
  LRESULT EvScroll(WPARAM code, LPARAM lParam);
};
