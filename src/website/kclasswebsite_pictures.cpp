// The installation template's pictures, drawn here: the tree's line and
// node glyphs (16 x 22), project and group folders, an open and a closed
// picture per model type, the page buttons, the icon and the logo.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include "kclasswebsite.h"

namespace {

// Draws the template's pictures with QPainter and saves them as PNG files. FillInstallTemplate
// drives it: it makes the folders, takes the file names from two lists and hands each name to
// Glyph or ButtonImage, which choose what to draw from the name alone. A new name in a list
// therefore needs a matching branch, or it gets the fallback: an empty glyph or a minus button.
// SaveIfMissing leaves existing files as they are.
constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 22;
const QColor kLine(128, 128, 128);

// A new QImage holds undefined pixels, so it is filled before painting; the alpha channel lets the
// page show through.
QImage Blank(int w, int h)
{
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// The outline runs from 3 to 11 across and from 6 to 14 down, so its centre (7, 10) is the point
// where the lines in Glyph meet. Moving one means moving the other.
void DrawNodeBox(QPainter &p, bool plus)
{
  p.setPen(kLine);
  p.setBrush(Qt::white);
  p.drawRect(3, 6, 8, 8);
  p.setPen(Qt::black);
  p.drawLine(5, 10, 9, 10);
  if (plus)
    p.drawLine(7, 8, 7, 12);
}

void DrawFolder(QPainter &p, const QColor &colour, bool open)
{
  p.setPen(colour.darker(160));
  p.setBrush(colour);
  p.drawRect(1, 6, 13, 10);
  p.drawRect(1, 4, 5, 2);
  if (open) {
    QPainterPath flap;
    flap.moveTo(3, 9);
    flap.lineTo(15, 9);
    flap.lineTo(13, 16);
    flap.lineTo(1, 16);
    flap.closeSubpath();
    p.setBrush(colour.lighter(130));
    p.drawPath(flap);
  }
}

// A page with a coloured band, its colour from the model type.
void DrawModel(QPainter &p, int type, bool open)
{
  // Multiplying by 47 spreads neighbouring types around the colour circle: type 1 gets hue 47,
  // type 8 gets 376 % 360 = 16. As 47 and 360 share no factor, types 0 to 359 all get different
  // hues.
  const QColor colour = QColor::fromHsv((type * 47) % 360, 150, 200);
  p.setPen(QColor(70, 70, 70));
  p.setBrush(Qt::white);
  p.drawRect(2, 3, 11, 15);
  p.setBrush(colour);
  p.drawRect(2, 3, 11, 4);
  p.setPen(colour.darker(150));
  // Draws three text lines, at 10, 12 and 14. Their length is what tells an open model from a
  // closed one.
  for (int y = 10; y <= 15; y += 2)
    p.drawLine(4, y, open ? 11 : 8, y);
}

QImage Glyph(const QString &name)
{
  QImage image = Blank(kGlyphWidth, kGlyphHeight);
  QPainter p(&image);
  p.setPen(kLine);
  const int mid = 7;
  if (name == QLatin1String("Explorer_Line_Vertical.png")) {
    // The line fills the full height so that glyphs stacked in successive rows join into one.
    p.drawLine(mid, 0, mid, kGlyphHeight - 1);
  } else if (name == QLatin1String("Explorer_Line_Edge1.png")) {
    p.drawLine(mid, 0, mid, kGlyphHeight - 1);
    p.drawLine(mid, 10, kGlyphWidth - 1, 10);
  } else if (name == QLatin1String("Explorer_Line_Edge2.png")) {
    p.drawLine(mid, 0, mid, 10);
    p.drawLine(mid, 10, kGlyphWidth - 1, 10);
  } else if (name.startsWith(QLatin1String("Explorer_Node_"))) {
    // A name ending in 2.png marks a node with no line going on below: its line stops at 6, the
    // top edge of the box. The box is drawn last because its white fill covers the line passing
    // behind it.
    const bool last = name.endsWith(QLatin1String("2.png"));
    p.drawLine(mid, 0, mid, last ? 6 : kGlyphHeight - 1);
    p.drawLine(11, 10, kGlyphWidth - 1, 10);
    DrawNodeBox(p, name.contains(QLatin1String("Plus")));
  } else if (name == QLatin1String("Explorer_Temp_Dummy.png")) {
    p.setPen(QColor(200, 200, 200));
    p.drawPoint(mid, 10);
  } else if (name.startsWith(QLatin1String("Project_"))) {
    DrawFolder(p, QColor(230, 180, 60), name.contains(QLatin1String("Open")));
  } else if (name.startsWith(QLatin1String("Group_"))) {
    DrawFolder(p, QColor(120, 170, 220), name.contains(QLatin1String("Open")));
  } else if (name.startsWith(QLatin1String("Model_"))) {
    // The type is the part between the first two underscores: Model_12_Open.png gives 12. A part
    // that is not a number gives 0.
    DrawModel(p, name.section(QLatin1Char('_'), 1, 1).toInt(), name.contains(QLatin1String("Open")));
  }
  // Explorer_Temp_Empty.png stays transparent.
  return image;
}

QImage ButtonImage(const QString &name)
{
  QImage image = Blank(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 70, 140), 2));
  p.setBrush(QColor(220, 230, 250));
  p.drawEllipse(2, 2, 20, 20);
  QPainterPath mark;
  if (name == QLatin1String("Button_Back.png")) {
    mark.moveTo(15, 7);
    mark.lineTo(8, 12);
    mark.lineTo(15, 17);
  } else if (name == QLatin1String("Button_LevelUp.png")) {
    mark.moveTo(7, 15);
    mark.lineTo(12, 8);
    mark.lineTo(17, 15);
  } else if (name == QLatin1String("Button_Report.png")) {
    for (int y = 8; y <= 16; y += 4) {
      // Each moveTo starts a separate stroke, so the three bars at 8, 12 and 16 are not joined.
      mark.moveTo(8, y);
      mark.lineTo(16, y);
    }
  } else {
    // Other names get a horizontal bar, and the zoom-in button adds the upright that makes it a
    // plus.
    mark.moveTo(7, 12);
    mark.lineTo(17, 12);
    if (name == QLatin1String("Button_ZoomIn.png")) {
      mark.moveTo(12, 7);
      mark.lineTo(12, 17);
    }
  }
  // Without this the brush of the circle would also fill the area inside the open arrow marks.
  p.setBrush(Qt::NoBrush);
  p.drawPath(mark);
  return image;
}

