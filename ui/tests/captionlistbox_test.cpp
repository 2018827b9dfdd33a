// The caption list box: row blocks freed with their rows, rows and captions at the same tab stops and following the horizontal scrolling, bitmap rows, the scroll mode setting.
#include "ui/captionlistbox.h"

#include "tests/uitest.h"

#include "platform/user/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/owl/dialog.h"
#include "platform/kernel/profile.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using uitest::Panel;

constexpr int kTabs[] = {90, 190, 290};

// A call-list view: the list on control 104 with its captions on 106.
class TCLogView : public TDialog {
 public:
  TCLogView(TModule* module, int withBitmaps) : TDialog(nullptr, 200, module) {
    list = new TCCaptionListBox(this, 104, 106, module, withBitmaps);
  }
  TCCaptionListBox* list;
};

class CaptionListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = std::make_unique<Panel>("Lists", 700, 600, 60, 40);
    desk.RunUntilIdle();
    module = std::make_unique<TModule>("UiTests", uitest::TestInstance());
  }
  void TearDown() override {
    panel->InTask([&] { view.reset(); });
    panel.reset();
  }
  void Open(int withBitmaps, bool captions = true) {
    panel->InTask([&] {
      view = std::make_unique<TCLogView>(module.get(), withBitmaps);
      if (captions) {
        view->list->ChangeCaption("Name\tNumber\tDate\tNote");
        view->list->SetTabStops(3, kTabs);
      }
      ASSERT_TRUE(view->Create());
    });
    desk.RunUntilIdle();
  }
  void InTask(const std::function<void()>& fn) {
    panel->InTask(fn);
    desk.RunUntilIdle();
  }
  TCCaptionListBox* List() { return view->list; }
  HWND ListWindow() { return view->list->HWindow; }
  HWND CaptionWindow() { return view->list->CaptionWindow()->HWindow; }
  // The leftmost dark pixel of a window's image from x on, in the rows [top, bottom).
  // (The dotted focus frame of the list's first row lies outside these rows.)
  int DarkFrom(HWND hwnd, int x, int top, int bottom) {
    RECT r;
    GetClientRect(hwnd, &r);
    uitest::Extent e = uitest::FindColour(hwnd, RGB(0, 0, 0), 100, RECT{std::max(x, 3), top, r.right - 20, bottom});
    return e.Found() ? e.left : -1;
  }

  telva::TestDesktop desk;
  std::unique_ptr<Panel> panel;
  std::unique_ptr<TModule> module;
  std::unique_ptr<TCLogView> view;
};

TEST_F(CaptionListBoxTest, EveryRowOwnsABlockWithItsValue) {
  Open(0);
  int before = TSCaptionItem::Alive();
  InTask([&] {
    TCCaptionListBox* l = List();
    EXPECT_EQ(l->AddString("Anna\t0711 777"), 0);
    EXPECT_EQ(l->AddString("Bert\t089 123"), 1);
    EXPECT_EQ(l->InsertString("Carl\t030 456", 1), 1);
    EXPECT_EQ(l->GetItemData(0), 0);
    EXPECT_EQ(l->SetItemData(0, 0xDEADBEEF), 0);
    l->SetItemData(1, 11);
    l->SetItemData(2, 22);
    EXPECT_EQ(static_cast<std::uint32_t>(l->GetItemData(0)), 0xDEADBEEFu);
    EXPECT_EQ(l->GetItemData(1), 11);
    EXPECT_EQ(TSCaptionItem::Alive(), before + 3);
    // Rows without a block, and rows that are not there.
    EXPECT_EQ(l->GetItemData(7), 0);
    EXPECT_EQ(l->SetItemData(7, 1), LB_ERR);
    // Deleting a row frees its block; the rows behind keep theirs.
    l->DeleteString(0);
    EXPECT_EQ(l->GetCount(), 2);
    EXPECT_EQ(l->GetItemData(0), 11);
    EXPECT_EQ(l->GetItemData(1), 22);
    EXPECT_EQ(TSCaptionItem::Alive(), before + 2);
    EXPECT_EQ(l->DeleteString(5), LB_ERR);
    l->ClearList();
    EXPECT_EQ(l->GetCount(), 0);
    EXPECT_EQ(TSCaptionItem::Alive(), before);
  });
}

