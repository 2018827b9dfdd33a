// The platform's own window module: registers the standard control and dialog classes and sets the desktop's look.
#include "platform/user/controls/private/controlclasses.h"

#include "platform/kernel/module.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace telva {

void StartDisplayClipboard();
void StopDisplayClipboard();

namespace {

// One look for every window: Qt's Fusion style with the system colours of the GDI.
void SetLook() {
  if (!qApp) return;
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  auto qt = [](int index) {
    COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  QPalette p = QApplication::style()->standardPalette();
  p.setColor(QPalette::Window, qt(COLOR_BTNFACE));
  p.setColor(QPalette::Button, qt(COLOR_BTNFACE));
  p.setColor(QPalette::Base, qt(COLOR_WINDOW));
  p.setColor(QPalette::Text, qt(COLOR_WINDOWTEXT));
  p.setColor(QPalette::WindowText, qt(COLOR_WINDOWTEXT));
  p.setColor(QPalette::ButtonText, qt(COLOR_BTNTEXT));
  p.setColor(QPalette::Highlight, qt(COLOR_HIGHLIGHT));
  p.setColor(QPalette::HighlightedText, qt(COLOR_HIGHLIGHTTEXT));
  p.setColor(QPalette::Disabled, QPalette::Text, qt(COLOR_GRAYTEXT));
  p.setColor(QPalette::Disabled, QPalette::WindowText, qt(COLOR_GRAYTEXT));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, qt(COLOR_GRAYTEXT));
  QApplication::setPalette(p);
}

int UserMain(HINSTANCE) {
  RegisterDialogClass();
  RegisterButtonClass();
  RegisterEditClass();
  RegisterStaticClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
  SetLook();
  StartDisplayClipboard();
  return 1;
}

int UserExit(int) {
  StopDisplayClipboard();
  return 1;
}

const TModuleDeclaration kUser("USER", {}, {}, TModuleHooks{UserMain, UserExit});

}  // namespace
}  // namespace telva
