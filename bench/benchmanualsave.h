#pragma once
// The manuals' saves beside their limit: the built document's parts written
// byte for byte by the document's own writer class and libzip, checked
// against the document as saved.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <functional>
#include <string>

#include "benchbeside.h"
#include "benchplaindocxcells.h"
#include "kclassmsword.h"
#include "worddocument.h"

namespace benchmanualsave {

// The limit alone, checked once before timing. The path written, or "" when
// the run was skipped.
inline QString TimePlainWrite(benchmark::State &state, const kWordDocument &doc, const QString &folder,
                              const QString &stem)
{
  const QString path = folder + QLatin1Char('/') + stem + QStringLiteral("-plain.docx");
  benchplaindocx::PlainDocx plain;
  if (QString why = plain.Prepare(doc, folder + QLatin1Char('/') + stem + QStringLiteral("-check.docx"));
      !why.isEmpty() || !(why = plain.Write(doc, path)).isEmpty() || !(why = plain.Check(path)).isEmpty()) {
    state.SkipWithError(why.toStdString().c_str());
    return QString();
  }
  for (auto _ : state) {
    const QString failed = plain.Write(doc, path);
    if (!failed.isEmpty()) {
      state.SkipWithError(failed.toStdString().c_str());
      return QString();
    }
  }
  state.counters["docx_KB"] = double(QFile(path).size()) / 1024.0;
  return path;
}

// The path builds and saves a fresh document to the name it is given; the
// limit writes the same bytes from the document built once; in turns.
inline void SaveBesideLimit(benchmark::State &state, const kWordDocument &doc, const QString &folder,
                            const QString &stem, const std::function<bool(const QString &saved)> &buildAndSave)
{
  const QString saved = folder + QLatin1Char('/') + stem + QStringLiteral("-beside.docx");
  const QString plainPath = folder + QLatin1Char('/') + stem + QStringLiteral("-plain-beside.docx");
  benchplaindocx::PlainDocx plain;
  if (const QString why = plain.Prepare(doc, folder + QLatin1Char('/') + stem + QStringLiteral("-beside-check.docx"));
      !why.isEmpty()) {
    state.SkipWithError(why.toStdString().c_str());
    return;
  }
  benchbeside::Run(
      state, [&]() -> std::string { return buildAndSave(saved) ? std::string() : std::string("not saved"); },
      [&]() -> std::string { return plain.Write(doc, plainPath).toStdString(); });
  if (const QString why = plain.Check(plainPath); !why.isEmpty())
    state.SkipWithError(why.toStdString().c_str());
}

// A manual written by write into a new document of a started Word: the limit
// alone, or the path's build and save beside it.
inline void ManualPlainOrBeside(benchmark::State &state, bool beside, const QString &folder, const QString &stem,
                                const std::function<void(kClassMSWord &)> &write)
{
  kClassMSWord word;
  word.StartApplication(false);
  word.NewDocument();
  write(word);
  const kWordDocument &doc = *word.DocumentObject;
  if (!beside) {
    TimePlainWrite(state, doc, folder, stem);
    return;
  }
  SaveBesideLimit(state, doc, folder, stem, [&](const QString &saved) {
    kClassMSWord path;
    path.StartApplication(false);
    path.NewDocument();
    write(path);
    const bool ok = path.SaveDocumentAs(saved);
    path.QuitApplication();
    return ok;
  });
}

}  // namespace benchmanualsave
