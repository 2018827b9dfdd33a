// The edit class: single- and multi-line text, selection, limit, undo and the clipboard, shown by a Qt text widget.
#include "platform/user/controls/private/controlwidgets.h"

#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace telva {
namespace {

// Answers the window messages of edit controls from a record of text and selection kept for each
// window, and mirrors that record into a Qt widget. EditProc finds the record in g_edits and
// passes it to a handler, which changes the record first and then calls Show, so the widget
// follows the record. Typing, pasting, cutting and deleting meet in ReplaceSelection, which
// applies the limit, saves the undo state and tells the parent. Offsets in the record are UTF-8
// bytes with CR LF line ends; Qt counts UTF-16 units with LF ends, so positions are converted at
// each crossing.
constexpr std::size_t kDefaultLimit = 30000;  // bytes, as Win16 edits start
// Stands in for "no limit" when EM_LIMITTEXT gives 0.
constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

// The state of one edit window. Both selection ends are byte offsets into text, and Select keeps
// them inside it and on character boundaries. They are equal when nothing is selected.
struct Edit {
  std::string text;            // multi-line text keeps CR LF line ends
  std::size_t anchor = 0;      // where the selection started
  std::size_t caret = 0;       // where it ends: the caret
  // Checked when text is put in by ReplaceSelection. EditSetText ignores it, so text may already
  // be longer than this.
  std::size_t limit = kDefaultLimit;
  bool modified = false;
  bool canUndo = false;
  // The whole text as it was before the last change, with its selection below. There is one level
  // of undo, and these values count only while canUndo is true.
  std::string undoText;
  std::size_t undoAnchor = 0, undoCaret = 0;
  // True from a press in the text until the button goes up or the focus leaves; mouse moves extend
  // the selection only in that time.
  bool mouseSelecting = false;
  HFONT font = 0;
  char32_t passwordChar = 0;

  // The caret may lie before the anchor, as after Shift+Left, so code that cuts or copies bytes
  // must use Start and End, not the raw fields.
  std::size_t Start() const { return std::min(anchor, caret); }
  std::size_t End() const { return std::max(anchor, caret); }
};

// A record lives from WM_NCCREATE to WM_NCDESTROY. Outside that time Find gives null and EditProc
// falls back to DefWindowProc.
ControlTable<Edit> g_edits;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool Multi(HWND hwnd) { return StyleOf(hwnd) & ES_MULTILINE; }

// --- The Qt widget, which shows the text -----------------------------------------

// Multi-line text is shown with LF line ends.
QString Shown(const std::string& text) {
  std::string lf;
  lf.reserve(text.size());
  // Drops a CR only when an LF follows, so "a\r\nb" becomes "a\nb" and a lone CR stays.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  return QString::fromStdString(lf);
}

// Turns a byte offset into a widget position by converting the text before it and counting UTF-16
// units. In "a\r\nb" offset 3 gives "a\n", so position 2. The work grows with the offset.
int ShownPosition(const std::string& text, std::size_t offset) {
  return static_cast<int>(Shown(text.substr(0, CharBoundaryAtOrBefore(text, offset))).size());
}

// The way back from ShownPosition: walks the bytes and counts what the widget would count. For
// position 2 in "a\r\nb" the "a" brings i to 1 and seen to 1, then CR LF brings i to 3 and seen to
// 2, so the answer is 3. A position past the end gives the text's size.
std::size_t OffsetOfShown(const std::string& text, int position) {
  int seen = 0;
  std::size_t i = 0;
  while (i < text.size() && seen < position) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
      ++seen;
      continue;
    }
    std::size_t next = NextCharStart(text, i);
    char32_t c = QString::fromUtf8(text.data() + i, static_cast<qsizetype>(next - i)).toUcs4().value(0);
    // Characters above U+FFFF take two UTF-16 units in Qt. A position between the two ends up
    // after the whole character.
    seen += c > 0xFFFF ? 2 : 1;
    i = next;
  }
  return i;
}

// Builds the widget from the window's style bits. The type chosen here matters later: Show,
// OffsetAt and others tell single-line from multi-line by casting to QLineEdit or QPlainTextEdit.
QWidget* MakeWidget(Window* w, QWidget* parent) {
  DWORD style = w->style;
  Qt::Alignment align = (style & ES_CENTER) ? Qt::AlignHCenter : (style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (style & ES_MULTILINE) {
    auto* edit = new QPlainTextEdit(parent);
    // Without ES_AUTOHSCROLL long lines wrap at the widget's width, and LinesOf then counts each
    // wrapped row as a line.
    edit->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER)) edit->setFrameShape(QFrame::NoFrame);
    edit->setReadOnly(style & ES_READONLY);
    edit->setTabChangesFocus(true);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->document()->setDocumentMargin(2);
    return edit;
  }
  auto* edit = new QLineEdit(parent);
  edit->setFrame(style & WS_BORDER);
  edit->setAlignment(align | Qt::AlignVCenter);
  edit->setReadOnly(style & ES_READONLY);
  if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  edit->setMaxLength(32767);
  return edit;
}

