// The colour dialog: Qt's colour dialog with the 16 custom colours, or the stand-in tests set.
#include "platform/display/commdlg.h"

#include "platform/display/private/qtdialog.h"

#include <QColorDialog>

namespace telva {
namespace {

ColorDialogStandIn g_standIn;

QColor ToQt(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQt(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

}  // namespace

void SetColorDialogStandIn(ColorDialogStandIn standIn) { g_standIn = std::move(standIn); }

}  // namespace telva

using namespace telva;

BOOL ChooseColor(CHOOSECOLOR* cc) {
  if (!cc) return FALSE;
  COLORREF initial = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
  if (g_standIn) {
    std::optional<COLORREF> chosen = g_standIn(cc->hwndOwner, initial);
    if (!chosen) return FALSE;
    cc->rgbResult = *chosen;
    return TRUE;
  }
  if (cc->lpCustColors)
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQt(cc->lpCustColors[i]));
  QColorDialog dialog(ToQt(initial), OwnerWidget(cc->hwndOwner));
  dialog.setWindowTitle("Color");
  bool ok = RunQtDialog(&dialog, cc->hwndOwner) == QDialog::Accepted;
  // The custom colours are the dialog's to keep, chosen or not.
  if (cc->lpCustColors)
    for (int i = 0; i < 16; ++i) cc->lpCustColors[i] = FromQt(QColorDialog::customColor(i));
  if (!ok) return FALSE;
  cc->rgbResult = FromQt(dialog.selectedColor());
  return TRUE;
}
