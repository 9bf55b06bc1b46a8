#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

class QStringDecoder;

// The encoding an XML declaration (its text up to "?>") names, as written;
// empty when it names none.
QByteArray XmlDeclaredEncoding(const QByteArray &declaration);

// What makes an XML text cost its reader far more than its bytes, found
// before the reader sees them: elements nested deeper than the format
// needs (QXmlStreamReader looks a namespace up through every level's
// declarations, so levels that each declare a prefix cost the square of
// their depth), and start tags of more attributes than a format writes
// (it compares each attribute of a tag with those before it), or an
// internal document type subset declaring more attribute defaults (it
// compares each definition with all those before it, before it reports the
// document type at all). Only start tags and attribute lists count:
// comments, processing instructions, CDATA sections and the rest of the
// document type declaration are passed over whole, whatever quotes, '='
// or '>' they hold.
//
// Bytes are taken as QXmlStreamReader decodes them: UTF-16 or UTF-32 when
// the first bytes say so (a byte-order mark, or '<' in that form), else
// UTF-8 until the XML declaration names another encoding, whose decoder
// then reads the rest. A declaration that names another encoding after a
// byte-order mark is not followed: the XML reader then starts the new
// decoding in the wrong place and refuses the text itself.
class kXmlMarkupScan {
 public:
  // More attributes than any format we read writes on one tag.
  static constexpr int kMaxAttributes = 256;
  enum class Fault { None, TooDeep, TooManyAttributes };

  explicit kXmlMarkupScan(int maxDepth, int maxAttributes = kMaxAttributes);
  ~kXmlMarkupScan();
  kXmlMarkupScan(const kXmlMarkupScan &) = delete;
  kXmlMarkupScan &operator=(const kXmlMarkupScan &) = delete;

  // The next bytes of the text; false from the first fault on. taken (when
  // given) is how many of these bytes come before the fault, or -1 when the
  // decoded text cannot say.
  bool Feed(const char *data, qsizetype size, qsizetype *taken = nullptr);
  bool Feed(const QByteArray &data) { return Feed(data.constData(), data.size()); }
  // Text already decoded, as a reader given a QString reads it.
  bool FeedText(QStringView text);

  Fault LastFault() const { return fault_; }
  int MaxDepth() const { return maxDepth_; }
  // The line of the fault (from 1), counted in line feeds.
  qint64 Line() const { return line_; }
  // Why a part was refused, naming it: "A parte tem ...: <part>".
  QString PartReason(const QString &part) const;

 private:
  enum class Mode { Start, Bytes, Decoded };
  template <typename Unit>
  qsizetype Scan(const Unit *p, qsizetype n);
  void EndOfDeclaration();
  bool FeedDecoded(const char *data, qsizetype size);
  bool FeedBytes(const char *data, qsizetype size, qsizetype *taken);

  int maxDepth_, maxAttributes_;
  Mode mode_ = Mode::Start;
  QByteArray head_;  // the first bytes, until the encoding is known
  std::unique_ptr<QStringDecoder> decoder_;
  bool byteOrderMark_ = false;
  // The XML declaration as read so far, while it is being read.
  bool inDeclaration_ = false, atStart_ = true;
  QByteArray declaration_;
  bool switchAfterDeclaration_ = false;

  int state_ = 0;
  char16_t quote_ = 0;
  int run_ = 0;        // of '-', ']' or '?' just before, in comments, CDATA and PIs
  int match_ = 0;      // of "CDATA[" matched after "<!["
  bool inSubset_ = false;
  // Of "ATTLIST" matched (7: an attribute list is declared), -1 for other
  // declarations; a '#' just before; attribute definitions so far.
  int keyword_ = -1;
  bool hash_ = false;
  int definitions_ = 0;
  bool slash_ = false;  // the start tag's last character was '/'
  int depth_ = 0;       // elements open
  int attributes_ = 0;  // of the start tag being read
  qint64 line_ = 1;
  Fault fault_ = Fault::None;
};
