#pragma once
// A package read as the Office readers read it, shared by the package
// reader's tests and the benchmark of their mutation loop, so that both
// time the same path.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <map>

#include "officepackage.h"

namespace packagereading {

// Relationships from the root, each related part through the markup scan
// and the token loop. False with why on the first refusal; the parts read,
// by name, into `read` when given.
inline bool ReadPackage(const QString &path, QString &why, qint64 maxBytes = 1024 * 1024,
                        std::map<QString, QByteArray> *read = nullptr)
{
  if (read)
    read->clear();
  kPackageReader r;
  if (!r.Open(path, 10000, why))
    return false;
  QHash<QString, kPackageRelation> root;
  if (!r.ReadRelations(QString(), maxBytes, true, root, why))
    return false;
  for (const kPackageRelation &rel : std::as_const(root)) {
    if (rel.external)
      continue;
    QHash<QString, kPackageRelation> inner;
    if (!r.ReadRelations(rel.target, maxBytes, false, inner, why))
      return false;
    QByteArray data;
    if (!r.XmlPart(rel.target, maxBytes, 64, data, why))
      return false;
    QXmlStreamReader x(data);
    while (PackageXmlNext(x)) {
    }
    if (!PackageXmlFinish(x, rel.target, why))
      return false;
    if (read)
      (*read)[rel.target] = data;
  }
  return true;
}

}  // namespace packagereading
