/*
 * Connects the Marivel loader and writer to the document run: Prepare reads everything into data_,
 * and Build then writes from data_ alone, without further queries of its own.
 */
#include "marivelspecbuilder.h"

#include "marivelspecwriter.h"
#include "messageseam.h"
#include "modelpicturehost.h"

bool kMarivelSpecBuilder::Prepare(kManualRun &run)
{
  // Starts from empty data, so a second run shows nothing of the one before.
  data_ = kMarivelData();
  kMarivelLoader loader(run.Connection());
  const QString missing = loader.LoadHierarchy(run.Source().ModelID, data_);
  if (!missing.isEmpty()) {
    // A lost connection has told the user already.
    if (run.ConnectionAlive())
      ShowPlainMessage(missing);
    return false;
  }
  // Needs the four models that LoadHierarchy has just filled, hence the return above when one is
  // missing.
  loader.LoadSections(data_);
  // A reading cut short by a lost connection is no document.
  return run.ConnectionAlive() && !run.AbortRequested();
}

bool kMarivelSpecBuilder::Build(kClassMSWord &word, kManualRun &run)
{
  kMarivelWriteOptions options;
  options.headerLogo = run.DataFile(QStringLiteral("Word_Header_Logo.jpg"));
  // Without a picture host, options.pictures stays empty and no folder is set.
  if (kModelPictureHost *pictures = run.Pictures()) {
    options.pictures = [pictures](const QString &modelId, const QString &file) {
      return pictures->SaveModelImage(modelId, file, 100);
    };
    options.pictureFolder = run.PictureFolder();
  }
  return WriteMarivelDocument(
      word, data_, options, [&run](const QString &text, int position) { run.ShowStatus(text, position); },
      [&run]() { return run.AbortRequested(); });
}