TEST_F(CaptionListBoxTest, RowsLeftInTheListAreFreedWithItsWindowOrItsObject) {
  int before = TSCaptionItem::Alive();
  Open(0);
  InTask([&] {
    List()->AddString("Dora");
    List()->AddString("Emil");
    view->Destroy();
  });
  EXPECT_EQ(TSCaptionItem::Alive(), before);
  Open(1);
  InTask([&] {
    List()->AddString("Fritz");
    view.reset();  // the objects go while the windows are up
  });
  EXPECT_EQ(TSCaptionItem::Alive(), before);
}

TEST_F(CaptionListBoxTest, DeletingABitmapRowLeavesItsBitmapToItsOwner) {
  Open(1);
  HBITMAP in = LoadBitmap(uitest::TestInstance(), MAKEINTRESOURCE(301));
  ASSERT_TRUE(in);
  InTask([&] {
    List()->AddItem(in, "Anna\t0711 777");
    List()->InsertItem(in, "Bert\t089 123", 0);
    List()->DeleteString(0);
    List()->ClearList();
  });
  EXPECT_TRUE(IsGDIObject(in));
  EXPECT_TRUE(DeleteObject(in));
}

TEST_F(CaptionListBoxTest, RowsAndCaptionsShareTheTabStops) {
  Open(0);
  InTask([&] {
    List()->AddString("Anna Adler\t0711 777 123\t01.02.2027\tcalled back");
    List()->AddString("Bert Berger\t089 123\t03.02.2027");
  });
  desk.Screenshot(view->HWindow, "captionlistbox-columns");
  // The second column starts at the same x in the caption and in the rows.
  int caption = DarkFrom(CaptionWindow(), kTabs[0], 4, 13);
  int row = DarkFrom(ListWindow(), kTabs[0], 4, 13);
  ASSERT_GE(caption, kTabs[0]);
  EXPECT_LE(std::abs(caption - row), 1) << caption << " " << row;
  EXPECT_LT(caption, kTabs[0] + 8);
}

