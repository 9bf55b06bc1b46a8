#pragma once
#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringView>

#include <memory>
#include <vector>

class QStringDecoder;

// The encoding an XML declaration (its text up to "?>") names, as written;
// empty when it names none.
QByteArray XmlDeclaredEncoding(const QByteArray &declaration);

// What makes an XML text cost its reader far more than its bytes, found
// before the reader sees them: elements nested deeper than the format
// needs (QXmlStreamReader looks a namespace up through every level's
// declarations, so levels that each declare a prefix cost the square of
// their depth), start tags of more attributes than a format writes (it
// compares each attribute of a tag with those before it), more namespace
// declarations in force at once than a format writes (it walks all of them
// for every element), and any document type declaration: none of the
// formats read here has one, and the reader expands its entities and looks
// through its attribute defaults for every element, far beyond their
// bytes. Only
// start tags count: comments, processing instructions and CDATA sections
// are passed over whole, whatever quotes, '=' or '>' they hold.
//
// Bytes are taken as QXmlStreamReader decodes them: UTF-16 or UTF-32 when
// the first bytes say so (a byte-order mark, or '<' in that form), else
// UTF-8. An encoding the XML declaration names makes that reader decode the
// text again from its first byte, so the declaration must read the same in
// it: one that does not (an ASCII declaration naming UTF-16, one naming
// ISO-8859-1 after a UTF-8 byte-order mark) is refused, since the reader
// would then read from a place the scan never saw. A declaration that
// agrees is followed for the rest of the text, as the reader follows it.
class kXmlMarkupScan {
 public:
  // More attributes than any format we read writes on one tag.
  static constexpr int kMaxAttributes = 256;
  // Namespace declarations in force at an element (its own and those of the
  // elements around it). Office parts declare at most some 35 prefixes on
  // their root (Word's document part the most) and a few more on extension
  // elements; XPDL and BPMN files of other tools some 5 to 20. 256 keeps
  // seven times the most any of them needs, and the reader's walk through
  // them costs an element no more than a tag's attributes do.
  static constexpr int kMaxNamespaces = 256;
  // An XML declaration is some 60 bytes; one longer than this cannot be
  // checked against its bytes and is refused.
  static constexpr int kMaxDeclarationBytes = 4096;
  enum class Fault { None, TooDeep, TooManyAttributes, TooManyNamespaces, DocumentType, WrongEncoding, LongDeclaration };

  explicit kXmlMarkupScan(int maxDepth, int maxAttributes = kMaxAttributes, int maxNamespaces = kMaxNamespaces);
  ~kXmlMarkupScan();
  kXmlMarkupScan(const kXmlMarkupScan &) = delete;
  kXmlMarkupScan &operator=(const kXmlMarkupScan &) = delete;

  // The next bytes of the text; false from the first fault on. taken (when
  // given) is how many of these bytes come before the fault, or -1 when the
  // decoded text cannot say.
  bool Feed(const char *data, qsizetype size, qsizetype *taken = nullptr);
  bool Feed(const QByteArray &data) { return Feed(data.constData(), data.size()); }
  // Text already decoded, as a reader given a QString reads it (it follows
  // no declaration).
  bool FeedText(QStringView text);

  Fault LastFault() const { return fault_; }
  int MaxDepth() const { return maxDepth_; }
  // The line of the fault (from 1), counted in line feeds.
  qint64 Line() const { return line_; }
  // Why a part was refused, naming it: "A parte tem ...: <part>".
  QString PartReason(const QString &part) const;
  // Why a whole file was refused, with the line: "O arquivo tem ... (linha N)."
  QString FileReason() const;

 private:
  enum class Mode { Start, Bytes, Decoded };
  template <typename Unit>
  qsizetype Scan(const Unit *p, qsizetype n);
  void Keep(const char *data, qsizetype size);
  void EndOfDeclaration(qsizetype endByte);
  bool FeedDecoded(const char *data, qsizetype size);
  bool FeedBytes(const char *data, qsizetype size, qsizetype *taken);

  int maxDepth_, maxAttributes_, maxNamespaces_;
  Mode mode_ = Mode::Start;
  QByteArray head_;  // the first bytes, until the encoding is known
  QStringConverter::Encoding first_ = QStringConverter::Utf8;  // as the first bytes say
  std::unique_ptr<QStringDecoder> decoder_;
  qsizetype markLeft_ = 0;  // of a UTF-8 byte-order mark, still to pass over
  // The bytes from the first on, kept while an XML declaration may be
  // read, to decode it as it names; the encoding it names, as written.
  bool holding_ = true;
  QByteArray raw_;
  QByteArray declared_;
  qsizetype scanned_ = 0;  // bytes scanned undecoded before the current piece
  bool inDeclaration_ = false, atStart_ = true;
  bool switchAfterDeclaration_ = false;

  int state_ = 0;
  char16_t quote_ = 0;
  int run_ = 0;     // of '-', ']' or '?' just before, in comments, CDATA and PIs
  int match_ = 0;   // of "CDATA[" matched after "<![", of "DOCTYPE" after "<!"
  int xmlns_ = -1;  // of "xmlns" matched at the start of an attribute's name
  bool slash_ = false;  // the start tag's last character was '/'
  int depth_ = 0;       // elements open
  int attributes_ = 0;  // of the start tag being read
  int namespaces_ = 0;  // declared by the start tag being read
  int inForce_ = 0;     // declared by the elements open
  std::vector<int> declaredBy_;  // per element open
  qint64 line_ = 1;
  Fault fault_ = Fault::None;
};
