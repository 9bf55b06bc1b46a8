#pragma once
#include <QString>

// Hides short texts kept outside the program (connection settings) by a
// fixed substitution between two marker texts. It only obscures: anyone with
// the program can read them back. A text without both markers is a plain
// value from before the cipher and is returned unchanged.
class kClassEncryptation {
 public:
  static QString Encipher1(const QString &text);
  // Frames the text with 4 random letters on each side first, so two calls
  // give different results.
  static QString Encipher2(const QString &text);
  static QString Encipher3(const QString &text);
  static QString Decipher1(const QString &text);
  static QString Decipher2(const QString &text);
  static QString Decipher3(const QString &text);
  static bool IsEnciphered(const QString &text);

  // Kind 2 and 3 choose their own tables; every other kind the first.
  static QString Encipher(const QString &text, int kind);
  static QString Decipher(const QString &text, int kind);
  // Letters "A" to "Y"; empty for a count below 1 or above 100.
  static QString RandomLetters(int count);
  static QChar RandomLetter();
};
