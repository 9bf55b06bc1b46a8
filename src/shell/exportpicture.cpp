/*
 * Maps the save dialog's filter choice to a picture extension and builds a dated file name from a
 * model name, without opening or writing a file.
 */
#include "exportpicture.h"

#include "zodov_functions_convert.h"
#include "zodov_functions_files.h"
#include "zodov_functions_text.h"

QString PictureExtensionForFilter(int filterIndex)
{
  switch (filterIndex) {
    case 1: return QStringLiteral("JPG");
    case 3: return QStringLiteral("BMP");
    default: return QStringLiteral("EMF");
  }
}

QString ProposedPictureFileName(const QString &modelName)
{
  QString name = modelName;
  name.replace(QLatin1Char('\t'), QLatin1Char(' '));
  name = StrReplaceLineBreaks(name);
  for (QChar &c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      c = u' ';
  // The date goes in front after the name is sanitised.
  return DateTimeFormatFilePrefix() + FileNameSanitize(name);
}
