/*
 * Makes the Oxbel manual in two steps that share data_: Prepare fills it from the database, then
 * Build writes the document from it without another query, so Prepare has to come first.
 */
#include "oxbelmanualbuilder.h"

#include <QLocale>
#include <QUuid>

#include "clock.h"
#include "modelpicturehost.h"
#include "oxbelmanualwriter.h"

bool kOxbelManualBuilder::Prepare(kManualRun &run)
{
  kOxbelQueries queries(run.Connection(), run.Methodology());
  data_ = LoadOxbelManualData(queries, run.Source().ModelID);
  // A reading cut short by a lost connection is no manual.
  return run.ConnectionAlive() && !run.AbortRequested();
}

bool kOxbelManualBuilder::Build(kClassMSWord &word, kManualRun &run)
{
  kOxbelWriteOptions options;
  options.headerLogo = run.DataFile(QStringLiteral("Word_Header_Logo.jpg"));
  options.printedDate = QLocale::c().toString(ClockNow().date(), QStringLiteral("dd/MM/yyyy"));
  const QString modelId = data_.ModelID;
  // Holds the run by reference, so it may be called only while that run exists.
  options.makePicture = [&run, modelId]() -> QString {
    // A model that cannot be drawn leaves the overview out, without a message.
    const QString folder = run.PictureFolder();
    if (!run.Pictures() || folder.isEmpty())
      return QString();
    // The folder text is joined as it is and must end with a separator; the UUID keeps file names
    // from clashing.
    const QString file = folder + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".EMF");
    return run.Pictures()->SaveModelImage(modelId, file, 100) ? file : QString();
  };
  return WriteOxbelManual(word, data_, options, [&run](const QString &text, int position) {
    run.ShowStatus(text, position);
    return !run.AbortRequested();
  });
}