TEST_F(CaptionListBoxTest, TheCaptionFollowsHorizontalScrolling) {
  Open(0);
  // The first columns begin with the same letter after some room, so that
  // both show while the view is scrolled a little.
  InTask([&] {
    List()->ChangeCaption("      Name\tNumber\tDate\tNote");
    List()->AddString("      Nadja Adler\t0711 777 123\t01.02.2027\tcalled back about the offer");
    List()->SetHorizontalExtent(600);
  });
  int min = -1, max = -1;
  GetScrollRange(ListWindow(), SB_HORZ, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  EXPECT_EQ(List()->HorizontalExtent(), 600);
  RECT item;
  List()->GetItemRect(0, item);
  int width = item.right - item.left;
  // The list's own bar, as a person moves it: an arrow, the thumb, back home.
  struct Step {
    int code, pos;
    int column;  // the tab stop whose column is compared; -1: the first column
  } steps[] = {{SB_LINERIGHT, 0, -1}, {SB_THUMBPOSITION, 50, 2}, {SB_THUMBPOSITION, 100, 2},
               {SB_LINELEFT, 0, 2}, {SB_LEFT, 0, -1}};
  for (const Step& s : steps) {
    SendMessage(ListWindow(), WM_HSCROLL, s.code, MAKELPARAM(s.pos, 0));
    desk.RunUntilIdle();
    int pos = GetScrollPos(ListWindow(), SB_HORZ);
    int offset = static_cast<int>(pos * static_cast<double>(600 - width) / 100.0);
    EXPECT_EQ(List()->CaptionWindow()->Offset(), offset) << s.code << " " << pos;
    // Caption and row columns move together.
    int column = (s.column < 0 ? 0 : kTabs[s.column]) - offset;
    int caption = DarkFrom(CaptionWindow(), column, 4, 13);
    int row = DarkFrom(ListWindow(), column, 4, 13);
    ASSERT_GE(caption, 0) << s.code << " " << pos;
    ASSERT_GE(row, 0) << s.code << " " << pos;
    EXPECT_EQ(caption, row) << s.code << " " << pos;
    if (pos == 50) desk.Screenshot(view->HWindow, "captionlistbox-scrolled");
  }
}

TEST_F(CaptionListBoxTest, TheScrollModeComesFromWin31Algo) {
  struct Case {
    const char* value;  // null: no key
    int mode;
  } cases[] = {
      {nullptr, 1},  // missing: Windows 3.10 scrolls by percentage
      {"-1", 1},
      {"1", 1},
      {"0", 0},
  };
  for (const Case& c : cases) {
    WritePrivateProfileString("Features", "WIN31Algo", c.value, "telva.ini");
    Open(0);
    EXPECT_EQ(List()->CaptionWindow()->ScrollMode(), c.mode) << (c.value ? c.value : "missing");
    if (c.mode == 0) {
      InTask([&] {
        List()->AddString("Anna\t0711");
        List()->SetHorizontalExtent(900);
      });
      SendMessage(ListWindow(), WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(40, 0));
      desk.RunUntilIdle();
      EXPECT_EQ(List()->CaptionWindow()->Offset(), 40);  // the raw position
    }
    InTask([&] { view.reset(); });
  }
}

TEST_F(CaptionListBoxTest, ABitmapRowShowsItsBitmapTransparentAndItsText14PixelsOn) {
  Open(1);
  HBITMAP in = LoadBitmap(uitest::TestInstance(), MAKEINTRESOURCE(301));
  HBITMAP out = LoadBitmap(uitest::TestInstance(), MAKEINTRESOURCE(302));
  InTask([&] {
    List()->AddItem(in, "Anna Adler\t0711 777 123\t01.02.2027");
    List()->AddItem(out, "Bert Berger\t089 123\t03.02.2027");
    List()->AddString("Carl Christ\t030 456\t04.02.2027");
    List()->SetSelIndex(0);
  });
  desk.Screenshot(view->HWindow, "captionlistbox-bitmaps");
  RECT r;
  List()->GetItemRect(0, r);
  // The bitmap at (2, 2) of the row: its white shows the row's highlight,
  // its arrow its own green.
  std::uint32_t highlight = uitest::Pixel(ListWindow(), r.left + 1, r.top + 1);
  COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(highlight, (static_cast<std::uint32_t>(GetRValue(h)) << 16) | (GetGValue(h) << 8) | GetBValue(h));
  EXPECT_EQ(uitest::Pixel(ListWindow(), r.left + 2 + 0, r.top + 2 + 0), highlight);  // a white corner
  EXPECT_EQ(uitest::Pixel(ListWindow(), r.left + 2 + 3, r.top + 2 + 7), 0x1E9650u);  // the arrow
  // The text of the row without bitmap still starts 14 pixels on.
  RECT third;
  List()->GetItemRect(2, third);
  int text = DarkFrom(ListWindow(), third.left, third.top + 3, third.bottom - 3);
  EXPECT_GE(text - third.left, 2 + 14);
  EXPECT_LT(text - third.left, 2 + 14 + 4);
  InTask([&] { view.reset(); });
  DeleteObject(in);
  DeleteObject(out);
}

TEST_F(CaptionListBoxTest, AnEmptyListStillRepaintsItsCaption) {
  Open(0);
  HWND caption = CaptionWindow();
  HDC dc = GetDC(caption);
  SetPixel(dc, 3, 3, RGB(1, 2, 3));
  ReleaseDC(caption, dc);
  ASSERT_EQ(uitest::Pixel(caption, 3, 3), 0x010203u);
  InvalidateRect(ListWindow(), nullptr, TRUE);
  desk.RunUntilIdle();
  EXPECT_NE(uitest::Pixel(caption, 3, 3), 0x010203u);
}

TEST_F(CaptionListBoxTest, ALongRowIsDrawnWithinItsBuffer) {
  Open(0);
  std::string longRow(700, 'W');
  longRow[600] = '\t';
  InTask([&] {
    List()->AddString(longRow.c_str());
    List()->SetHorizontalExtent(20000);
  });
  EXPECT_EQ(List()->GetStringLen(0), 700);
  SendMessage(ListWindow(), WM_HSCROLL, SB_RIGHT, 0);
  desk.RunUntilIdle();
}

TEST_F(CaptionListBoxTest, ChangingTheCaptionReplacesItsOneRow) {
  Open(0);
  TListBox* caption = List()->CaptionWindow();
  EXPECT_EQ(caption->GetCount(), 1);
  InTask([&] { List()->ChangeCaption("Name\tCity"); });
  EXPECT_EQ(caption->GetCount(), 1);
  char text[32];
  caption->CopyString(0, text, sizeof text);
  EXPECT_STREQ(text, "Name\tCity");
  EXPECT_EQ(List()->CaptionWindow()->Caption(), "Name\tCity");
}

}  // namespace