// Brings the widget in line with the record: the text first, then the selection, since positions
// are valid only against the new text. Without a widget both casts give null and nothing happens.
void Show(HWND hwnd, Edit* e) {
  QWidget* widget = WidgetOf(hwnd);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    QString text = QString::fromStdString(e->text);
    // Setting the text moves the widget's cursor, so it is done only when the text differs; a
    // plain caret move then costs no new text.
    if (line->text() != text) line->setText(text);
    int a = Utf16Position(e->text, e->anchor), c = Utf16Position(e->text, e->caret);
    // A selection is given as start and signed length, which keeps the caret at its own end:
    // anchor 5 and caret 2 give setSelection(5, -3), with the cursor at 2.
    if (a == c) line->setCursorPosition(c);
    else line->setSelection(a, c - a);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    QString text = Shown(e->text);
    // setPlainText rebuilds the document and its layout, so an unchanged text is left alone.
    if (multi->toPlainText() != text) multi->setPlainText(text);
    QTextCursor cursor(multi->document());
    // The first call places the anchor and the second drags the caret away from it, so a backward
    // selection stays backward.
    cursor.setPosition(ShownPosition(e->text, e->anchor));
    cursor.setPosition(ShownPosition(e->text, e->caret), QTextCursor::KeepAnchor);
    multi->setTextCursor(cursor);
    multi->ensureCursorVisible();
  }
}

// --- Lines ------------------------------------------------------------------------

struct Line {
  // Byte offsets. After a real line break the next line starts at end + 2; after a wrapped row it
  // starts where the row ended.
  std::size_t start, end;  // end before the line break
};

// The lines as shown: wrapped lines count as lines of their own.
std::vector<Line> LinesOf(HWND hwnd, const Edit* e) {
  // The result holds at least one line even for empty text, and callers index it on that ground.
  // "ab\r\ncd" gives {0,2} and {4,6}; text ending in CR LF gives an empty last line.
  std::vector<Line> lines;
  const std::string& t = e->text;
  if (!Multi(hwnd)) {
    lines.push_back({0, t.size()});
    return lines;
  }
  auto* multi = qobject_cast<QPlainTextEdit*>(WidgetOf(hwnd));
  // Rows are read from the widget's layout only while it wraps and is visible; otherwise each
  // stretch between CR LF pairs is one line.
  bool wrapped = multi && multi->lineWrapMode() != QPlainTextEdit::NoWrap && multi->isVisible();
  std::size_t start = 0;
  for (;;) {
    std::size_t brk = t.find("\r\n", start);
    std::size_t end = brk == std::string::npos ? t.size() : brk;
    bool done = false;
    if (wrapped) {
      QTextBlock block = multi->document()->findBlock(ShownPosition(t, start));
      QTextLayout* layout = block.layout();
      // A paragraph with a single row, or with no rows laid out yet, is left to the plain push
      // below.
      if (block.isValid() && layout && layout->lineCount() > 1) {
        for (int i = 0; i < layout->lineCount(); ++i) {
          QTextLine tl = layout->lineAt(i);
          std::size_t s = OffsetOfShown(t, block.position() + tl.textStart());
          std::size_t f = OffsetOfShown(t, block.position() + tl.textStart() + tl.textLength());
          // The rows are held within the paragraph, so none reaches into the line break or the
          // text around it.
          lines.push_back({std::max(s, start), std::min(f, end)});
        }
        done = true;
      }
    }
    if (!done) lines.push_back({start, end});
    if (brk == std::string::npos) break;
    start = brk + 2;
  }
  return lines;
}

int LineOfOffset(const std::vector<Line>& lines, std::size_t offset) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (offset <= lines[i].end && (i + 1 == lines.size() || offset < lines[i + 1].start)) return static_cast<int>(i);
  return static_cast<int>(lines.size()) - 1;
}

// --- Changes ------------------------------------------------------------------------

void Notify(HWND hwnd, int code) { NotifyParent(hwnd, code); }

// -1 as a Win16 word or as a full parameter.
bool IsMinusOne(WPARAM w) { return w == static_cast<WPARAM>(-1) || w == 0xFFFF; }

