// What the standard controls' Qt widgets share: their fonts and shown texts (platform-internal).
#pragma once

#include "platform/display/private/widgets.h"
#include "platform/user/controls/private/controlclasses.h"

#include <QFont>
#include <QString>

namespace telva {

// The font a control was given with WM_SETFONT (0: the system font).
inline QFont ControlQtFont(HFONT font) { return QtFontOf(ControlFont(font)); }

// A control's text as a person reads it (see TextWithoutMnemonic). For Qt
// buttons, whose own rule is the same, the text stays as it is.
inline QString WithoutMnemonic(const std::string& text) { return QString::fromStdString(TextWithoutMnemonic(text)); }

}  // namespace telva
