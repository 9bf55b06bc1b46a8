#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "oxbelmanualdata.h"

class kClassMSWord;

// The thirteen topic titles; slot 0 is a placeholder so the topic number
// is the index.
const QStringList &OxbelTopicTitles();
// Where the bar stands when topic n starts.
int OxbelTopicPosition(int topic);
// The sentence above the overview picture.
QString OxbelPortalSentence();

// Shows one status step; false asks the writer to stop there.
using kOxbelStatus = std::function<bool(const QString &text, int position)>;

struct kOxbelWriteOptions {
  QString headerLogo;   // the checked header logo, "" for none
  QString printedDate;  // "dd/MM/yyyy"
  // Draws the model into a new picture file and returns its name; "" when
  // the model cannot be drawn (topic 1 is then left out).
  std::function<QString()> makePicture;
};

// Writes page setup, header logo, footer, caption cover, document
// properties and topics 1 to 13 into the current (new) document. False
// when a status step asked to stop: what was written stays in the open
// document, which the caller closes unsaved.
bool WriteOxbelManual(kClassMSWord &word, const kOxbelManualData &data, const kOxbelWriteOptions &options,
                      const kOxbelStatus &status);
