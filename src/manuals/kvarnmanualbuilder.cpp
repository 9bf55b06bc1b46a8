/*
 * Reads the whole process model in Prepare and keeps it in data_, from which Build writes the
 * document, so Build needs a Prepare before it.
 */
#include "kvarnmanualbuilder.h"

#include "kvarnmanualwriter.h"

bool kKvarnManualBuilder::Prepare(kManualRun &run)
{
  data_ = kKvarnManualLoader(run.Connection(), Texts).Load(run.Source().ModelID);
  // A reading cut short by a lost connection is no manual.
  return run.ConnectionAlive() && !run.AbortRequested();
}

bool kKvarnManualBuilder::Build(kClassMSWord &word, kManualRun &run)
{
  kKvarnWriteOptions options;
  options.logoFilesGiven = true;
  options.headerLogo = run.DataFile(QStringLiteral("Word_Header_Logo.jpg"));
  options.coverLogo = run.DataFile(QStringLiteral("Word_Frontpage_Logo.jpg"));
  // False from this callback reports that an abort was requested while writing.
  return WriteKvarnManual(word, data_, options, [&run](const QString &text, int position) {
    run.ShowStatus(text, position);
    return !run.AbortRequested();
  });
}
