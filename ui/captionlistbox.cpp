// The caption list box: row blocks that live and die with their rows, rows drawn at the caption's tab stops, captions that follow the list's horizontal scrolling.
#include "ui/captionlistbox.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "platform/kernel/version.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kBitmapTextStart = 14;  // text starts this far right of a row's bitmap
constexpr std::size_t kRowBytes = 512;  // a row's text: at most 511 characters

// Where the list's items are drawn across: its client width without bars and frame.
// Every row is as wide; the top row's place is found without counting rows.
int ListClientWidth(TListBox* list) {
  RECT r;
  if (list->GetItemRect(std::max(list->GetTopIndex(), 0), r) >= 0 && r.right > r.left) return r.right - r.left;
  GetClientRect(list->HWindow, &r);
  return r.right - r.left;
}

// WIN31Algo of [Features]: 1 offsets the caption by percentage, 0 by the
// raw scroll position; missing, Windows before 3.95 scrolls by percentage.
int ReadScrollMode() {
  int mode = static_cast<int>(GetPrivateProfileInt("Features", "WIN31Algo", -1, "telva.ini"));
  if (mode == 0 || mode == 1) return mode;
  DWORD version = GetVersion();
  int major = LOBYTE(LOWORD(version)), minor = HIBYTE(LOWORD(version));
  return (major < 3 || minor < 95) ? 1 : 0;
}

}  // namespace

// --- Bitmap routines ------------------------------------------------------------

int DrawBitmapOpaque(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP bm;
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return 0;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return 0;
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  return 1;
}

int DrawBitmapTransparent(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP bm;
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return 0;
  HDC picture = CreateCompatibleDC(dc);
  HDC maskDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  if (!picture || !maskDc || !mask) {
    if (picture) DeleteDC(picture);
    if (maskDc) DeleteDC(maskDc);
    if (mask) DeleteObject(mask);
    return 0;
  }
  HGDIOBJ oldPicture = SelectObject(picture, bitmap);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  // White pixels of the bitmap become 1 in the mask.
  SetBkColor(picture, RGB(255, 255, 255));
  BitBlt(maskDc, 0, 0, bm.bmWidth, bm.bmHeight, picture, 0, 0, SRCCOPY);
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, picture, 0, 0, SRCINVERT);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, maskDc, 0, 0, SRCAND);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, picture, 0, 0, SRCINVERT);
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
  SelectObject(picture, oldPicture);
  SelectObject(maskDc, oldMask);
  DeleteDC(picture);
  DeleteDC(maskDc);
  DeleteObject(mask);
  return 1;
}

// --- TCCaptionWindow -----------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCCaptionWindow, TListBox)
  EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
END_RESPONSE_TABLE;

TCCaptionWindow::TCCaptionWindow(TWindow* parent, TListBox* list, int id, TModule* module, int textStart)
    : TListBox(parent, id, module), textStart_(textStart), list_(list), scrollMode_(ReadScrollMode()) {}

void TCCaptionWindow::SetupWindow() {
  TListBox::SetupWindow();
  if (!caption_.empty()) AddString(caption_.c_str());
  if (!tabs_.empty()) TListBox::SetTabStops(static_cast<int>(tabs_.size()), tabs_.data());
}

void TCCaptionWindow::ChangeCaption(const char* text) {
  caption_ = text ? text : "";
  if (!HWindow) return;
  TListBox::ClearList();
  AddString(caption_.c_str());
}

void TCCaptionWindow::SetTabStops(int count, const int* stops) {
  tabs_.assign(stops, stops + (stops && count > 0 ? count : 0));
  if (HWindow) TListBox::SetTabStops(static_cast<int>(tabs_.size()), tabs_.data());
}

