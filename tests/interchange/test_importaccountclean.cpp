// The account cleans a file's text itself, as the import must clean it
// into a name: a fault in the readers' cleaning is not repeated there.
#include <gtest/gtest.h>

#include <QString>

#include "kimportaccount.h"

TEST(ImportAccountClean, ATextIsCleanedAsTheImportMustCleanIt)
{
  const struct {
    const char *what;
    QString text, clean;
  } cases[] = {
      {"blanks at the ends", QStringLiteral("  Aprovar pedido \t"), QStringLiteral("Aprovar pedido")},
      {"quotes taken out", QStringLiteral("Conferir \"pedido\" d'água"), QStringLiteral("Conferir pedido dágua")},
      {"tabs as blanks, runs of blanks as one", QStringLiteral("A\t\tB    C"), QStringLiteral("A B C")},
      {"line breaks of every kind as one", QStringLiteral("A\r\nB\n\rC\rD\nE"), QStringLiteral("A\nB\nC\nD\nE")},
      {"control characters at the ends", QStringLiteral("\x01Nome\x02"), QStringLiteral("Nome")},
      {"blanks inside kept", QStringLiteral("Conferir Pedido"), QStringLiteral("Conferir Pedido")},
      {"nothing left", QStringLiteral(" \"' "), QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kImportAccount::CleanText(c.text).toStdString(), c.clean.toStdString());
  }
}
