#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows code page 1252, used only where bytes meet files (ANSI text files,
// table dumps, settings). The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value,
// so every byte round-trips.

QString Cp1252ToUnicode(QByteArrayView bytes);

// Characters outside the code page become '?'; *ok (when given) tells
// whether every character was representable.
QByteArray UnicodeToCp1252(QStringView text, bool *ok = nullptr);

// The code page byte of a character, or -1 when it has none.
int Cp1252ByteOf(QChar c);

inline bool IsCp1252Char(QChar c) { return Cp1252ByteOf(c) >= 0; }

QChar Cp1252CharOf(unsigned char byte);
