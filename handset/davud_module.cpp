// The handset library's module: its strings, the four handset layouts, the accelerators, the menu, the button pictures, and the load hooks.
#include "handset/davud_module.h"

#include "handset/davudview.h"

#include "Davud_embedded.h"
#include "lang/modulelanguage.h"
#include "platform/kernel/module.h"
#include "platform/user/accelerator.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/menu.h"
#include "ui/bitbutton.h"

namespace {

namespace bm = embedded::Davud;

// Each entry holds the English text, then " ___ ", then the German one under a single id. Both
// halves of 2005 carry one %s, so a caller can format either with the same argument; keep the
// placeholders equal when editing.
const TStringResource kStrings[] = {
    {1202, "Attention! ___ Achtung"},
    {1203, "Error! ___ Fehler"},
    {1206, "You have changed setup. Telvarion will be closed. ___ Um die Änderung wirksam werden zu lassen, muß "
           "Telvarion geschlossen werden."},
    {1207, "Unable to execute the mixer tool. ___ Fehler beim Start des Dienstprogramms."},
    {1208, "You have changed setup. Please close Telvarion after you finished the call. ___ Bitte schließen Sie "
           "Telvarion nachdem das Gespräch beendet wurde damit die Änderungen wirksam werden."},
    {2001, "Mixer Tool ___ Mixer Dienstprogramm"},
    {2002, "Se&tup... ___ &Setup"},
    {2003, "&Help... ___ &Hilfe"},
    {2004, "&About... ___ &Über"},
    {2005, "Invalid character in input.\nValid characters are \"%s\" ___ Ungültige Zeichen erkannt.\nGültig sind "
           "\"%s\"."},
    {2006, "Telvarion - Davud ___ Telvarion - Davud"},
};

// Layouts are drawn in pixels of the dialog font's usual base units
// (7 x 14) and written in dialog units, so that the pictures (whose
// buttons take their size) meet the text controls.
constexpr int X(int px) { return (px * 4 + 3) / 7; }
// A dialog unit is a quarter of the base width across and an eighth of the base height down, so
// both formulas divide by 7/4 pixels and round to the nearest unit. Y(20) is (160 + 7) / 14 = 11
// units, which is 19.25 pixels again: positions can shift by a pixel.
constexpr int Y(int px) { return (px * 8 + 7) / 14; }

constexpr DWORD kButton = BBS_PUSHBUTTON | WS_TABSTOP;
// The same bit is WS_POPUP in a window style, which a control inside a dialog must not have, so
// Bit strips it before the style reaches the template.
constexpr DWORD kHidden = 0x80000000L;  // marks an item to be made without WS_VISIBLE

// Takes pixels and converts them itself, so callers must not wrap the coordinates in X or Y. The
// 20 by 20 size is only a start, as the button takes its picture's size. WS_VISIBLE is cleared on
// the finished item, so it is gone even if Control put it there.
constexpr DLGITEMTEMPLATE Bit(int id, int x, int y, DWORD style = kButton) {
  DLGITEMTEMPLATE item = Control("", id, KN_BITBUTTONCLASS, style & ~kHidden, X(x), Y(y), X(20), Y(20));
  if (style & kHidden) item.style &= ~WS_VISIBLE;
  return item;
}
// The style given here replaces kButton altogether, so a lamp has no tab stop. It starts hidden,
// which lets two lamps share one place, as 1509 and 1510 do.
constexpr DLGITEMTEMPLATE Lamp(int id, int x, int y) { return Bit(id, x, y, BBS_SPRITE | kHidden); }
// The buttons of IDD_DAVUD2 that its menu stands for lie this far right, outside the window.
constexpr int kOut = 2000;

// SS_NOPREFIX shows an ampersand in the text as it is; without it "A & B" would lose the sign and
// underline a letter.
constexpr DWORD kLine = SS_LEFT | SS_NOPREFIX;

// The keypad, three keys across and four down, its top-left corner at x, y.
#define KEYPAD(x, y)                                                                                        \
  Bit(111, (x), (y)), Bit(112, (x) + 46, (y)), Bit(113, (x) + 92, (y)), Bit(114, (x), (y) + 34),              \
      Bit(115, (x) + 46, (y) + 34), Bit(116, (x) + 92, (y) + 34), Bit(117, (x), (y) + 68),                    \
      Bit(118, (x) + 46, (y) + 68), Bit(119, (x) + 92, (y) + 68), Bit(120, (x), (y) + 102),                   \
      Bit(110, (x) + 46, (y) + 102), Bit(121, (x) + 92, (y) + 102)

// The lamps, in one row: on/off hook and tone/pulse share their places.
#define LAMPS(x, y)                                                                                         \
  Lamp(1509, (x), (y)), Lamp(1510, (x), (y)), Lamp(1503, (x) + 66, (y)), Lamp(1504, (x) + 66, (y)),           \
      Lamp(1505, (x) + 112, (y)), Lamp(1506, (x) + 158, (y)), Lamp(1507, (x) + 204, (y)),                    \
      Lamp(1508, (x) + 250, (y))

// Five picture buttons, 502 to 506, 20 pixels apart, hidden at first and without a tab stop. Like
// KEYPAD and LAMPS this is a macro because it has to expand to several elements of an item array.
#define PICTURES(x, y)                                                                                      \
  Bit(502, (x), (y), BBS_BITMAP | kHidden), Bit(503, (x) + 20, (y), BBS_BITMAP | kHidden),                    \
      Bit(504, (x) + 40, (y), BBS_BITMAP | kHidden), Bit(505, (x) + 60, (y), BBS_BITMAP | kHidden),           \
      Bit(506, (x) + 80, (y), BBS_BITMAP | kHidden)

// WS_MINIMIZEBOX needs WS_SYSMENU beside it, so the two belong together.
constexpr DWORD kHandset = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;

// IDD_DAVUD1, the default: number, two display lines, lamps, hook buttons,
// keypad on the left and the function buttons on the right.
constexpr DLGITEMTEMPLATE kDavud1Items[] = {
    EditText(102, X(6), Y(6), X(294), Y(24), ES_AUTOHSCROLL),
    LText("", 103, X(8), Y(34), X(290), Y(15), kLine),
    LText("", 104, X(8), Y(50), X(290), Y(15), kLine),
    LAMPS(6, 70),
    Bit(135, 6, 90, BBS_DEFPUSHBUTTON | WS_TABSTOP),
    Bit(137, 112, 90, kButton | kHidden),
    Bit(136, 218, 90),
    KEYPAD(6, 128),
    Bit(126, 148, 128),
    Bit(131, 226, 128),
    Bit(123, 148, 156),
    Bit(129, 226, 156),
    Bit(124, 148, 184),
    Bit(139, 148, 184, kButton | kHidden),
    Bit(122, 226, 184),
    Bit(130, 148, 212),
    Bit(134, 226, 212),
    Bit(128, 148, 240, kButton | kHidden),
    Bit(501, 226, 240, BBS_BITMAP | WS_TABSTOP),
    PICTURES(6, 264),
};
// The width is the number field plus a margin of 6 on both sides: 6 + 294 + 6 = 306 pixels.
// Buttons 124 and 139 lie on the same spot with 139 hidden, so showing one calls for hiding the
// other.
constexpr DLGTEMPLATE kDavud1{.caption = "Davud",
                              .style = kHandset,
                              .x = 40,
                              .y = 40,
                              .cx = X(306),
                              .cy = Y(272),
                              .fontName = "MS Sans Serif",
                              .pointSize = 8,
                              .items = kDavud1Items};

// IDD_DAVUD: a three-line number display, and speaker, mute and help.
constexpr DLGITEMTEMPLATE kDavudItems[] = {
    EditText(102, X(6), Y(6), X(372), Y(54), ES_MULTILINE | ES_READONLY),
    LAMPS(6, 66),
    Bit(135, 6, 86, BBS_DEFPUSHBUTTON | WS_TABSTOP),
    Bit(137, 150, 86, kButton | kHidden),
    Bit(136, 296, 86),
    KEYPAD(6, 124),
    Bit(126, 148, 124),
    Bit(131, 226, 124),
    Bit(129, 304, 124),
    Bit(123, 148, 152),
    Bit(124, 226, 152),
    Bit(139, 226, 152, kButton | kHidden),
    Bit(122, 304, 152),
    Bit(130, 148, 180),
    Bit(134, 226, 180),
    Bit(128, 304, 180, kButton | kHidden),
    Bit(132, 148, 208),
    Bit(133, 226, 208),
    Bit(127, 304, 208, kButton | kHidden),
    Bit(4321, 148, 236),
    Bit(501, 304, 236, BBS_BITMAP | WS_TABSTOP),
    PICTURES(6, 262),
};
// Again 6 + 372 + 6 = 384 pixels wide. The shared place of 124 and 139 is at 226, 152 here, so
// code that swaps them should go by id and not by position.
constexpr DLGTEMPLATE kDavud{.caption = "Davud",
                             .style = kHandset,
                             .x = 40,
                             .y = 40,
                             .cx = X(384),
                             .cy = Y(268),
                             .fontName = "MS Sans Serif",
                             .pointSize = 8,
                             .items = kDavudItems};

// IDD_DAVUD2: wide and low, the modules and tools in its menu; the buttons
// the menu stands for lie outside the window, where their commands still work.
constexpr DLGITEMTEMPLATE kDavud2Items[] = {
    EditText(102, X(6), Y(8), X(300), Y(24), ES_AUTOHSCROLL),
    Bit(135, 314, 6, BBS_DEFPUSHBUTTON | WS_TABSTOP),
    Bit(137, 400, 6, kButton | kHidden),
    Bit(136, 486, 6),
    LText("", 103, X(8), Y(38), X(560), Y(15), kLine),
    LText("", 104, X(8), Y(54), X(560), Y(15), kLine),
    LAMPS(kOut + 8, 6),
    KEYPAD(kOut + 6, 30),
    Bit(126, kOut + 148, 30),
    Bit(131, kOut + 226, 30),
    Bit(123, kOut + 148, 58),
    Bit(129, kOut + 226, 58),
    Bit(124, kOut + 148, 86),
    Bit(139, kOut + 148, 86, kButton | kHidden),
    Bit(122, kOut + 226, 86),
    Bit(130, kOut + 148, 114),
    Bit(134, kOut + 226, 114),
    Bit(128, kOut + 148, 142, kButton | kHidden),
    Bit(501, kOut + 226, 142, BBS_BITMAP),
    PICTURES(kOut + 6, 170),
};
// The text lines end at 8 + 560 = 568, and 6 more make the 574 pixels of width; anything placed
// from kOut on starts beyond 2000 and cannot be seen. The menu is found by name, so the string
// must match the MenuResource entry in kResources.
constexpr DLGTEMPLATE kDavud2{.caption = "Davud",
                              .style = kHandset,
                              .x = 40,
                              .y = 40,
                              .cx = X(574),
                              .cy = Y(74),
                              .fontName = "MS Sans Serif",
                              .pointSize = 8,
                              .items = kDavud2Items,
                              .menu = "IDM_KYO2"};

// IDD_DIALER: the keypad under a combo box.
constexpr DLGITEMTEMPLATE kDialerItems[] = {
    ComboBox(122, X(6), Y(6), X(134), Y(120), CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL),
    KEYPAD(6, 36),
};
// Id 122 is the combo box here but a push button in the three handset layouts, so code that
// handles 122 must know which dialog it serves. The combo box's height of 120 includes its dropped
// list, which is why the keypad can start at 36.
constexpr DLGTEMPLATE kDialer{.caption = "Dialer",
                              .style = kHandset,
                              .x = 40,
                              .y = 40,
                              .cx = X(146),
                              .cy = Y(176),
                              .fontName = "MS Sans Serif",
                              .pointSize = 8,
                              .items = kDialerItems};

// The about box (the suite's stand-in for the outside about library).
constexpr DLGITEMTEMPLATE kAboutItems[] = {
    Icon("ICO_DAVUD", -1, 10, 10),
    LText("Telvarion", -1, 40, 10, 120, 10),
    LText("On-screen handset (Davud)", -1, 40, 22, 120, 8),
    LText("Desktop telephony for Linux", -1, 40, 32, 120, 8),
    DefPushButton("OK", IDOK, 64, 50, 50, 14),
};
// Sizes here are dialog units already, without X and Y. No position is given because DS_CENTER
// places the box. The OK button is centred by hand: 64 + 50 / 2 = 89, half of 178, so a new width
// means moving it.
constexpr DLGTEMPLATE kAbout{.caption = "About Davud",
                             .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             .cx = 178,
                             .cy = 72,
                             .fontName = "MS Sans Serif",
                             .pointSize = 8,
                             .items = kAboutItems};

// The commands are the ids of the buttons that kDavud2Items puts outside the window, so one
// command handler serves the menu and the buttons of the other layouts. Renumbering a button means
// renumbering its entry here.
constexpr MENUITEMTEMPLATE kModules[] = {
    MenuItem("&Phone book", 131), MenuItem("&Function keys", 129), MenuItem("&Dial queue", 123),
    MenuItem("&Log book", 126),   MenuItem("&Voice mail", 124),
};
constexpr MENUITEMTEMPLATE kTools[] = {
    MenuItem("&Redial", 130),
    MenuItem("Re&cord", 122),
};
// The popups refer to the two arrays above, which therefore have to be declared first.
constexpr MENUITEMTEMPLATE kKyo2[] = {
    Popup("&Modules", kModules),
    Popup("&Tools", kTools),
};

// Accelerator table 11212.
constexpr ACCEL kAccelerators[] = {
    {FVIRTKEY, VK_ESCAPE, 11316},
    {FVIRTKEY, VK_F1, 11315},
    {FVIRTKEY | FCONTROL, 'V', 9998},
    {FVIRTKEY, VK_RETURN, 11311},
    {FVIRTKEY | FCONTROL, VK_RETURN, 11313},
    {FALT, '_', 11312},
    {FALT, '!', 11314},
};

// The number is pasted into the symbol's name: PICTURE(110) yields resource 110 with the bytes of
// bm::_110_png. Pasting does not expand its argument, so it must be a literal number and not a
// named constant. A picture that was not embedded stops the build.
#define PICTURE(id) {RT_BITMAP, MAKEINTRESOURCE(id), bm::_##id##_png.data(), bm::_##id##_png.size()}

// Each button and lamp of the layouts has a picture under its own id, so a new Bit or Lamp needs a
// PICTURE line too. Dialogs, menu and icon are listed under the names or numbers by which they are
// asked for: "ICO_DAVUD" is also the name the about box uses.
const TResource kResources[] = {
    DialogResource(IDD_DAVUD1, kDavud1),
    DialogResource(IDD_DAVUD, kDavud),
    DialogResource(IDD_DAVUD2, kDavud2),
    DialogResource(IDD_DIALER, kDialer),
    DialogResource("IDD_ABOUT", kAbout),
    MenuResource("IDM_KYO2", kKyo2),
    AcceleratorResource(MAKEINTRESOURCE(11212), kAccelerators),
    IconResource("ICO_DAVUD", bm::davud_icon_png.data(), bm::davud_icon_png.size()),
    PICTURE(110), PICTURE(111), PICTURE(112), PICTURE(113), PICTURE(114), PICTURE(115), PICTURE(116),
    PICTURE(117), PICTURE(118), PICTURE(119), PICTURE(120), PICTURE(121), PICTURE(202),
    PICTURE(122), PICTURE(123), PICTURE(124), PICTURE(126), PICTURE(127), PICTURE(128), PICTURE(129),
    PICTURE(130), PICTURE(131), PICTURE(132), PICTURE(133), PICTURE(134), PICTURE(135), PICTURE(136),
    PICTURE(137), PICTURE(139), PICTURE(4321),
    PICTURE(1503), PICTURE(1504), PICTURE(1505), PICTURE(1506), PICTURE(1507), PICTURE(1508),
    PICTURE(1509), PICTURE(1510),
    PICTURE(501), PICTURE(502), PICTURE(503), PICTURE(504), PICTURE(505), PICTURE(506),
};

// Must stay above g_declaration, whose initializer calls Hooks on it: objects in one source file
// are constructed from top to bottom.
TCModuleLanguage g_language("Davud");

// The number returned can be dropped, since registering the same name again gives the same number
// to whoever needs it.
void Registered() { RegisterWindowMessage("HaulixNumberMessage"); }

// Nothing refers to this object by name; it is there for what its constructor does with the
// strings, resources and hooks during static initialization. The tables it is given are defined
// above it for the same reason of order.
TModuleDeclaration g_declaration("Davud", kStrings, kResources, g_language.Hooks(Registered));

}  // namespace

TModule* DavudModule() { return g_language.Module(); }
// Can be null, so callers have to test the result as DavudText does.
TC_LanguageManager* DavudLanguage() { return g_language.Language(); }
// Looks up one of the ids in kStrings through the language manager. Without a manager the answer
// is an empty string, so a caller may use it at any time but cannot tell that case from an empty
// text.
std::string DavudText(unsigned id) {
  TC_LanguageManager* language = g_language.Language();
  return language ? (*language)[id] : std::string();
}
