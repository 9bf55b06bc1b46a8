#pragma once
#include <QString>

#include <functional>

#include "marivelspecdata.h"

class kClassMSWord;

// Shows one status step (text and bar position).
using kMarivelStatus = std::function<void(const QString &text, int position)>;
// True when the user asked the run to stop.
using kMarivelAbort = std::function<bool()>;

struct kMarivelWriteOptions {
  QString headerLogo;  // "" for none
  kSpecPictureRenderer pictures;  // none: every picture is "not available"
  QString pictureFolder;
};

// The cover's texts: the title upper-cased by the program locale, and the
// three captions with their names.
QString MarivelCoverTitle();

// Writes page setup, footer, header logo, properties, cover and the ten
// chapters into the current (new) document of word. The abort is looked at
// before the page setup, after the cover, after each of chapters 1 to 8 and
// after the page break that ends chapter 9; false when it was asked for:
// what was written stays in the open document, which the caller closes
// unsaved. Chapter 10 runs to its end.
bool WriteMarivelDocument(kClassMSWord &word, const kMarivelData &data, const kMarivelWriteOptions &options,
                               const kMarivelStatus &status, const kMarivelAbort &aborted);
