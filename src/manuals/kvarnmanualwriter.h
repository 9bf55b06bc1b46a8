#pragma once
#include <QString>

#include <functional>
#include <vector>

#include "kvarnmanualdata.h"

class kClassMSWord;

// The status steps of a Kvarn document run, in order: text and bar
// position. Steps 1, 2, 13 and 14 (start Word, new document, save, quit)
// belong to the run; the writer shows steps 3 to 12.
struct kKvarnStep {
  QString text;
  int position = 0;
};
const std::vector<kKvarnStep> &KvarnRunSteps();
enum kKvarnStepIndex {
  KvarnStepStart = 0,
  KvarnStepNewDocument = 1,
  KvarnStepPageSetup = 2,
  KvarnStepSave = 12,
  KvarnStepQuit = 13,
};

// Shows one status step; false asks the writer to stop there.
using kKvarnStatus = std::function<bool(const QString &text, int position)>;

// Where the logo files "Word_Header_Logo.jpg" and "Word_Frontpage_Logo.jpg"
// are looked for: the program's data folder when empty.
struct kKvarnWriteOptions {
  QString logoFolder;
  // When set, the two logo files as the caller checked them ("" for none)
  // in place of the folder's.
  bool logoFilesGiven = false;
  QString headerLogo, coverLogo;
};

// The two footer texts: "Versão …" and "Nº …".
QString KvarnFooterVersion(const kKvarnManualData &data);
QString KvarnFooterNumber(const kKvarnManualData &data);

// Writes page setup, header logo, footer, cover, contents page, sections 1
// to 8 and the table of contents into the current (new) document of word,
// each part after its status step. False when a status step asked to stop:
// what was written stays in the open document, which the caller closes
// unsaved.
bool WriteKvarnManual(kClassMSWord &word, const kKvarnManualData &data, const kKvarnWriteOptions &options,
                      const kKvarnStatus &status);
