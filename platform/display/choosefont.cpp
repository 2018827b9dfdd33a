// The font dialog: Qt's font dialog filling the caller's LOGFONT, or the stand-in tests set.
#include "platform/display/commdlg.h"

#include "platform/display/private/widgets.h"
#include "platform/kernel/kernel.h"
#include "platform/display/private/qtdialog.h"

#include <QFontDialog>
#include <QFontInfo>

#include <cmath>

namespace telva {
namespace {

FontDialogStandIn g_standIn;

constexpr int kScreenDpi = 96;

QFont ToQt(const LOGFONT& lf) {
  HFONT h = CreateFontIndirect(&lf);
  QFont f = QtFontOf(h);
  DeleteObject(h);
  return f;
}

LOGFONT FromQt(const QFont& f) {
  LOGFONT lf;
  // Qt reports a pixel size of -1 for a font set in points, so points are converted: 10 points
  // give 13 pixels.
  int pixels = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(std::lround(f.pointSizeF() * kScreenDpi / 72.0));
  lf.lfHeight = static_cast<INT16>(-pixels);
  lf.lfWeight = static_cast<INT16>(f.bold() ? 700 : 400);
  lf.lfItalic = f.italic() ? 1 : 0;
  lf.lfUnderline = f.underline() ? 1 : 0;
  lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
  CopyText(lf.lfFaceName, sizeof lf.lfFaceName, f.family().toStdString());
  return lf;
}

int PointTenths(const LOGFONT& lf) {
  // A negative height is the glyph size itself; a positive one is scaled by 4/5, so 20 gives 16
  // pixels and then 120 tenths.
  int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 4 / 5;
  return static_cast<int>(std::lround(pixels * 720.0 / kScreenDpi));
}

}  // namespace

void SetFontDialogStandIn(FontDialogStandIn standIn) { g_standIn = std::move(standIn); }

}  // namespace telva

using namespace telva;

BOOL ChooseFont(CHOOSEFONT* cf) {
  if (!cf || !cf->lpLogFont) return FALSE;
  LOGFONT initial;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) initial = *cf->lpLogFont;
  else initial.lfHeight = -13;
  std::optional<LOGFONT> chosen;
  if (g_standIn) {
    chosen = g_standIn(cf->hwndOwner, initial);
  } else if (DisplayRunning()) {
    QFontDialog dialog(ToQt(initial), OwnerWidget(cf->hwndOwner));
    dialog.setWindowTitle("Font");
    if (RunQtDialog(&dialog, cf->hwndOwner) == QDialog::Accepted) chosen = FromQt(dialog.selectedFont());
  }
  if (!chosen) return FALSE;
  chosen->lfFaceName[sizeof chosen->lfFaceName - 1] = '\0';
  *cf->lpLogFont = *chosen;
  cf->iPointSize = PointTenths(*chosen);
  return TRUE;
}
