// Class library scroll bar control: range, position and the reaction to each scroll code.
#include "platform/owl/scrollbar.h"

#include <algorithm>
#include <cstring>

// One handler serves both directions, because the horizontal and vertical scroll codes share their
// values: SB_LINELEFT equals SB_LINEUP.
DEFINE_RESPONSE_TABLE1(TScrollBar, TControl)
  EV_MESSAGE(WM_HSCROLL, EvScroll),
  EV_MESSAGE(WM_VSCROLL, EvScroll),
END_RESPONSE_TABLE;

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  Attr.Style = (Attr.Style & ~WS_TABSTOP) | (isHScrollBar ? SBS_HORZ : SBS_VERT);
  EnableTransfer();
}

// The direction and the other styles come from the dialog template, so Attr.Style is left alone
// here.
TScrollBar::TScrollBar(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {
  EnableTransfer();
}

// A bar without a range of its own gets 0 to 100.
void TScrollBar::SetupWindow() {
  TControl::SetupWindow();
  int min, max;
  GetRange(min, max);
  // Equal ends count as no range, so a bar meant to have an empty range must be given it after
  // this call.
  if (min == max) SetRange(0, 100);
}

void TScrollBar::GetRange(int& min, int& max) const { ::GetScrollRange(HWindow, SB_CTL, &min, &max); }
void TScrollBar::SetRange(int min, int max) { ::SetScrollRange(HWindow, SB_CTL, min, max, TRUE); }
int TScrollBar::GetPosition() const { return ::GetScrollPos(HWindow, SB_CTL); }

void TScrollBar::SetPosition(int thumbPos) {
  int min, max;
  GetRange(min, max);
  // std::clamp requires min <= max, so SetRange must be given its ends in that order.
  thumbPos = std::clamp(thumbPos, min, max);
  // Setting an unchanged position is skipped, which spares a redraw.
  if (thumbPos != GetPosition()) ::SetScrollPos(HWindow, SB_CTL, thumbPos, TRUE);
}

int TScrollBar::DeltaPos(int delta) {
  int old = GetPosition();
  SetPosition(old + delta);
  // Reads the position back because SetPosition may have cut the move short: from 95 in a range of
  // 0 to 100, a delta of 10 answers 5.
  return GetPosition() - old;
}

void TScrollBar::SBLineUp() { DeltaPos(-LineMagnitude); }
void TScrollBar::SBLineDown() { DeltaPos(LineMagnitude); }
void TScrollBar::SBPageUp() { DeltaPos(-PageMagnitude); }
void TScrollBar::SBPageDown() { DeltaPos(PageMagnitude); }
void TScrollBar::SBThumbPosition(int thumbPos) { SetPosition(thumbPos); }
// Follows the thumb while it is still being dragged; an override can hold back such updates and
// act on SBThumbPosition alone.
void TScrollBar::SBThumbTrack(int thumbPos) { SetPosition(thumbPos); }

void TScrollBar::SBTop() {
  int min, max;
  GetRange(min, max);
  SetPosition(min);
}

void TScrollBar::SBBottom() {
  int min, max;
  GetRange(min, max);
  SetPosition(max);
}

LRESULT TScrollBar::EvScroll(WPARAM code, LPARAM lParam) {
  // The position arrives in 16 bits, and the signed cast keeps negative ones: 0xFFFB becomes -5.
  int pos = static_cast<INT16>(LOWORD(lParam));
  switch (code) {
    case SB_LINEUP: SBLineUp(); break;
    case SB_LINEDOWN: SBLineDown(); break;
    case SB_PAGEUP: SBPageUp(); break;
    case SB_PAGEDOWN: SBPageDown(); break;
    case SB_THUMBPOSITION: SBThumbPosition(pos); break;
    case SB_THUMBTRACK: SBThumbTrack(pos); break;
    case SB_TOP: SBTop(); break;
    case SB_BOTTOM: SBBottom(); break;
    case SB_ENDSCROLL: SBEndScroll(); break;
  }
  return 0;
}

UINT TScrollBar::Transfer(void* buffer, TTransferDirection direction) {
  TScrollBarData data;
  if (direction == tdGetData) {
    GetRange(data.LowValue, data.HighValue);
    data.Position = GetPosition();
    std::memcpy(buffer, &data, sizeof data);
  } else if (direction == tdSetData) {
    std::memcpy(&data, buffer, sizeof data);
    // The range must come first, since SetPosition clamps to the range in force: with an old range
    // of 0 to 10, a position of 50 set first would end as 10.
    SetRange(data.LowValue, data.HighValue);
    SetPosition(data.Position);
  }
  // Any other direction moves no data and just learns the size.
  return sizeof data;
}