void TCCaptionWindow::DrawItem(DRAWITEMSTRUCT& d) {
  int pos = list_ && list_->HWindow ? GetScrollPos(list_->HWindow, SB_HORZ) : 0;
  if (scrollMode_ == 1 && list_ && list_->HWindow) {
    int scrollable = list_->GetHorizontalExtent() - ListClientWidth(list_);
    offset_ = scrollable > 0 ? static_cast<int>(pos * static_cast<double>(scrollable) / 100.0) : 0;
  } else {
    offset_ = pos;
  }
  // The captions move as the rows do: once, by the offset of the view.
  DWORD origin = GetViewportOrg(d.hDC);
  SetViewportOrg(d.hDC, static_cast<INT16>(LOWORD(origin)) - offset_, static_cast<INT16>(HIWORD(origin)));
  int oldMode = SetBkMode(d.hDC, TRANSPARENT);
  COLORREF oldText = SetTextColor(d.hDC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(d.hDC, GetSysColor(COLOR_WINDOW));
  TabbedTextOut(d.hDC, textStart_ + 2, d.rcItem.top, caption_.c_str(), static_cast<int>(caption_.size()),
                static_cast<int>(tabs_.size()), tabs_.data(), d.rcItem.left);
  SetTextColor(d.hDC, oldText);
  SetBkMode(d.hDC, oldMode);
  SetViewportOrg(d.hDC, static_cast<INT16>(LOWORD(origin)), static_cast<INT16>(HIWORD(origin)));
}

// --- TCCaptionListBox ---------------------------------------------------------------

TCCaptionListBox::TCCaptionListBox(TWindow* parent, int id, int captionControl, TModule* module, int withBitmaps)
    : TListBox(parent, id, module),
      caption_(new TCCaptionWindow(parent, this, captionControl, module, withBitmaps ? kBitmapTextStart : 0)),
      withBitmaps_(withBitmaps) {}

TCCaptionListBox::~TCCaptionListBox() {
  // A list deleted with its window still up frees its blocks here.
  if (HWindow && ::IsWindow(HWindow)) ClearList();
  if (caption_) caption_->list_ = nullptr;
}

TSCaptionItem* TCCaptionListBox::Block(int index) const {
  if (!HWindow || index < 0 || index >= GetCount()) return nullptr;
  return reinterpret_cast<TSCaptionItem*>(TListBox::GetItemData(index));
}

int TCCaptionListBox::Attach(int index, HBITMAP bitmap) {
  if (index < 0) return index;
  auto block = std::make_unique<TSCaptionItem>();
  block->bitmap = bitmap;
  if (TListBox::SetItemData(index, reinterpret_cast<LPARAM>(block.get())) < 0) return index;
  block.release();  // the row owns it now
  return index;
}

int TCCaptionListBox::AddString(const char* text) { return AddItem(0, text); }

int TCCaptionListBox::AddItem(HBITMAP bitmap, const char* text) { return Attach(TListBox::AddString(text), bitmap); }

int TCCaptionListBox::InsertString(const char* text, int index) { return InsertItem(0, text, index); }

int TCCaptionListBox::InsertItem(HBITMAP bitmap, const char* text, int index) {
  return Attach(TListBox::InsertString(text, index), bitmap);
}

LPARAM TCCaptionListBox::GetItemData(int index) const {
  TSCaptionItem* block = Block(index);
  return block ? static_cast<LPARAM>(block->value) : 0;
}

int TCCaptionListBox::SetItemData(int index, LPARAM value) {
  TSCaptionItem* block = Block(index);
  if (!block) return LB_ERR;
  block->value = static_cast<std::uint32_t>(value);
  return 0;
}

int TCCaptionListBox::DeleteString(int index) {
  delete Block(index);
  if (index >= 0 && index < GetCount()) TListBox::SetItemData(index, 0);
  return TListBox::DeleteString(index);
}

void TCCaptionListBox::ClearList() {
  // From the last row on, so that no delete moves the rows behind it.
  for (int i = GetCount() - 1; i >= 0; --i) DeleteString(i);
  TListBox::ClearList();
}

void TCCaptionListBox::CleanupWindow() {
  ClearList();
  TListBox::CleanupWindow();
}

void TCCaptionListBox::SetTabStops(int count, const int* stops) {
  TListBox::SetTabStops(count, stops);
  if (caption_) caption_->SetTabStops(count, stops);
}

void TCCaptionListBox::ChangeCaption(const char* text) {
  if (caption_) caption_->ChangeCaption(text);
}

void TCCaptionListBox::SetHorizontalExtent(int pixels) {
  extent_ = pixels;
  TListBox::SetHorizontalExtent(pixels);
  SetScrollRange(HWindow, SB_HORZ, 0, 100, TRUE);
}

void TCCaptionListBox::DrawEntry(DRAWITEMSTRUCT& d) {
  if (d.itemID != static_cast<UINT>(-1)) {
    RECT r = d.rcItem;
    // The row runs across the whole scrollable width (at least the view).
    r.left = 0;
    r.right = std::max(extent_, static_cast<int>(d.rcItem.right));
    bool selected = d.itemState & ODS_SELECTED;
    COLORREF oldText = 0;
    COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    if (selected) oldText = SetTextColor(d.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(d.hDC, &r, brush);
    SetBkColor(d.hDC, back);
    if (withBitmaps_) {
      TSCaptionItem* block = Block(static_cast<int>(d.itemID));
      if (block && block->bitmap && IsGDIObject(block->bitmap))
        DrawBitmapTransparent(d.hDC, block->bitmap, r.left + 2, r.top + 2);
    }
    char text[kRowBytes];
    CopyString(static_cast<int>(d.itemID), text, sizeof text);
    static const std::vector<int> kNoTabs;
    const std::vector<int>& tabs = caption_ ? caption_->TabStops() : kNoTabs;
    int oldMode = SetBkMode(d.hDC, TRANSPARENT);
    TabbedTextOut(d.hDC, r.left + 2 + (withBitmaps_ ? kBitmapTextStart : 0), r.top, text,
                  static_cast<int>(std::strlen(text)), static_cast<int>(tabs.size()), tabs.data(), 0);
    SetBkMode(d.hDC, oldMode);
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &r);
    if (selected) SetTextColor(d.hDC, oldText);
    DeleteObject(brush);
  }
  // The captions redraw with the offset the rows were drawn with.
  if (caption_ && caption_->HWindow) InvalidateRect(caption_->HWindow, nullptr, TRUE);
}
