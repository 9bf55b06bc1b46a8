#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>

#include "testsupport.h"

// The folder of the diagram tests' reference files, beside this header.
inline QString DiagramTestDataDir()
{
  return zorvtest::TestsPath(QStringLiteral("diagram/data"));
}

#include <gtest/gtest.h>
#include <QImage>
#include <cstdlib>

// Share of pixels whose colour differs in any channel by more than the tolerance.
inline double DifferingShare(const QImage &a, const QImage &b, int channelTolerance)
{
  long long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
      if (std::abs(qRed(pa) - qRed(pb)) > channelTolerance ||
          std::abs(qGreen(pa) - qGreen(pb)) > channelTolerance ||
          std::abs(qBlue(pa) - qBlue(pb)) > channelTolerance)
        ++differing;
    }
  return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// Compares a rendered sheet with its reference PNG in the data folder; with
// ZORV_REGENERATE_TEST_IMAGES=1 writes the reference instead. On a mismatch
// the sheet is saved as "<name>_actual.png" in the test's working folder.
inline void ExpectMatchesReferenceImage(const QImage &sheet, const QString &name, double maxShare,
                                        int channelTolerance)
{
  const QString reference = DiagramTestDataDir() + QLatin1Char('/') + name + QStringLiteral(".png");
  if (qEnvironmentVariableIntValue("ZORV_REGENERATE_TEST_IMAGES") == 1) {
    ASSERT_TRUE(sheet.save(reference, "PNG")) << qPrintable(reference);
    GTEST_SKIP() << "reference image written";
  }
  const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "missing reference " << qPrintable(reference);
  ASSERT_EQ(expected.size(), sheet.size());
  const QImage actual = sheet.convertToFormat(QImage::Format_RGB32);
  const double share = DifferingShare(actual, expected, channelTolerance);
  const QString saved = name + QStringLiteral("_actual.png");
  if (share > maxShare)
    actual.save(saved, "PNG");
  EXPECT_LE(share, maxShare) << "see " << qPrintable(saved) << " in the test's working folder";
}
