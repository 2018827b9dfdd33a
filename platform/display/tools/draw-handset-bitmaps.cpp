// Draws the handset's button and lamp pictures (PNG, named by control id) into a folder; run by hand when they change.
//
//   g++ -std=c++20 -fPIC platform/display/tools/draw-handset-bitmaps.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-bitmaps
//   QT_QPA_PLATFORM=offscreen /tmp/draw-bitmaps handset/bitmaps
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Paints the pictures in memory and writes them as PNG files into the folder given on the command
// line, or the current one. main lists them all: Key, Button, Lamp and Picture make one image
// apiece and pass it to Save, while Receiver and Dot draw into a painter they are handed. The
// folder is a global that Save reads, so main sets it before the first picture. The icon at the
// end has a name instead of a number and is saved directly.
QString g_folder;

// The buttons' face: the dialog's own grey, lightly shaded.
const QColor kFaceTop(250, 251, 252);
const QColor kFaceBottom(226, 230, 235);
const QColor kInk(38, 44, 52);

QFont Font(int pixels, bool bold = false) {
  QFont f("DejaVu Sans");
  // Sized in pixels, not points, so the text fits its fixed boxes whatever the screen's
  // resolution.
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void Save(int id, const QImage& image) {
  QString path = g_folder + "/" + QString::number(id) + ".png";
  // A failed write is reported and the run goes on with the next picture; the exit code stays 0.
  if (!image.save(path, "PNG")) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QImage Face(int w, int h, QColor top = kFaceTop, QColor bottom = kFaceBottom) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(image.rect(), g);
  return image;
}

// A handset receiver, lying or lifted, in a square of the given size.
void Receiver(QPainter& p, QRectF box, QColor colour, bool lifted) {
  // The caller goes on drawing with the same painter, so the shift and rotation must be undone at
  // the end or a button's label would be moved and tilted.
  p.save();
  p.translate(box.center());
  p.rotate(lifted ? -35 : 0);
  // One unit is a sixteenth of the box's width, so the shape scales with it: a 24 pixel box gives
  // 1.5, and a bar of 21 by 6 pixels.
  double s = box.width() / 16.0;
  QPainterPath path;
  path.addRoundedRect(QRectF(-7 * s, -2 * s, 14 * s, 4 * s), 2 * s, 2 * s);
  path.addRoundedRect(QRectF(-8 * s, -1 * s, 5 * s, 5 * s), 1.5 * s, 1.5 * s);
  path.addRoundedRect(QRectF(3 * s, -1 * s, 5 * s, 5 * s), 1.5 * s, 1.5 * s);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The end pieces overlap the bar. Merging the outlines first keeps the default odd-even fill
  // from leaving holes where they cross.
  p.drawPath(path.simplified());
  p.restore();
}

// A push button's picture: an optional glyph on the left, then its label.
void Button(int id, int w, int h, const QString& label, QColor accent,
            const std::function<void(QPainter&, QRectF)>& glyph = {}, QColor top = kFaceTop,
            QColor bottom = kFaceBottom) {
  QImage image = Face(w, h, top, bottom);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QRectF text(4, 0, w - 8, h);
  if (glyph) {
    // The glyph is a square with 5 pixels free above and below. At height 28 it is 18 wide and
    // ends at 23, so the label is centred in what remains from 26 on.
    double g = h - 10;
    QRectF box(5, (h - g) / 2, g, g);
    glyph(p, box);
    text.setLeft(box.right() + 3);
  }
  // A caller passes {} for the accent to get the normal ink, since a default QColor is not valid.
  p.setPen(accent.isValid() ? accent : kInk);
  p.setFont(Font(10, true));
  p.drawText(text, Qt::AlignCenter, label);
  Save(id, image);
}

void Dot(QPainter& p, QRectF box, QColor colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(box.adjusted(1, 1, -1, -1));
}

// A keypad key: the sign large, the letters small beneath.
void Key(int id, const QString& sign, const QString& letters) {
  const int w = 40, h = 28;
  QImage image = Face(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(kInk);
  p.setFont(Font(15, true));
  // With letters the sign is centred in the upper 18 pixels and the letters take a strip from 17
  // to 26; without them it is centred in nearly the full height.
  p.drawText(QRectF(0, 1, w, letters.isEmpty() ? h - 2 : 18), Qt::AlignCenter, sign);
  if (!letters.isEmpty()) {
    p.setPen(QColor(100, 108, 120));
    p.setFont(Font(8));
    p.drawText(QRectF(0, 17, w, 9), Qt::AlignCenter, letters);
  }
  Save(id, image);
}

// A status lamp: a coloured light and its word, on white (the sprite's see-through colour).
void Lamp(int id, const QString& label, QColor colour, int w = 42) {
  const int h = 14;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient's centre lies 2 pixels above the middle of the light, which is at (6, 7), so the
  // bright spot looks lit from above.
  QRadialGradient g(QPointF(6, 5), 6);
  g.setColorAt(0, colour.lighter(160));
  g.setColorAt(1, colour);
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(1.5, 2.5, 9, 9));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(30, 34, 40));
  p.setFont(Font(9, true));
  // The word starts at 13, clear of the light, which ends at 10.5.
  p.drawText(QRectF(13, 0, w - 13, h), Qt::AlignVCenter | Qt::AlignLeft, label);
  Save(id, image);
}

