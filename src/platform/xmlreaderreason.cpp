/*
 * Turns the error a QXmlStreamReader stopped on into a Portuguese sentence for the user. The
 * reader's message is compared with a table of Qt's wordings, each made into a pattern whose
 * placeholders capture the arguments, and these are put into the Portuguese text. A message that
 * fits no row falls back to a sentence chosen by the error code alone.
 */
#include "xmlreaderreason.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>

// Call it only once the reader has failed: with NoError the message is empty, no row matches, and
// the result still says the text breaks the rules of XML.
QString XmlReaderReason(const QXmlStreamReader &reader)
{
  struct Reason {
    const char *english;  // as Qt writes it, %1 and %2 its arguments
    const char *ours;
  };
  // The whole message must match, so each English text has to follow Qt's to the last character:
  // two rows end without a full stop.
  static const Reason reasons[] = {
      {"Premature end of document.", "o documento termina antes do fim (arquivo cortado)"},
      {"Opening and ending tag mismatch.", "a marca de fechamento não corresponde à de abertura"},
      {"Extra content at end of document.", "há conteúdo depois do fim do documento"},
      {"Invalid XML character.", "caractere inválido em XML"},
      {"Encountered incorrectly encoded content.", "caracteres em codificação inválida"},
      {"Invalid entity value.", "valor de entidade inválido"},
      {"Recursive entity detected.", "entidade recursiva"},
      {"Start tag expected.", "era esperada uma marca de abertura"},
      {"XML declaration not at start of document.", "a declaração XML não está no início do documento"},
      {"Invalid document.", "documento inválido"},
      {"Invalid character reference.", "referência de caractere inválida"},
      {"Sequence ']]>' not allowed in content.", "a sequência ']]>' não é permitida no conteúdo"},
      {"Illegal namespace declaration.", "declaração de espaço de nomes inválida"},
      {"Invalid XML version string.", "versão de XML inválida"},
      {"Unsupported XML version.", "versão de XML não suportada"},
      {"Invalid attribute in XML declaration.", "atributo inválido na declaração XML"},
      {"Standalone accepts only yes or no.", "standalone aceita somente yes ou no"},
      {"Expected character data.", "eram esperados caracteres"},
      {"Invalid processing instruction name.", "nome de instrução de processamento inválido"},
      {"Namespace prefix '%1' not declared", "prefixo de espaço de nomes '%1' não declarado"},
      {"Attribute '%1' redefined.", "atributo '%1' repetido"},
      {"Entity '%1' not declared.", "entidade '%1' não declarada"},
      {"Reference to unparsed entity '%1'.", "referência à entidade não analisada '%1'"},
      {"Reference to external entity '%1' in attribute value.", "referência à entidade externa '%1' num atributo"},
      {"Encoding %1 is unsupported", "a codificação %1 não é suportada"},
      {"%1 is an invalid encoding name.", "%1 não é um nome de codificação válido"},
      {"%1 is an invalid processing instruction name.", "%1 não é um nome de instrução de processamento válido"},
      {"Unexpected '%1'.", "'%1' inesperado"},
      {"Expected %1, but got '%2'.", "era esperado %1, mas veio '%2'"},
  };
  const QString said = reader.errorString();
  // A custom error carries the text given to raiseError(), which is no wording of Qt's to look up.
  if (reader.error() == QXmlStreamReader::CustomError)
    return said;
  for (const Reason &r : reasons) {
    // errorString() comes translated when a translator for Qt is installed, so both forms are
    // tried; without one, translate() gives the English back.
    for (const QString &source : {QString::fromLatin1(r.english),
                                  QCoreApplication::translate("QXmlStream", r.english)}) {
      // The arguments are whatever stands where %1 and %2 stand.
      QString pattern;
      // "Unexpected '%1'." splits into two pieces, joined as ^Unexpected '(.*)'.$ with the literal
      // characters escaped. Captures are numbered by position, so %1 has to stand before %2.
      for (const QString &piece : source.split(QRegularExpression(QStringLiteral("%[12]"))))
        pattern += (pattern.isNull() ? QStringLiteral("^") : QStringLiteral("(.*)")) + QRegularExpression::escape(piece);
      const QRegularExpressionMatch m = QRegularExpression(pattern + QStringLiteral("$")).match(said);
      if (!m.hasMatch())
        continue;
      QString out = QString::fromUtf8(r.ours);
      // The last captured index is 0 for a row without arguments, which leaves its text as it is.
      if (m.lastCapturedIndex() >= 1)
        out.replace(QStringLiteral("%1"), m.captured(1));
      if (m.lastCapturedIndex() >= 2)
        out.replace(QStringLiteral("%2"), m.captured(2));
      return out;
    }
  }
  // Reached when Qt words an error in a way the table lacks; the code still tells a cut file from
  // malformed text.
  switch (reader.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
      return QStringLiteral("o documento termina antes do fim (arquivo cortado)");
    case QXmlStreamReader::UnexpectedElementError:
      return QStringLiteral("elemento inesperado");
    default:
      return QStringLiteral("o texto não segue as regras de XML");
  }
}
