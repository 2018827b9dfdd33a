// Class library controls: TControl and the button and static kinds (TButton, TCheckBox, TRadioButton, TGroupBox, TStatic).
#pragma once

#include "platform/user/controls/controls.h"
#include "platform/owl/window.h"

// What TransferData does with a transfer buffer.
enum TTransferDirection { tdGetData, tdSetData, tdSizeData };

// Check states of check boxes and radio buttons.
#define BF_UNCHECKED 0
#define BF_CHECKED 1
#define BF_GRAYED 2

/*
 * A control object is made either with a position (its window is made when
 * its parent's is) or with the id of a control of its parent dialog's
 * template (it is bound to that window when the dialog sets up). Either
 * way its messages pass its response table before the control's own
 * procedure, so a derived class can subclass it.
 */
class TControl : public TWindow {
 public:
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module = nullptr);
  TControl(TWindow* parent, int resourceId, TModule* module = nullptr);

  // Binds a control of the parent's template; false when the template has none of that id.
  bool Create() override;
  int GetId() const { return Attr.Id; }
  bool IsFromResource() const { return fromResource_; }

  // Owner-drawn controls: the parent's WM_DRAWITEM comes to DrawItem, which
  // calls the one of the three the action asks for.
  virtual void DrawItem(DRAWITEMSTRUCT& drawInfo);
  virtual void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) { (void)drawInfo; }
  virtual void ODAFocus(DRAWITEMSTRUCT& drawInfo) { (void)drawInfo; }
  virtual void ODASelect(DRAWITEMSTRUCT& drawInfo) { (void)drawInfo; }
  virtual void MeasureItem(MEASUREITEMSTRUCT& measureInfo) { (void)measureInfo; }

  // Transfer buffers: each control that transfers takes its field in turn,
  // aligned as a C++ struct of the same fields would be. Transfer answers
  // the field's size.
  virtual UINT Transfer(void* buffer, TTransferDirection direction);
  virtual UINT TransferAlignment() const { return 1; }
  void EnableTransfer() { transfer_ = true; }
  void DisableTransfer() { transfer_ = false; }
  bool IsTransferEnabled() const { return transfer_; }

  DECLARE_RESPONSE_TABLE(TControl);

 protected:
  LRESULT EvDrawItem(WPARAM, LPARAM);
  LRESULT EvMeasureItem(WPARAM, LPARAM);
  bool fromResource_ = false;
  bool transfer_ = false;
};

class TButton : public TControl {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false,
          TModule* module = nullptr);
  TButton(TWindow* parent, int resourceId, TModule* module = nullptr);
  const char* GetClassName() override { return WC_BUTTON; }
  bool IsDefPB = false;
};

class TGroupBox;

class TCheckBox : public TButton {
 public:
  TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group = nullptr,
            TModule* module = nullptr);
  TCheckBox(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);

  void Check() { SetCheck(BF_CHECKED); }
  void Uncheck() { SetCheck(BF_UNCHECKED); }
  void Toggle();
  UINT GetCheck() const;
  void SetCheck(UINT check);
  // A 16-bit check state.
  UINT Transfer(void* buffer, TTransferDirection direction) override;
  UINT TransferAlignment() const override { return alignof(std::uint16_t); }

  TGroupBox* Group = nullptr;
};

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group = nullptr,
               TModule* module = nullptr);
  TRadioButton(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module = nullptr);
  TGroupBox(TWindow* parent, int resourceId, TModule* module = nullptr);
  const char* GetClassName() override { return WC_BUTTON; }
};

class TStatic : public TControl {
 public:
  TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, UINT textLen = 0,
          TModule* module = nullptr);
  TStatic(TWindow* parent, int resourceId, UINT textLen = 0, TModule* module = nullptr);
  const char* GetClassName() override { return WC_STATIC; }

  // Copies at most maxChars - 1 bytes (cut at a character boundary); answers the bytes copied.
  int GetText(char* str, int maxChars) const;
  std::string GetText() const;
  void SetText(const char* str);
  int GetTextLen() const;
  void Clear() { SetText(""); }
  // TextLen bytes of text, terminator included (when transfer is enabled).
  UINT Transfer(void* buffer, TTransferDirection direction) override;

  UINT TextLen = 0;
};