// A small picture without frame.
void Picture(int id, int w, int h, const std::function<void(QPainter&)>& draw) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The callback runs before this function returns, so the lambdas in main may capture their
  // locals by reference.
  draw(p);
  Save(id, image);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before any text can be drawn with a font.
  QGuiApplication app(argc, argv);
  g_folder = argc > 1 ? argv[1] : ".";

  const QColor green(38, 150, 72), red(200, 52, 48), blue(40, 110, 190), orange(214, 120, 20);

  Key(111, "1", "");
  Key(112, "2", "ABC");
  Key(113, "3", "DEF");
  Key(114, "4", "GHI");
  Key(115, "5", "JKL");
  Key(116, "6", "MNO");
  Key(117, "7", "PQRS");
  Key(118, "8", "TUV");
  Key(119, "9", "WXYZ");
  Key(110, "0", "+");
  Key(120, "*", "");
  Key(121, "#", "");
  Key(202, ",", "pause");

  const int hw = 80, hh = 28;
  Button(135, hw, hh, "Dial", green, [&](QPainter& p, QRectF b) { Receiver(p, b, green, true); });
  Button(136, hw, hh, "Hang up", red, [&](QPainter& p, QRectF b) { Receiver(p, b, red, false); });
  Button(137, hw, hh, "Internal", blue, [&](QPainter& p, QRectF b) { Receiver(p, b, blue, true); });

  const int fw = 72, fh = 22;
  Button(126, fw, fh, "Call log", {});
  Button(123, fw, fh, "Queue", {});
  Button(124, fw, fh, "Voice mail", {});
  // Same label as 124, in white on an orange face instead of the grey one.
  Button(139, fw, fh, "Voice mail", QColor(255, 255, 255), {}, QColor(240, 150, 50), orange);
  Button(131, fw, fh, "Phone book", {});
  Button(129, fw, fh, "Quick dial", {});
  Button(122, fw, fh, "Record", {}, [&](QPainter& p, QRectF b) { Dot(p, b, red); });
  Button(130, fw, fh, "Redial", {});
  Button(128, fw, fh, "Tone/Pulse", {});
  Button(134, fw, fh, "Flash", {});
  Button(132, fw, fh, "Speaker", {});
  Button(133, fw, fh, "Mute", {});
  Button(127, fw, fh, "Reset", {});
  Button(4321, fw, fh, "Help", blue);

  Lamp(1503, "Tone", blue);
  Lamp(1504, "Pulse", QColor(120, 80, 190));
  Lamp(1505, "Spkr", orange);
  Lamp(1506, "Mute", QColor(150, 150, 150));
  Lamp(1507, "Jobs", QColor(230, 190, 30));
  Lamp(1508, "Rec", red);
  // These longer words get a wider picture: 60 pixels leave 47 for the text, where the default 42
  // leaves 29.
  Lamp(1509, "On hook", QColor(120, 130, 140), 60);
  Lamp(1510, "Off hook", green, 60);

  // The about button: the suite's mark.
  Picture(501, 72, 22, [&](QPainter& p) {
    QLinearGradient g(0, 0, 72, 0);
    g.setColorAt(0, QColor(40, 110, 190));
    g.setColorAt(1, QColor(38, 150, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 71, 21), 5, 5);
    p.setPen(Qt::white);
    p.setFont(Font(11, true));
    p.drawText(QRectF(0, 0, 72, 22), Qt::AlignCenter, "Telvarion");
  });
  // Pictures the controller may show: ringing, busy, connected, waiting, failed.
  const QColor marks[] = {green, red, blue, orange, QColor(120, 130, 140)};
  // Numbers 502 to 506 take the colours in order; the last, grey one shows the receiver lying, the
  // others lifted.
  for (int i = 0; i < 5; ++i)
    Picture(502 + i, 16, 16, [&](QPainter& p) { Receiver(p, QRectF(0, 0, 16, 16), marks[i], i != 4); });

  // The handset's icon.
  QImage icon(32, 32, QImage::Format_ARGB32);
  // Needs the alpha format: the corners outside the rounded square stay see-through, unlike the
  // opaque pictures above.
  icon.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished with the image before the save.
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(60, 130, 210));
    g.setColorAt(1, QColor(30, 90, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    Receiver(p, QRectF(4, 4, 24, 24), Qt::white, true);
  }
  icon.save(g_folder + "/davud-icon.png", "PNG");
  return 0;
}