// The record and the widget are up to date before the parent hears of the change, so a handler
// that reads the text back gets the new one. EN_UPDATE goes before EN_CHANGE. Both callers return
// afterwards without using e again.
void Changed(HWND hwnd, Edit* e) {
  e->modified = true;
  Show(hwnd, e);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

// Must run before the text or the selection is replaced. Each call overwrites the earlier state,
// so an undo goes back over one replacement, such as one typed character.
void SaveUndo(Edit* e) {
  e->undoText = e->text;
  e->undoAnchor = e->anchor;
  e->undoCaret = e->caret;
  e->canUndo = true;
}

// ES_UPPERCASE wins when both bits are set. Typed, pasted and EM_REPLACESEL text passes through
// here; WM_SETTEXT text does not.
std::string Cased(HWND hwnd, const std::string& text) {
  DWORD style = StyleOf(hwnd);
  if (style & ES_UPPERCASE) return UpperCase(text);
  if (style & ES_LOWERCASE) return QString::fromStdString(text).toLower().toStdString();
  return text;
}

// Puts text in place of the selection, cut to the limit; false when nothing could go in.
bool ReplaceSelection(HWND hwnd, Edit* e, std::string text, bool byUser) {
  std::size_t start = e->Start(), end = e->End();
  // The bytes that stay once the selection is gone; the selected bytes make room for the new ones.
  std::size_t kept = e->text.size() - (end - start);
  if (byUser && kept + text.size() > e->limit) {
    // With a limit of 10, 9 bytes of text and 2 of them selected, kept is 7 and room is 3, so 3
    // bytes of a 5-byte paste go in. Text already over the limit leaves no room, and the test
    // keeps the unsigned subtraction from wrapping.
    std::size_t room = e->limit > kept ? e->limit - kept : 0;
    // False here only for an empty replacement, so deleting from a text that is over its limit
    // sends no EN_MAXTEXT.
    if (room < text.size()) {
      // The cut backs up to a whole character: "aé" is 3 bytes, and with room for 2 just "a" goes
      // in.
      text = text.substr(0, CharBoundaryAtOrBefore(text, room));
      Notify(hwnd, EN_MAXTEXT);
      // Nothing fits and nothing is selected, so the text and the saved undo state stay as they
      // are. With a selection the code goes on and the selection is still removed.
      if (text.empty() && start == end) return false;
    }
  }
  SaveUndo(e);
  e->text.replace(start, end - start, text);
  // The caret ends up after the new text with nothing selected.
  e->anchor = e->caret = start + text.size();
  Changed(hwnd, e);
  return true;
}

// Sets both ends at once and shows them. Each is first held to the text's size and then moved back
// to a character boundary, so callers may pass raw numbers. The order of the two is kept, and the
// parent is not told.
void Select(HWND hwnd, Edit* e, std::size_t anchor, std::size_t caret) {
  e->anchor = CharBoundaryAtOrBefore(e->text, std::min(anchor, e->text.size()));
  e->caret = CharBoundaryAtOrBefore(e->text, std::min(caret, e->text.size()));
  Show(hwnd, e);
}

// A multi-line position never falls between CR and LF.
std::size_t CharStep(const Edit* e, std::size_t pos, bool forward) {
  const std::string& t = e->text;
  // CR LF counts as one step, so Delete and Backspace take the pair as a whole: in "a\r\nb"
  // position 1 steps forward to 3, and 3 steps back to 1.
  if (forward) {
    if (pos + 1 < t.size() && t[pos] == '\r' && t[pos + 1] == '\n') return pos + 2;
    return NextCharStart(t, pos);
  }
  if (pos >= 2 && t[pos - 2] == '\r' && t[pos - 1] == '\n') return pos - 2;
  return PrevCharStart(t, pos);
}

// Bytes with the high bit set count as word characters, so a walk byte by byte does not stop
// inside a multi-byte character. The cast is needed because isalnum is undefined for negative
// values.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) || c == '_'; }

// Forward leaves the current word and then skips to the start of the next; backward skips the gap
// and then goes to the start of the word. In "one two" 0 steps to 4, and 4 steps back to 0.
// Punctuation and line ends are part of the gap.
std::size_t WordStep(const Edit* e, std::size_t pos, bool forward) {
  const std::string& t = e->text;
  if (forward) {
    while (pos < t.size() && IsWordChar(t[pos])) ++pos;
    while (pos < t.size() && !IsWordChar(t[pos])) ++pos;
    return pos;
  }
  while (pos > 0 && !IsWordChar(t[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(t[pos - 1])) --pos;
  return pos;
}

// Gives an empty string when the clipboard cannot be opened or holds no text. The handle belongs
// to the clipboard, so it is unlocked but not freed.
std::string ClipboardTextForEdit(HWND hwnd) {
  std::string text;
  if (!OpenClipboard(hwnd)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      // The block's size bounds the search for the zero, in case the block has none.
      text.assign(p, strnlen(p, GlobalSize(h)));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

// Puts the text on the clipboard with a closing zero. The old contents go first, so a failed
// allocation leaves the clipboard empty.
void CopyToClipboard(HWND hwnd, const std::string& text) {
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(text.size() + 1));
  if (char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    GlobalUnlock(block);
    // On success the clipboard owns the block and it must not be freed here; on failure it is
    // still ours.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

// What a paste puts in: one line for a single-line edit, CR LF line ends for a multi-line one.
std::string PasteText(HWND hwnd, const std::string& clip) {
  // "one\r\ntwo" pastes as "one". A clip that starts with a line end gives an empty string, and
  // EditPaste then changes nothing.
  if (!Multi(hwnd)) return clip.substr(0, clip.find_first_of("\r\n"));
  std::string out;
  for (std::size_t i = 0; i < clip.size(); ++i) {
    // Adds a CR just before an LF that lacks one, so "a\nb" becomes "a\r\nb" and existing pairs
    // are not doubled.
    if (clip[i] == '\n' && (i == 0 || clip[i - 1] != '\r')) out += '\r';
    out += clip[i];
  }
  return out;
}

// The offset under a point of the widget (client coordinates).
std::size_t OffsetAt(HWND hwnd, Edit* e, POINT p) {
  QWidget* widget = WidgetOf(hwnd);
  if (auto* line = qobject_cast<QLineEdit*>(widget))
    return Utf8Offset(e->text, line->cursorPositionAt(QPoint(p.x, p.y)));
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    // cursorForPosition expects viewport coordinates, which the frame can set apart from the
    // widget's own.
    QPoint inViewport = multi->viewport()->mapFrom(multi, QPoint(p.x, p.y));
    return OffsetOfShown(e->text, multi->cursorForPosition(inViewport).position());
  }
  return e->text.size();
}

// Up and down keep the column, as the widget's layout has it.
std::size_t VerticalStep(HWND hwnd, Edit* e, bool down, int lines) {
  auto* multi = qobject_cast<QPlainTextEdit*>(WidgetOf(hwnd));
  // Without a multi-line widget the step is made on LinesOf, with the column counted in bytes. A
  // shorter target line gives its end: column 5 on a line of 3 bytes lands at offset 3 of that
  // line.
  if (!multi) {
    std::vector<Line> all = LinesOf(hwnd, e);
    int at = LineOfOffset(all, e->caret);
    std::size_t column = e->caret - all[at].start;
    int to = std::clamp(at + (down ? lines : -lines), 0, static_cast<int>(all.size()) - 1);
    return std::min(all[to].start + column, all[to].end);
  }
  // A cursor of its own, so the widget's stays put until Show. It is made anew for each step, so
  // the column is that of the present caret and not one remembered from earlier steps.
  QTextCursor c(multi->document());
  c.setPosition(ShownPosition(e->text, e->caret));
  c.movePosition(down ? QTextCursor::Down : QTextCursor::Up, QTextCursor::MoveAnchor, lines);
  return OffsetOfShown(e->text, c.position());
}

// Handles the keys that move, select or delete; typed characters come later through EditChar. The
// clipboard and undo keys are sent to the window as messages, so they take the same path as a
// program's own WM_COPY or WM_UNDO.
LRESULT EditKeyDown(HWND hwnd, Edit* e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool multi = Multi(hwnd);
  std::size_t caret = e->caret;
  // Shift keeps the anchor and so extends the selection; without it both ends go to the new place.
  auto move = [&](std::size_t to) -> LRESULT {
    Select(hwnd, e, shift ? e->anchor : to, to);
    return 0;
  };
  switch (vk) {
    case VK_LEFT:
      // A plain Left on a selection drops it and goes to its start without a further step; Right
      // does the same with the end.
      if (!shift && e->anchor != e->caret) return move(e->Start());
      return move(ctrl ? WordStep(e, caret, false) : CharStep(e, caret, false));
    case VK_RIGHT:
      if (!shift && e->anchor != e->caret) return move(e->End());
      return move(ctrl ? WordStep(e, caret, true) : CharStep(e, caret, true));
    case VK_HOME: {
      if (ctrl || !multi) return move(0);
      // Home and End work on the rows as shown, so in wrapped text they stop at the row's edge and
      // not at the paragraph's.
      std::vector<Line> lines = LinesOf(hwnd, e);
      return move(lines[LineOfOffset(lines, caret)].start);
    }
    case VK_END: {
      if (ctrl || !multi) return move(e->text.size());
      std::vector<Line> lines = LinesOf(hwnd, e);
      return move(lines[LineOfOffset(lines, caret)].end);
    }
    case VK_UP:
    case VK_DOWN:
      if (multi) move(VerticalStep(hwnd, e, vk == VK_DOWN, 1));
      return 0;
    case VK_PRIOR:
    case VK_NEXT:
      // A page is a fixed 10 rows, whatever the height of the widget.
      if (multi) move(VerticalStep(hwnd, e, vk == VK_NEXT, 10));
      return 0;
    case VK_DELETE:
      if (shift) {
        SendMessage(hwnd, WM_CUT, 0, 0);
        return 0;
      }
      // ReplaceSelection does not look at ES_READONLY, so the test has to be made before it.
      if (StyleOf(hwnd) & ES_READONLY) return 0;
      if (e->anchor == e->caret) {
        if (caret >= e->text.size()) return 0;
        // With nothing selected, the next character is selected and then removed like any
        // selection. The undo state is saved with it selected, so an undo brings it back
        // highlighted.
        e->anchor = caret;
        e->caret = CharStep(e, caret, true);
      }
      ReplaceSelection(hwnd, e, "", true);
      return 0;
    case VK_INSERT:
      if (ctrl) SendMessage(hwnd, WM_COPY, 0, 0);
      else if (shift) SendMessage(hwnd, WM_PASTE, 0, 0);
      return 0;
  }
  if (ctrl && !shift) {
    switch (vk) {
      case 'C': SendMessage(hwnd, WM_COPY, 0, 0); return 0;
      case 'X': SendMessage(hwnd, WM_CUT, 0, 0); return 0;
      case 'V': SendMessage(hwnd, WM_PASTE, 0, 0); return 0;
      case 'Z': SendMessage(hwnd, WM_UNDO, 0, 0); return 0;
      case 'A': Select(hwnd, e, 0, e->text.size()); return 0;
    }
  }
  return 0;
}

// Turns a typed character into text for ReplaceSelection. Return becomes CR LF and, like Tab, is
// taken only by multi-line edits; other control characters are dropped.
LRESULT EditChar(HWND hwnd, Edit* e, char32_t c) {
  bool readOnly = StyleOf(hwnd) & ES_READONLY;
  // Must come before the Backspace test: Ctrl+H also arrives as 8 and would delete a character.
  if (GetKeyState(VK_CONTROL) < 0 && c < 0x20 && c != '\r') return 0;  // Ctrl+letter: a key, done at WM_KEYDOWN
  if (c == VK_BACK) {
    if (readOnly) return 0;
    if (e->anchor == e->caret) {
      if (e->caret == 0) return 0;
      // The anchor moves back over one character, or over a whole CR LF, and the caret stays,
      // which makes a selection to remove.
      e->anchor = CharStep(e, e->caret, false);
    }
    ReplaceSelection(hwnd, e, "", true);
    return 0;
  }
  std::string text;
  if (c == '\r') {
    if (!Multi(hwnd)) return 0;
    text = "\r\n";
  } else if (c == '\t') {
    if (!Multi(hwnd)) return 0;
    text = "\t";
  } else if (c < 0x20 || c == 0x7F) {
    return 0;
  } else {
    text = Cased(hwnd, Utf8Of(c));
  }
  if (readOnly) return 0;
  ReplaceSelection(hwnd, e, text, true);
  return 0;
}

// Null for a single-line edit, a missing widget or a hidden bar, so the two callers below need no
// tests of their own for these.
QScrollBar* VisibleScrollBar(HWND hwnd) {
  auto* multi = qobject_cast<QPlainTextEdit*>(WidgetOf(hwnd));
  QScrollBar* bar = multi ? multi->verticalScrollBar() : nullptr;
  return bar && bar->isVisible() ? bar : nullptr;
}

bool OnScrollBar(HWND hwnd, POINT p) {
  QScrollBar* bar = VisibleScrollBar(hwnd);
  return bar && bar->rect().contains(bar->mapFrom(WidgetOf(hwnd), QPoint(p.x, p.y)));
}

// A click on the scroll bar pages towards the click.
void ScrollBarClick(HWND hwnd, POINT p) {
  QScrollBar* bar = VisibleScrollBar(hwnd);
  if (!bar) return;
  QPoint at = bar->mapFrom(WidgetOf(hwnd), QPoint(p.x, p.y));
  // The whole range with one page added; at least 1, as it is the divisor in the next line.
  int span = std::max(1, bar->maximum() - bar->minimum() + bar->pageStep());
  // With a height of 200, a range of 0 to 90, a page of 10 and a value of 45, the centre is 200 *
  // (45 + 5) / 100 = 100, so a click at y 60 pages up.
  int thumbCentre = bar->height() * (bar->value() - bar->minimum() + bar->pageStep() / 2) / span;
  bar->triggerAction(at.y() < thumbCentre ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
}

// --- Messages -------------------------------------------------------------------------

POINT PointOf(LPARAM lParam) { return POINT{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))}; }

// Makes the record that the other messages depend on, then takes the window's name as the first
// text. The parent gets no change notice for it.
LRESULT EditNcCreate(HWND hwnd, LPARAM create) {
  Edit* e = g_edits.Make(hwnd);
  auto* cs = reinterpret_cast<CREATESTRUCT*>(create);
  if (cs && cs->lpszName) e->text = cs->lpszName;
  if (cs && (cs->style & ES_PASSWORD)) e->passwordChar = '*';
  Show(hwnd, e);
  return TRUE;
}

// The record is gone after this; any later message for the window goes to DefWindowProc.
LRESULT EditNcDestroy(HWND hwnd) {
  g_edits.Drop(hwnd);
  return 0;
}

// A program may set more than the limit lets a person type.
LRESULT EditSetText(HWND hwnd, Edit* e, LPARAM text) {
  e->text = text ? reinterpret_cast<LPCSTR>(text) : "";
  // The caret goes to the start, and the undo state is dropped since it belongs to the text just
  // replaced. A null pointer sets an empty text.
  e->anchor = e->caret = 0;
  e->modified = false;
  e->canUndo = false;
  Show(hwnd, e);
  // A single-line edit tells its parent even though a program set the text; a multi-line one stays
  // silent. The modified flag is false in both cases.
  if (!Multi(hwnd)) {
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
  }
  return TRUE;
}

LRESULT EditGetText(const Edit* e, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  return static_cast<LRESULT>(CopyText(reinterpret_cast<LPSTR>(buffer), size, e->text));
}

LRESULT EditSetFont(HWND hwnd, Edit* e, WPARAM font) {
  e->font = static_cast<HFONT>(font);
  if (QWidget* w = WidgetOf(hwnd)) w->setFont(ControlQtFont(e->font));
  return 0;
}

// A multi-line edit that wants Return takes it from the dialog.
LRESULT EditGetDlgCode(HWND hwnd, LPARAM message) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  auto* m = reinterpret_cast<const MSG*>(message);
  // The dialog passes the message it is about to handle; without one the answer holds the basic
  // codes alone. The extra code covers just the Return key, so Tab and Escape still reach the
  // dialog.
  if (Multi(hwnd) && (StyleOf(hwnd) & ES_WANTRETURN) && m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
      m->wParam == VK_RETURN)
    code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT EditSetFocus(HWND hwnd, Edit* e) {
  Show(hwnd, e);
  Notify(hwnd, EN_SETFOCUS);
  return 0;
}

LRESULT EditKillFocus(HWND hwnd, Edit* e) {
  // The capture is let go only if this window still holds it, so one taken by another window is
  // left alone.
  if (e->mouseSelecting && GetCapture() == hwnd) ReleaseCapture();
  e->mouseSelecting = false;
  Notify(hwnd, EN_KILLFOCUS);
  return 0;
}

// A press puts the caret (with Shift, the selection's end) under the mouse and selects while it is held.
LRESULT EditButtonDown(HWND hwnd, Edit* e, WPARAM keys, LPARAM at) {
  POINT p = PointOf(at);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Taking the focus runs handlers outside this function, which may destroy the window, so the
  // record is looked up again before use.
  if (!(e = g_edits.Find(hwnd))) return 0;
  if (OnScrollBar(hwnd, p)) {
    ScrollBarClick(hwnd, p);
    return 0;
  }
  std::size_t offset = OffsetAt(hwnd, e, p);
  Select(hwnd, e, (keys & MK_SHIFT) ? e->anchor : offset, offset);
  e->mouseSelecting = true;
  // With the capture set, moves and the release still arrive when the mouse leaves the edit.
  SetCapture(hwnd);
  return 0;
}

LRESULT EditMouseMove(HWND hwnd, Edit* e, LPARAM at) {
  if (e->mouseSelecting) Select(hwnd, e, e->anchor, OffsetAt(hwnd, e, PointOf(at)));
  return 0;
}

LRESULT EditButtonUp(HWND hwnd, Edit* e) {
  if (e->mouseSelecting) {
    e->mouseSelecting = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  return 0;
}

// A double click selects the word under the mouse.
LRESULT EditDoubleClick(HWND hwnd, Edit* e, LPARAM at) {
  std::size_t offset = OffsetAt(hwnd, e, PointOf(at));
  // Both ends grow outwards over word characters: offset 5 in "one two" gives 4 to 7. A point with
  // no word character on either side gives an empty selection there.
  std::size_t from = offset, to = offset;
  while (from > 0 && IsWordChar(e->text[from - 1])) --from;
  while (to < e->text.size() && IsWordChar(e->text[to])) ++to;
  Select(hwnd, e, from, to);
  return 0;
}

// Each end is held to 0xFFFE, because 0xFFFF in a word would read as -1 when handed back to
// EditSetSel.
LRESULT EditGetSel(const Edit* e) {
  return MAKELONG(static_cast<WORD>(std::min<std::size_t>(e->Start(), 0xFFFE)),
                  static_cast<WORD>(std::min<std::size_t>(e->End(), 0xFFFE)));
}

// Win16 packing: MAKELPARAM(start, end); a start of -1 drops the
// selection, an end of -1 selects to the end.
LRESULT EditSetSel(HWND hwnd, Edit* e, LPARAM range) {
  WORD start = LOWORD(range), end = HIWORD(range);
  if (start == 0xFFFF) {
    Select(hwnd, e, e->caret, e->caret);
    return TRUE;
  }
  // The end becomes the caret, even when it is smaller than the start. Select brings offsets past
  // the text back to its end.
  Select(hwnd, e, start, end == 0xFFFF ? e->text.size() : end);
  return TRUE;
}

LRESULT EditReplaceSel(HWND hwnd, Edit* e, LPARAM text) {
  // The limit holds here as it does for typing, and a null pointer removes the selection.
  ReplaceSelection(hwnd, e, Cased(hwnd, text ? reinterpret_cast<LPCSTR>(text) : ""), true);
  return 0;
}

// 0 lifts the limit as far as it goes.
LRESULT EditLimitText(Edit* e, WPARAM limit) {
  // Text that is already longer is not cut; the new limit counts from the next insertion.
  e->limit = limit == 0 ? kLargestLimit : static_cast<std::size_t>(limit);
  return 0;
}

LRESULT EditSetModify(Edit* e, WPARAM modified) {
  e->modified = modified != 0;
  return 0;
}

LRESULT EditEmptyUndoBuffer(Edit* e) {
  e->canUndo = false;
  return 0;
}

// An undo swaps the text and selection with the saved ones, so a second undo redoes.
LRESULT EditUndo(HWND hwnd, Edit* e) {
  if (!e->canUndo) return FALSE;
  // The present state is copied out before it is overwritten, since it becomes the next undo
  // state. canUndo stays true for that reason, and Changed marks the text as modified again.
  std::string t = e->text;
  std::size_t a = e->anchor, c = e->caret;
  e->text = e->undoText;
  e->anchor = e->undoAnchor;
  e->caret = e->undoCaret;
  e->undoText = t;
  e->undoAnchor = a;
  e->undoCaret = c;
  Changed(hwnd, e);
  return TRUE;
}

// -1: the line of the selection's start.
LRESULT EditLineFromChar(HWND hwnd, const Edit* e, WPARAM offset) {
  std::vector<Line> lines = LinesOf(hwnd, e);
  std::size_t at = IsMinusOne(offset) ? e->Start() : std::min<std::size_t>(offset, e->text.size());
  return LineOfOffset(lines, at);
}

// -1: the caret's line; -1 back for a line past the last.
LRESULT EditLineIndex(HWND hwnd, const Edit* e, WPARAM which) {
  std::vector<Line> lines = LinesOf(hwnd, e);
  // The number is capped before the cast, so a huge value stays a positive index and is then
  // turned down as past the last line.
  int line = IsMinusOne(which) ? LineOfOffset(lines, e->caret) : static_cast<int>(std::min<WPARAM>(which, 0x7FFF));
  if (!IndexInList(line, static_cast<int>(lines.size()))) return -1;
  return static_cast<LRESULT>(lines[line].start);
}

// The length of the line holding the offset (-1: the selection's start).
LRESULT EditLineLength(HWND hwnd, const Edit* e, WPARAM offset) {
  std::vector<Line> lines = LinesOf(hwnd, e);
  std::size_t at = IsMinusOne(offset) ? e->Start() : std::min<std::size_t>(offset, e->text.size());
  // LineOfOffset finds a line for each offset, so no range test is needed. The length leaves out
  // the CR LF and, in wrapped text, is that of the row.
  const Line& l = lines[LineOfOffset(lines, at)];
  return static_cast<LRESULT>(l.end - l.start);
}

// The buffer's first word holds its size; the line is copied without a zero, cut at a character boundary.
LRESULT EditGetLine(HWND hwnd, const Edit* e, WPARAM which, LPARAM buffer) {
  std::vector<Line> lines = LinesOf(hwnd, e);
  auto* buf = reinterpret_cast<char*>(buffer);
  int line = static_cast<int>(std::min<WPARAM>(which, 0x7FFFFFFF));
  if (!buf || !IndexInList(line, static_cast<int>(lines.size()))) return 0;
  WORD size;
  // The size must be read before the copy, which writes over it. memcpy is used because the
  // caller's buffer need not be aligned for a word.
  std::memcpy(&size, buf, sizeof size);
  const Line& l = lines[line];
  std::size_t n = std::min<std::size_t>(l.end - l.start, size);
  n = CharBoundaryAtOrBefore(e->text.substr(l.start, l.end - l.start), n);
  std::memcpy(buf, e->text.data() + l.start, n);
  return static_cast<LRESULT>(n);
}

LRESULT EditGetFirstVisibleLine(HWND hwnd) {
  auto* multi = qobject_cast<QPlainTextEdit*>(WidgetOf(hwnd));
  // The vertical bar of a QPlainTextEdit counts in lines, so its value is the line number. A
  // single-line edit answers 0.
  return multi ? multi->verticalScrollBar()->value() : 0;
}

LRESULT EditLineScroll(HWND hwnd, LPARAM lines) {
  if (auto* multi = qobject_cast<QPlainTextEdit*>(WidgetOf(hwnd)))
    multi->verticalScrollBar()->setValue(multi->verticalScrollBar()->value() + static_cast<INT16>(LOWORD(lines)));
  return TRUE;
}

LRESULT EditGetRect(HWND hwnd, LPARAM rect) {
  if (rect) GetClientRect(hwnd, reinterpret_cast<RECT*>(rect));
  return 0;
}

// Qt draws its own mask, so the character given decides just whether the text is masked; 0 shows
// it plainly.
LRESULT EditSetPasswordChar(HWND hwnd, Edit* e, WPARAM c) {
  e->passwordChar = static_cast<char32_t>(c);
  if (auto* line = qobject_cast<QLineEdit*>(WidgetOf(hwnd)))
    line->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
  return 0;
}

LRESULT EditSetReadOnly(HWND hwnd, WPARAM readOnly) {
  DWORD style = StyleOf(hwnd);
  // The style bit is what the key, cut and paste handlers test, so it is changed together with the
  // widget's own flag.
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(readOnly ? style | ES_READONLY : style & ~ES_READONLY));
  if (auto* line = qobject_cast<QLineEdit*>(WidgetOf(hwnd))) line->setReadOnly(readOnly != 0);
  if (auto* multi = qobject_cast<QPlainTextEdit*>(WidgetOf(hwnd))) multi->setReadOnly(readOnly != 0);
  return TRUE;
}

// A password never leaves the edit.
LRESULT EditCopy(HWND hwnd, const Edit* e) {
  if (e->anchor != e->caret && !(StyleOf(hwnd) & ES_PASSWORD))
    CopyToClipboard(hwnd, e->text.substr(e->Start(), e->End() - e->Start()));
  return 0;
}

LRESULT EditCut(HWND hwnd, Edit* e) {
  // A read-only or password edit does nothing at all here: the text is neither copied nor removed.
  if (e->anchor == e->caret || (StyleOf(hwnd) & (ES_READONLY | ES_PASSWORD))) return 0;
  // The copy must come first, as the replacement removes the selected bytes.
  CopyToClipboard(hwnd, e->text.substr(e->Start(), e->End() - e->Start()));
  ReplaceSelection(hwnd, e, "", true);
  return 0;
}

LRESULT EditClear(HWND hwnd, Edit* e) {
  // Works in a password edit, unlike a cut, because nothing goes to the clipboard.
  if (e->anchor != e->caret && !(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, e, "", true);
  return 0;
}

LRESULT EditPaste(HWND hwnd, Edit* e) {
  if (StyleOf(hwnd) & ES_READONLY) return 0;
  // Line ends are settled first, then the case, and ReplaceSelection cuts the result to the limit.
  // An empty result leaves the selection alone.
  std::string text = PasteText(hwnd, ClipboardTextForEdit(hwnd));
  if (!text.empty()) ReplaceSelection(hwnd, e, Cased(hwnd, text), true);
  return 0;
}

// The widget shows the text; the paint only validates.
LRESULT EditPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  // Without this pair the window would stay invalid and WM_PAINT would keep coming.
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = g_edits.Find(hwnd);
  // WM_NCCREATE passes without a record because it makes one; for the rest, the handlers below may
  // count on e being there.
  if (!e && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: return EditNcCreate(hwnd, lParam);
    case WM_NCDESTROY: return EditNcDestroy(hwnd);
    case WM_SETTEXT: return EditSetText(hwnd, e, lParam);
    case WM_GETTEXT: return EditGetText(e, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e->text.size());
    case WM_SETFONT: return EditSetFont(hwnd, e, wParam);
    case WM_GETFONT: return e->font;
    case WM_GETDLGCODE: return EditGetDlgCode(hwnd, lParam);
    case WM_SETFOCUS: return EditSetFocus(hwnd, e);
    case WM_KILLFOCUS: return EditKillFocus(hwnd, e);
    case WM_LBUTTONDOWN: return EditButtonDown(hwnd, e, wParam, lParam);
    case WM_MOUSEMOVE: return EditMouseMove(hwnd, e, lParam);
    case WM_LBUTTONUP: return EditButtonUp(hwnd, e);
    case WM_LBUTTONDBLCLK: return EditDoubleClick(hwnd, e, lParam);
    case WM_KEYDOWN: return EditKeyDown(hwnd, e, wParam);
    case WM_CHAR: return EditChar(hwnd, e, static_cast<char32_t>(wParam));
    case EM_GETSEL: return EditGetSel(e);
    case EM_SETSEL: return EditSetSel(hwnd, e, lParam);
    case EM_REPLACESEL: return EditReplaceSel(hwnd, e, lParam);
    case EM_LIMITTEXT: return EditLimitText(e, wParam);
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: return EditSetModify(e, wParam);
    case EM_CANUNDO: return e->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: return EditEmptyUndoBuffer(e);
    case EM_UNDO:
    case WM_UNDO: return EditUndo(hwnd, e);
    case EM_GETLINECOUNT: return static_cast<LRESULT>(LinesOf(hwnd, e).size());
    case EM_LINEFROMCHAR: return EditLineFromChar(hwnd, e, wParam);
    case EM_LINEINDEX: return EditLineIndex(hwnd, e, wParam);
    case EM_LINELENGTH: return EditLineLength(hwnd, e, wParam);
    case EM_GETLINE: return EditGetLine(hwnd, e, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return EditGetFirstVisibleLine(hwnd);
    case EM_LINESCROLL: return EditLineScroll(hwnd, lParam);
    case EM_GETRECT: return EditGetRect(hwnd, lParam);
    case EM_SETPASSWORDCHAR: return EditSetPasswordChar(hwnd, e, wParam);
    case EM_SETREADONLY: return EditSetReadOnly(hwnd, wParam);
    case WM_COPY: return EditCopy(hwnd, e);
    case WM_CUT: return EditCut(hwnd, e);
    case WM_CLEAR: return EditClear(hwnd, e);
    case WM_PASTE: return EditPaste(hwnd, e);
    case WM_PAINT: return EditPaint(hwnd);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Registers the window class and the maker of its widget under the same class name. CS_DBLCLKS is
// needed for WM_LBUTTONDBLCLK to arrive and so for selecting a word.
void RegisterEditClass() {
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = EditProc;
  wc.lpszClassName = WC_EDIT;
  RegisterClass(&wc);
  RegisterWidgetFactory(WC_EDIT, MakeWidget);
}

}  // namespace telva
