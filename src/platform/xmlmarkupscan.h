#pragma once
#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

class QStringDecoder;

// An XML declaration ("<?xml" to "?>") read by its grammar: version, then
// encoding, then standalone, each once, their values plain (no reference);
// false for anything else. encodingAt is where the encoding's value starts
// in the declaration (-1 without one).
struct kXmlDeclaration {
  QString version, encoding, standalone;
  qsizetype encodingAt = -1;
};
bool ReadXmlDeclaration(QStringView declaration, kXmlDeclaration &out);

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
// Bytes are decoded once, as XML says: UTF-16 or UTF-32 when the first
// bytes say so (a byte-order mark, or '<' in that form), else the encoding
// the XML declaration names, else UTF-8. A declaration outside its grammar
// (a reference in a value, an attribute written twice, another order or
// name) is refused, and so is one naming an encoding its own bytes
// contradict (an ASCII declaration naming UTF-16, ISO-8859-1 after a UTF-8
// byte-order mark, UTF-16LE in bytes of the other order), one the program
// cannot decode (EBCDIC, UTF-7, a name no decoder knows), and bytes the
// encoding does not hold (a surrogate of no pair among them). A name of no
// byte order ("UTF-16") reads in the order the first bytes show. The text
// decoded is the same whatever pieces the bytes arrive in. Nothing but
// blanks may stand before the first markup, and an XML declaration (an
// instruction named "xml" in any case) only at the very start.
//
// With KeepText, the scan also hands back (TakeText) the text it scanned
// for the XML reader: as UTF-8, the declaration naming UTF-8 where it named
// another encoding (its lines as they were), so that no declaration can
// make the reader read anything else; text it decoded starts with a UTF-8
// byte-order mark, so that no first characters can either.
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
  enum class Fault {
    None,
    TooDeep,
    TooManyAttributes,
    TooManyNamespaces,
    DocumentType,
    WrongEncoding,
    LongDeclaration,
    BadDeclaration,
    UnreadableEncoding,
    BadBytes,
    TextBeforeMarkup,
    MisplacedDeclaration
  };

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
  // The end of the bytes: what a short text held back is handed on.
  bool End();

  // Keeps the text for the XML reader from here on; with evenUnchanged
  // false, UTF-8 bytes handed on unchanged are not kept (Unchanged then
  // says the reader may read the bytes fed).
  void KeepText(bool evenUnchanged = true)
  {
    keepText_ = true;
    keepUnchanged_ = evenUnchanged;
  }
  // The text for the reader since the last call.
  QByteArray TakeText() { return std::exchange(out_, QByteArray()); }
  // Whether the bytes fed are UTF-8 (no other encoding declared, no wider
  // form), handed on as they are.
  bool Unchanged() const { return mode_ != Mode::Decoded && !rewrite_; }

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
  class Decoder;
  template <typename Unit>
  qsizetype Scan(const Unit *p, qsizetype n);
  void Keep(const char *data, qsizetype size);
  void EndOfDeclaration(qsizetype endByte);
  bool FeedDecoded(const char *data, qsizetype size);
  bool FeedBytes(const char *data, qsizetype size, qsizetype *taken);
  void Emit(const char *data, qsizetype size);
  QString EncodingName() const;
  void EmitText(QStringView text);
  void EmitLead();

  int maxDepth_, maxAttributes_, maxNamespaces_;
  Mode mode_ = Mode::Start;
  QByteArray head_;  // the first bytes, until the encoding is known
  QStringConverter::Encoding first_ = QStringConverter::Utf8;  // as the first bytes say
  std::unique_ptr<Decoder> decoder_;
  char16_t high_ = 0;  // the first half of a pair whose second is still to come
  // Of UTF-32: the bytes of the unit still to be completed.
  uchar unit_[4] = {};
  int unitFill_ = 0;
  qsizetype markLeft_ = 0;  // of a UTF-8 byte-order mark, still to pass over
  // The bytes from the first on, kept while an XML declaration may be
  // read, to decode it as it names; the encoding it names, as written.
  bool holding_ = true;
  QByteArray raw_;
  QByteArray declared_;
  qsizetype scanned_ = 0;  // bytes scanned undecoded before the current piece
  bool inDeclaration_ = false, atStart_ = true;
  bool markup_ = false;  // past the first '<'
  bool switchAfterDeclaration_ = false;
  // The text for the reader: its start is held until the declaration, if
  // any, has been read (and renamed when the text was decoded).
  bool keepText_ = false, keepUnchanged_ = true, leadDone_ = false, rewrite_ = false;
  QByteArray lead_, out_;

  int state_ = 0;
  char16_t quote_ = 0;
  int run_ = 0;     // of '-', ']' or '?' just before, in comments, CDATA and PIs
  int match_ = 0;   // of "CDATA[" matched after "<![", of "DOCTYPE" after "<!"
  int xmlns_ = -1;  // of "xmlns" matched at the start of an attribute's name
  int target_ = -1;  // of "xml" matched, in any case, as an instruction's target
  bool lowerTarget_ = true;  // and in lower case
  bool slash_ = false;  // the start tag's last character was '/'
  int depth_ = 0;       // elements open
  int attributes_ = 0;  // of the start tag being read
  int namespaces_ = 0;  // declared by the start tag being read
  int inForce_ = 0;     // declared by the elements open
  std::vector<int> declaredBy_;  // per element open
  qint64 line_ = 1;
  Fault fault_ = Fault::None;
};
