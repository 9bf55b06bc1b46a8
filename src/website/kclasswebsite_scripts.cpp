// The client scripts of a site with the script tree: browser detection,
// the tree engine and feedback by e-mail, written into the run's data
// folder. A script that cannot be written fails the run like any page.
#include "explorerscripts.h"
#include "kclasswebsite.h"
#include "kclasswebsite_run.h"

void kClassWebsite::WriteBrowserScript(Run &run)
{
  const QString name = QStringLiteral("@Explorer_Browser.js");
  Written(run, OutputDir_.Data + name, WriteExplorerScript(run.stage.Data + name, MakeExplorerBrowserScript(), opt_.Utf8));
}

void kClassWebsite::WriteEngineScript(Run &run)
{
  const QString name = QStringLiteral("@Explorer_Engine.js");
  Written(run, OutputDir_.Data + name,
          WriteExplorerScript(run.stage.Data + name, MakeExplorerEngineScript(opt_.Styles.HighlightBgScript), opt_.Utf8));
}

void kClassWebsite::WriteFeedbackScript(Run &run)
{
  const QString name = QStringLiteral("@Explorer_Email.js");
  const QString text = MakeExplorerFeedbackScript(support_.FeedbackAddresses(), support_.FeedbackCopyAddresses());
  Written(run, OutputDir_.Data + name, WriteExplorerScript(run.stage.Data + name, text, opt_.Utf8));
}