QImage Icon()
{
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 99, 187));
  p.drawRoundedRect(1, 1, 30, 30, 6, 6);
  p.setPen(QPen(Qt::white, 3));
  p.drawLine(9, 9, 23, 9);
  p.drawLine(23, 9, 9, 23);
  p.drawLine(9, 23, 23, 23);
  return image;
}

QImage Logo()
{
  QImage image = Blank(120, 44);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The 32 pixel icon is centred in the height of 44, (44 - 32) / 2 = 6, and ends at 36, left of
  // the text that starts at 42.
  p.drawImage(4, 6, Icon());
  p.setPen(QColor(50, 99, 187));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(22);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(42, 0, 78, 44), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ZORV"));
  return image;
}

bool SaveIfMissing(const QString &path, const QImage &image)
{
  if (QFileInfo::exists(path))
    return true;  // never replace one, changed or not
  // QSaveFile puts the file in place at commit, so a failed save leaves no partial picture that
  // the test above would later accept as present.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace

// Fails at once if a folder cannot be made. After that, one picture that cannot be saved does not
// keep the rest from being tried, and the result is false if any failed.
bool kClassWebsite::FillInstallTemplate(const QString &folder)
{
  const _WebsiteDir d = _WebsiteDir::Of(folder);
  if (!QDir().mkpath(d.Images) || !QDir().mkpath(d.Styles))
    return false;
  bool ok = true;
  for (const QString &name : ButtonFileNames())
    ok = SaveIfMissing(d.Images + name, ButtonImage(name)) && ok;
  for (const QString &name : ExplorerImageFileNames())
    ok = SaveIfMissing(d.Images + name, Glyph(name)) && ok;
  ok = SaveIfMissing(d.Styles + QStringLiteral("Style_Icon.png"), Icon()) && ok;
  ok = SaveIfMissing(d.Styles + QStringLiteral("Style_Logo.png"), Logo()) && ok;
  return ok;
}
