#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "diagramtestdata.h"
#include "kzorv_methodology.h"

// Every shape at several sizes against reference points worked out apart from
// this code with exact rational arithmetic (where the extended product is
// exact, as it is for these sizes).

TEST(NotationOutlineTable, MatchesTheReferencePoints)
{
  QFile file(DiagramTestDataDir() + QStringLiteral("/outline_points.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << qPrintable(file.fileName());
  QTextStream in(&file);
  int rows = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(f.size(), 5) << qPrintable(line);
    const int type = f[0].toInt(), w = f[1].toInt(), h = f[2].toInt();
    const int count = f[3].toInt(), last = f[4].toInt();
    NotationOutlinePoints pts;
    int gotCount = 0, gotLast = 0;
    ASSERT_TRUE(NotationShapeOutline(type, w, h, pts, gotCount, gotLast)) << qPrintable(line);
    EXPECT_EQ(gotCount, count) << qPrintable(line);
    EXPECT_EQ(gotLast, last) << qPrintable(line);
    ASSERT_EQ(f.size() - 5, count) << qPrintable(line);
    for (int i = 0; i < count && i < gotCount; ++i) {
      const QStringList xy = f[5 + i].split(QLatin1Char(','));
      EXPECT_EQ(pts[i], QPoint(xy[0].toInt(), xy[1].toInt()))
          << "type " << type << " at " << w << " x " << h << ", point " << i;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 165 * 8);
}
