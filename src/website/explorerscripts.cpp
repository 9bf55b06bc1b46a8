/*
 * Makes the client scripts of a site from texts in the program's resources and writes them out.
 * The Make functions load a text through Resource, and Insert puts values in place of named
 * placeholders; the Write functions pass the result to a kClassHTML page writer. A resource that
 * cannot be opened gives an empty text, which WriteExplorerScript refuses before it touches the
 * target.
 */
#include "explorerscripts.h"

#include <QFile>

#include "kclasshtml.h"
#include "webescape.h"

// Stands outside the namespace below because Q_INIT_RESOURCE cannot be used inside one.
static void InitExplorerScriptResources() { Q_INIT_RESOURCE(explorerscripts); }

namespace {

QString Resource(const char *name)
{
  static const bool registered = (InitExplorerScriptResources(), true);
  Q_UNUSED(registered);
  QFile f(QStringLiteral(":/website/scripts/") + QLatin1String(name));
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  QString text = QString::fromUtf8(f.readAll());
  text.remove(QLatin1Char('\r'));
  if (!text.endsWith(QLatin1Char('\n')))
    text += QLatin1Char('\n');
  return text;
}

// The one place of a fixed text that takes a value.
QString Insert(QString text, const QString &placeholder, const QString &value)
{
  const qsizetype at = text.indexOf(placeholder);
  if (at >= 0)
    text.replace(at, placeholder.size(), value);
  return text;
}

// A script expression, not a colour: the page evaluates it to rgb(100,95,237).
const QString kFallbackHighlight = QStringLiteral("'rgb(' + 100 + ',' + 95 + ',' + 237 + ')';");

}  // namespace

QString MakeExplorerEngineScript(const QString &highlightBg)
{
  const QString value = highlightBg.trimmed().isEmpty() ? kFallbackHighlight : highlightBg;
  return Insert(Resource("Explorer_Engine.js"), QStringLiteral("%HIGHLIGHT_BG%"), value);
}

QString MakeExplorerBrowserScript() { return Resource("Explorer_Browser.js"); }

QString MakeExplorerFeedbackScript(const QStringList &recipients, const QStringList &copies)
{
  const auto joined = [](const QStringList &list) {
    QStringList kept;
    for (const QString &a : list)
      if (!a.trimmed().isEmpty())
        kept.append(a.trimmed());
    return WebEscapeScriptString(kept.join(QLatin1Char(';')));
  };
  QString text = Resource("Explorer_Email.js");
  // The later place first: an inserted address never meets the other
  // placeholder.
  text = Insert(text, QStringLiteral("%FEEDBACK_CC%"), joined(copies));
  return Insert(text, QStringLiteral("%FEEDBACK_TO%"), joined(recipients));
}

bool WriteExplorerScript(const QString &path, const QString &text, bool utf8)
{
  if (text.isEmpty())
    return false;
  kClassHTML writer;
  writer.Encoding = utf8 ? 1 : 0;
  bool ok = writer.OpenPage(path);
  // The call comes before the test, so the line is attempted and the page closed even after a
  // failed open; one failure makes the result false.
  ok = writer.WriteLine(text) && ok;
  return writer.ClosePage() && ok;
}

bool WriteExplorerEngineScript(const QString &dataFolder, const QString &highlightBg, bool utf8)
{
  return WriteExplorerScript(dataFolder + QStringLiteral("@Explorer_Engine.js"), MakeExplorerEngineScript(highlightBg),
                             utf8);
}
