#pragma once
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include "testsupport.h"

// The folder of the diagram tests' reference files, beside this header.
inline QString DiagramTestDataDir()
{
  return zorvtest::TestsPath(QStringLiteral("diagram/data"));
}

// Compares a rendered sheet with its reference PNG in the data folder; with
// ZORV_REGENERATE_TEST_IMAGES=1 writes the reference instead. On a mismatch
// the sheet is saved as "<name>_actual.png" in the test's working folder.
inline void ExpectMatchesReferenceImage(const QImage &sheet, const QString &name, double maxShare,
                                        int channelTolerance)
{
  zorvtest::ExpectMatchesReferencePicture(sheet, DiagramTestDataDir() + QLatin1Char('/') + name + QStringLiteral(".png"),
                                          maxShare, channelTolerance);
}
