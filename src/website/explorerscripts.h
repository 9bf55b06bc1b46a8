#pragma once
#include <QString>
#include <QStringList>

// The client scripts of a site with the script tree. Each is a fixed text
// of the program's resources; the engine takes the theme's highlight
// colour, the feedback script the maker's addresses (script-escaped).

// The tree engine with the line "var HIGHLIGHT_BG    = " + the expression
// + ";". An expression that ends with its own ";" gives two, which is valid.
// An empty expression stands for the theme's fallback colour.
QString MakeExplorerEngineScript(const QString &highlightBg);
// Browser detection: nothing is inserted.
QString MakeExplorerBrowserScript();
// Feedback by e-mail, recipients and copies each joined by ";".
QString MakeExplorerFeedbackScript(const QStringList &recipients, const QStringList &copies);

// Writes a script whole through a page writer (ANSI or UTF-8 with a
// byte-order mark, CR LF after the text) under a private name renamed over
// the target; false, the target as it was, when it could not be written.
bool WriteExplorerScript(const QString &path, const QString &text, bool utf8);
// "@Explorer_Engine.js" in the given data folder (ending with "/").
bool WriteExplorerEngineScript(const QString &dataFolder, const QString &highlightBg, bool utf8);
