#pragma once
#include <QString>

// The password policy. Plain: at least kPasswordPlainMinLength characters.
// Strong: at least 12, with a digit, an unaccented lower-case letter, an
// unaccented upper-case letter and one of the special characters
// "!?@#$%&*|[](){}+-=<>_.:,;" or the blank. A refusal shows its warning box.
inline constexpr int kPasswordPlainMinLength = 8;
inline constexpr int kPasswordStrongMinLength = 12;

class kClassPasswordPolicy {
 public:
  // With plainPolicy the plain rule, otherwise the strong one.
  static bool CheckPasswordPolicy(const QString &password, bool plainPolicy);
  static bool HasMinLength(const QString &text, int n) { return text.size() >= n; }
  static bool IsStrongPassword(const QString &password);
  // The strong rule without the box.
  static bool MeetsStrongRule(const QString &password);

  static QString TextMinLength();
  static QString TextNotStrong();
};
