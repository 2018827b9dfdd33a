// Qt's own dialogs run from a task: shown without a modal loop of Qt's, while the task keeps serving its windows (platform-internal).
#pragma once

#include "platform/kernel/wintypes.h"

class QDialog;
class QWidget;

namespace telva {

// Shows the dialog over the owner (disabled meanwhile) and dispatches the
// task's messages until the person closes it; answers QDialog::Accepted or
// Rejected. A quit taken meanwhile is put back and rejects the dialog.
int RunQtDialog(QDialog* dialog, HWND owner);
// The widget of the owner's top-level window, for a dialog's parent (or null).
QWidget* OwnerWidget(HWND owner);

}  // namespace telva
