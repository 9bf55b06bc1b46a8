#pragma once
// The Trevan documents outside their form: a run that records its status
// lines and can be asked to abort, and small helpers over the saved file.
#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "docxreader.h"
#include "formexportmanual.h"
#include "kclassmsword.h"
#include "testsupport.h"

namespace trevantest {

class FakeRun : public kManualRun {
 public:
  void ShowStatus(const QString &text, int position) override
  {
    statuses << text + QLatin1Char('|') + QString::number(position);
    if (onStatus)
      onStatus(text);
  }
  bool AbortRequested() const override { return abort; }
  bool ConnectionAlive() override { return alive; }
  const kManualSource &Source() const override { return source; }
  kAdoConnection *Connection() override { return connection; }
  kClassMethodology *Methodology() override { return nullptr; }
  kModelPictureHost *Pictures() override { return nullptr; }
  QString PictureFolder() override { return QString(); }
  QString DataFile(const QString &name) const override { return files.value(name); }
  QString ProjectTitle() const override { return project; }
  QString GapObjectID() const override { return gap; }

  QStringList statuses;
  std::function<void(const QString &)> onStatus;
  bool abort = false;
  bool alive = true;
  kManualSource source;
  kAdoConnection *connection = nullptr;
  QHash<QString, QString> files;
  QString project = QStringLiteral("Transformação digital");
  QString gap;
};

// A small JPEG logo in a folder of its own.
inline QString MakeLogo()
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("trevan-logo")) + QStringLiteral("/Word_Header_Logo.jpg");
  QImage img(160, 48, QImage::Format_RGB32);
  img.fill(QColor(20, 60, 140));
  img.save(path, "JPG");
  return path;
}

// The story of the header or footer of the given kind ("first", "default").
inline docxtest::Story Part(const docxtest::Document &doc, const QString &element, const QString &type)
{
  const QRegularExpression re(QStringLiteral("<w:%1 [^>]*w:type=\"%2\"[^>]*r:id=\"([^\"]+)\"").arg(element, type));
  const QRegularExpression re2(QStringLiteral("<w:%1 [^>]*r:id=\"([^\"]+)\"[^>]*w:type=\"%2\"").arg(element, type));
  auto m = re.match(doc.documentXml);
  if (!m.hasMatch())
    m = re2.match(doc.documentXml);
  if (!m.hasMatch())
    return {};
  const QString target = doc.relations.value(m.captured(1));
  return docxtest::ReadStory(doc.parts.value(QStringLiteral("word/") + target));
}

// The raw part of that header or footer.
inline QByteArray PartXml(const docxtest::Document &doc, const QString &element, const QString &type)
{
  const QRegularExpression re(QStringLiteral("<w:%1 [^>]*w:type=\"%2\"[^>]*r:id=\"([^\"]+)\"").arg(element, type));
  const QRegularExpression re2(QStringLiteral("<w:%1 [^>]*r:id=\"([^\"]+)\"[^>]*w:type=\"%2\"").arg(element, type));
  auto m = re.match(doc.documentXml);
  if (!m.hasMatch())
    m = re2.match(doc.documentXml);
  if (!m.hasMatch())
    return {};
  return doc.parts.value(QStringLiteral("word/") + doc.relations.value(m.captured(1)));
}

inline QStringList Texts(const QList<docxtest::Paragraph> &ps)
{
  QStringList t;
  for (const auto &p : ps)
    if (!p.text.trimmed().isEmpty())
      t << p.text;
  return t;
}

// The header's lines: every paragraph but the empty ones (a line of one
// blank is a line).
inline QStringList Lines(const docxtest::Story &story)
{
  QStringList t;
  for (const auto &p : story.Paragraphs())
    if (!p.text.isEmpty())
      t << p.text;
  return t;
}

}  // namespace trevantest
