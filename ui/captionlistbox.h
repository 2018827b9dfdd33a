// TCCaptionListBox and TCCaptionWindow: an owner-drawn list of tab-separated rows with optional bitmaps, and the column captions above it that follow its horizontal scrolling.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/owl/listbox.h"

#include <cstdint>
#include <string>
#include <vector>

/*
 *   caption control  | Name      Number      Date        |  TCCaptionWindow (one row)
 *   list control     | [bmp] Anna  0711 777   01.02.     |  TCCaptionListBox rows
 *                    |<--- scrolled by the list's bar --->|
 *
 * Rows and captions are drawn at the same tab stops (pixels, as TabbedTextOut
 * takes them) and moved by the same horizontal offset.
 */

// Every row owns one of these, attached as its list box item data.
struct TSCaptionItem {
  TSCaptionItem() { ++alive_; }
  ~TSCaptionItem() { --alive_; }
  TSCaptionItem(const TSCaptionItem&) = delete;
  TSCaptionItem& operator=(const TSCaptionItem&) = delete;
  // How many blocks exist: as many as there are rows in every caption list.
  static int Alive() { return alive_; }

  std::uint32_t value = 0;  // what SetItemData stores
  HBITMAP bitmap = 0;       // 0 for a row without bitmap; the one who adds the row keeps it

 private:
  static inline int alive_ = 0;
};

class TCCaptionWindow : public TListBox {
 public:
  // textStart: 14 when the list shows bitmaps, else 0.
  TCCaptionWindow(TWindow* parent, TListBox* list, int id, TModule* module, int textStart);

  void ChangeCaption(const char* text);
  void SetTabStops(int count, const int* stops);
  void DrawItem(DRAWITEMSTRUCT& drawInfo) override;

  // 1: offset by percentage of the scrollable width; 0: offset = scroll position.
  int ScrollMode() const { return scrollMode_; }
  // The offset of the last drawing.
  int Offset() const { return offset_; }
  const std::vector<int>& TabStops() const { return tabs_; }
  const std::string& Caption() const { return caption_; }

  DECLARE_RESPONSE_TABLE(TCCaptionWindow);

 protected:
  void SetupWindow() override;

 private:
  int offset_ = 0;
  std::vector<int> tabs_;
  std::string caption_;
  int textStart_;
  TListBox* list_;  // the list it labels; null once that is gone
  int scrollMode_;
  friend class TCCaptionListBox;
};

class TCCaptionListBox : public TListBox {
 public:
  // The list on control id of the parent dialog, its captions on captionControl.
  TCCaptionListBox(TWindow* parent, int id, int captionControl, TModule* module, int withBitmaps);
  ~TCCaptionListBox() override;

  int AddString(const char* text) override;
  int AddItem(HBITMAP bitmap, const char* text);
  int InsertString(const char* text, int index) override;
  int InsertItem(HBITMAP bitmap, const char* text, int index);
  int DeleteString(int index) override;
  void ClearList() override;
  // The row block's value (what the Part's rows keep), not the block itself.
  LPARAM GetItemData(int index) const override;
  int SetItemData(int index, LPARAM value) override;
  void SetTabStops(int count, const int* stops);
  void ChangeCaption(const char* text);
  void SetHorizontalExtent(int pixels);

  void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) override { DrawEntry(drawInfo); }
  void ODAFocus(DRAWITEMSTRUCT& drawInfo) override { DrawEntry(drawInfo); }
  void ODASelect(DRAWITEMSTRUCT& drawInfo) override { DrawEntry(drawInfo); }

  TCCaptionWindow* CaptionWindow() const { return caption_; }
  int HorizontalExtent() const { return extent_; }
  bool WithBitmaps() const { return withBitmaps_ != 0; }

 protected:
  void CleanupWindow() override;
  void DrawEntry(DRAWITEMSTRUCT& drawInfo);

 private:
  TSCaptionItem* Block(int index) const;
  // Gives the row at index (an answer of the list) a new block.
  int Attach(int index, HBITMAP bitmap);

  // The caption window is a control of the same dialog; as every child
  // object of a dialog it is deleted with the dialog.
  TCCaptionWindow* caption_;
  int extent_ = 0;
  int withBitmaps_;
};

// The bitmap at its full size at (x, y); 0 when the bitmap is 0 or no
// memory context can be made.
int DrawBitmapOpaque(HDC dc, HBITMAP bitmap, int x, int y);
// The same with white transparent: what lies below shows through.
int DrawBitmapTransparent(HDC dc, HBITMAP bitmap, int x, int y);
