#pragma once
// Files whose names a browser reads as something else when they stand raw in
// an href ("#" starts a fragment, "?" a query, "%" an escape), with the
// relative links that name them and the hrefs a page must give them. Two
// files differ only by "%25" against "%", so an href that is decoded once
// too often opens the other file rather than none.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace webtest {

struct LinkedFile {
  const char *link;  // as a user types it into an object
  const char *file;  // below the link folder
  const char *href;  // in the site's data folder, as the page's attribute holds it once read
};

inline const LinkedFile kLinkedFiles[] = {
    {".\\hash#nome.pdf", "hash#nome.pdf", "Link/hash%23nome.pdf"},
    {".\\pergunta?.pdf", "pergunta?.pdf", "Link/pergunta%3F.pdf"},
    {".\\por%20cento.pdf", "por%20cento.pdf", "Link/por%2520cento.pdf"},
    {".\\sub dir\\arq #1 50% \xC3\xA7\xF0\x9F\x98\x80.pdf", "sub dir/arq #1 50% \xC3\xA7\xF0\x9F\x98\x80.pdf",
     "Link/sub%20dir/arq%20%231%2050%25%20\xC3\xA7\xF0\x9F\x98\x80.pdf"},
    {"./cem%25.pdf", "cem%25.pdf", "Link/cem%2525.pdf"},
    {"./cem%.pdf", "cem%.pdf", "Link/cem%25.pdf"},
    {".\\nome.pdf", "nome.pdf", "Link/nome.pdf"},
};

// What each file holds: its own name, so that every file's bytes differ.
inline QByteArray LinkedFileBytes(const LinkedFile &f) { return QByteArray("arquivo ") + f.file; }

// Writes every file below the link folder; also "por cento.pdf", which an
// href decoded twice would open.
inline bool WriteLinkedFiles(const QString &linkFolder)
{
  const auto write = [&linkFolder](const QString &name, const QByteArray &bytes) {
    const QString path = linkFolder + QLatin1Char('/') + name;
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  for (const LinkedFile &f : kLinkedFiles)
    if (!write(QString::fromUtf8(f.file), LinkedFileBytes(f)))
      return false;
  return write(QStringLiteral("por cento.pdf"), "outro arquivo");
}

// Texts that hold an "@" but are paths, not addresses: file links.
inline const char *const kPathsWithAt[] = {"/nao/existe/ana@example.com/doc.pdf",
                                           "C:\\Users\\ana@empresa.com\\doc.pdf"};

}  // namespace webtest
