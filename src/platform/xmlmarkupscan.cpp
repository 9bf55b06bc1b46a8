#include "xmlmarkupscan.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace {

enum State : int {
  Content,
  Open,            // after '<'
  Bang,            // after "<!"
  BangDash,        // after "<!-"
  CdataWord,       // after "<![", matching "CDATA["
  StartTag,        // a start tag's name and attributes
  StartQuote,      // a quoted attribute value
  EndTag,
  Comment,
  Instruction,     // a processing instruction, the XML declaration among them
  Cdata,
  Doctype,         // the document type declaration outside its internal subset
  DoctypeQuote,
  Subset,          // its internal subset
  SubsetOpen,      // after '<' in the subset
  SubsetBang,      // after "<!" in the subset
  SubsetBangDash,  // after "<!-" in the subset
  SubsetDecl,      // an element, attribute list, entity or notation declaration
  SubsetDeclQuote,
};

// The characters that change the state inside a start tag.
constexpr auto kTagCharacters = [] {
  std::array<bool, 128> t{};
  for (const char c : {'"', '\'', '=', '>', '/', '\n'})
    t[size_t(c)] = true;
  return t;
}();

}  // namespace

QByteArray XmlDeclaredEncoding(const QByteArray &declaration)
{
  qsizetype at = declaration.indexOf("encoding");
  if (at < 0)
    return {};
  at += 8;
  const auto blank = [&](qsizetype i) {
    const char c = declaration.at(i);
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  while (at < declaration.size() && blank(at))
    ++at;
  if (at >= declaration.size() || declaration.at(at) != '=')
    return {};
  ++at;
  while (at < declaration.size() && blank(at))
    ++at;
  if (at >= declaration.size() || (declaration.at(at) != '"' && declaration.at(at) != '\''))
    return {};
  const qsizetype end = declaration.indexOf(declaration.at(at), at + 1);
  return end < 0 ? QByteArray() : declaration.mid(at + 1, end - at - 1);
}

kXmlMarkupScan::kXmlMarkupScan(int maxDepth, int maxAttributes)
    : maxDepth_(maxDepth), maxAttributes_(maxAttributes)
{
}

kXmlMarkupScan::~kXmlMarkupScan() = default;

QString kXmlMarkupScan::PartReason(const QString &part) const
{
  switch (fault_) {
    case Fault::TooDeep:
      return QStringLiteral("A parte tem elementos aninhados em mais de %1 níveis: ").arg(maxDepth_) + part;
    case Fault::TooManyAttributes:
      return QStringLiteral("A parte tem uma marcação com atributos demais: ") + part;
    case Fault::None:
      break;
  }
  return QString();
}

void kXmlMarkupScan::EndOfDeclaration()
{
  inDeclaration_ = false;
  // Only a reader decoding bytes itself follows the declaration.
  const bool declaration = declaration_.size() > 5 && declaration_.startsWith("<?xml") &&
                           QByteArrayView(" \t\r\n").contains(declaration_.at(5));
  if (mode_ != Mode::Bytes || byteOrderMark_ || !declaration)
    return;
  const QByteArray name = XmlDeclaredEncoding(declaration_).toLower();
  declaration_.clear();
  if (name.isEmpty() || name == "utf-8" || name == "utf8")
    return;
  auto decoder = std::make_unique<QStringDecoder>(name.constData());
  // An encoding the reader does not know stops it at the declaration.
  if (!decoder->isValid())
    return;
  decoder_ = std::move(decoder);
  switchAfterDeclaration_ = true;
}

template <typename Unit>
qsizetype kXmlMarkupScan::Scan(const Unit *p, qsizetype n)
{
  for (qsizetype i = 0; i < n; ++i) {
    if (state_ == Content) {
      if (atStart_) {
        atStart_ = false;
        if (p[i] == Unit('<')) {
          state_ = Open;
          inDeclaration_ = true;
          declaration_ = "<";
          continue;
        }
      }
      // Text runs to the next '<' (most tags follow one another).
      if (p[i] == Unit('<')) {
      } else if constexpr (sizeof(Unit) == 1) {
        const void *lt = std::memchr(p + i, '<', size_t(n - i));
        const qsizetype end = lt ? static_cast<const Unit *>(lt) - p : n;
        for (const Unit *q = p + i; (q = static_cast<const Unit *>(std::memchr(q, '\n', size_t(p + end - q))));
             ++q)
          ++line_;
        i = end;
        if (i == n)
          break;
      } else {
        while (i < n && p[i] != Unit('<')) {
          line_ += p[i] == Unit('\n');
          ++i;
        }
        if (i == n)
          break;
      }
      state_ = Open;
      continue;
    }
    // Inside a tag only a few characters matter: the rest is passed over
    // without the whole machine.
    if (state_ == StartTag) {
      const qsizetype from = i;
      while (i < n && (p[i] >= 0x80 || !kTagCharacters[size_t(p[i])]))
        ++i;
      if (i > from)
        slash_ = false;
    } else if (state_ == StartQuote) {
      while (i < n && p[i] != quote_ && p[i] != Unit('\n'))
        ++i;
    } else if (state_ == EndTag) {
      while (i < n && p[i] != Unit('>') && p[i] != Unit('\n'))
        ++i;
    }
    if (i == n)
      break;
    const char16_t c = char16_t(p[i]);
    if (c == u'\n')
      ++line_;
    switch (state_) {
      case Open:
        if (c == u'/') {
          state_ = EndTag;
        } else if (c == u'?') {
          state_ = Instruction;
          run_ = 0;
          if (inDeclaration_)
            declaration_ += '?';
        } else if (c == u'!') {
          state_ = Bang;
        } else {
          if (depth_ >= maxDepth_) {
            fault_ = Fault::TooDeep;
            return i;
          }
          state_ = StartTag;
          attributes_ = 0;
          slash_ = false;
        }
        if (state_ != Instruction)
          inDeclaration_ = false;
        break;
      case StartTag:
        if (c == u'"' || c == u'\'') {
          quote_ = c;
          state_ = StartQuote;
        } else if (c == u'=') {
          if (++attributes_ > maxAttributes_) {
            fault_ = Fault::TooManyAttributes;
            return i;
          }
        } else if (c == u'>') {
          if (!slash_)
            ++depth_;
          state_ = Content;
        }
        slash_ = c == u'/';
        break;
      case StartQuote:
        if (c == quote_)
          state_ = StartTag;
        break;
      case EndTag:
        if (c == u'>') {
          if (depth_ > 0)
            --depth_;
          state_ = Content;
        }
        break;
      case Bang:
        if (c == u'-') {
          state_ = BangDash;
        } else if (c == u'[') {
          state_ = CdataWord;
          match_ = 0;
        } else {
          state_ = Doctype;
          quote_ = 0;
        }
        break;
      case BangDash:
        state_ = c == u'-' ? Comment : Doctype;
        run_ = 0;
        quote_ = 0;
        break;
      case CdataWord:
        if (c == char16_t("CDATA["[match_])) {
          if (++match_ == 6) {
            state_ = Cdata;
            run_ = 0;
          }
        } else {
          state_ = Doctype;  // no markup the reader takes
          quote_ = 0;
        }
        break;
      case Comment:
        if (c == u'>' && run_ >= 2)
          state_ = inSubset_ ? Subset : Content;
        run_ = c == u'-' ? run_ + 1 : 0;
        break;
      case Instruction:
        if (inDeclaration_)
          declaration_ += c < 0x80 ? char(c) : '?';
        if (c == u'>' && run_ > 0) {
          state_ = inSubset_ ? Subset : Content;
          if (inDeclaration_) {
            EndOfDeclaration();
            if (switchAfterDeclaration_)
              return i + 1;
          }
        }
        run_ = c == u'?';
        break;
      case Cdata:
        if (c == u'>' && run_ >= 2)
          state_ = Content;
        run_ = c == u']' ? run_ + 1 : 0;
        break;
      case Doctype:
        if (c == u'"' || c == u'\'') {
          quote_ = c;
          state_ = DoctypeQuote;
        } else if (c == u'[') {
          state_ = Subset;
          inSubset_ = true;
        } else if (c == u'>') {
          state_ = Content;
        }
        break;
      case DoctypeQuote:
        if (c == quote_)
          state_ = Doctype;
        break;
      case Subset:
        if (c == u'<') {
          state_ = SubsetOpen;
        } else if (c == u']') {
          state_ = Doctype;
          inSubset_ = false;
        }
        break;
      case SubsetOpen:
        if (c == u'?') {
          state_ = Instruction;
          run_ = 0;
        } else {
          state_ = c == u'!' ? SubsetBang : SubsetDecl;
          keyword_ = -1;
        }
        break;
      case SubsetBang:
        state_ = c == u'-' ? SubsetBangDash : SubsetDecl;
        keyword_ = c == u'A' ? 1 : -1;
        hash_ = false;
        break;
      case SubsetBangDash:
        state_ = c == u'-' ? Comment : SubsetDecl;
        keyword_ = -1;
        run_ = 0;
        break;
      case SubsetDecl: {
        // An attribute list's definitions end in a default: #REQUIRED,
        // #IMPLIED or a quoted value (after #FIXED or alone).
        if (keyword_ > 0 && keyword_ < 7)
          keyword_ = c == char16_t("ATTLIST"[keyword_]) ? keyword_ + 1 : -1;
        const bool attributeList = keyword_ == 7;
        bool definition = attributeList && hash_ && c != u'F';
        hash_ = attributeList && c == u'#';
        if (c == u'"' || c == u'\'') {
          quote_ = c;
          state_ = SubsetDeclQuote;
          definition = definition || attributeList;
        } else if (c == u'>') {
          state_ = Subset;
        }
        if (definition && ++definitions_ > maxAttributes_) {
          fault_ = Fault::TooManyAttributes;
          return i;
        }
        break;
      }
      case SubsetDeclQuote:
        if (c == quote_)
          state_ = SubsetDecl;
        break;
      default:
        break;
    }
  }
  return n;
}

bool kXmlMarkupScan::FeedDecoded(const char *data, qsizetype size)
{
  const QString text = (*decoder_)(QByteArrayView(data, size));
  Scan(text.utf16(), text.size());
  return fault_ == Fault::None;
}

bool kXmlMarkupScan::FeedBytes(const char *data, qsizetype size, qsizetype *taken)
{
  const qsizetype k = Scan(reinterpret_cast<const uchar *>(data), size);
  if (fault_ != Fault::None) {
    if (taken)
      *taken = k;
    return false;
  }
  if (!switchAfterDeclaration_)
    return true;
  // The rest as the declared encoding reads it.
  switchAfterDeclaration_ = false;
  mode_ = Mode::Decoded;
  if (FeedDecoded(data + k, size - k))
    return true;
  if (taken)
    *taken = -1;
  return false;
}

bool kXmlMarkupScan::Feed(const char *data, qsizetype size, qsizetype *taken)
{
  if (taken)
    *taken = size;
  if (fault_ != Fault::None) {
    if (taken)
      *taken = 0;
    return false;
  }
  if (mode_ == Mode::Start) {
    // The first four bytes tell UTF-16 and UTF-32 from the rest.
    if (head_.size() + size < 4) {
      head_.append(data, size);
      return true;
    }
    const QByteArray held = std::move(head_);
    head_.clear();
    const QByteArray first = held + QByteArray(data, 4 - held.size());
    const auto encoding = QStringConverter::encodingForData(first, u'<');
    if (!encoding || *encoding == QStringConverter::Utf8) {
      mode_ = Mode::Bytes;
      byteOrderMark_ = first.startsWith("\xEF\xBB\xBF");
      atStart_ = !byteOrderMark_;
    } else {
      mode_ = Mode::Decoded;
      byteOrderMark_ = true;
      atStart_ = false;
      decoder_ = std::make_unique<QStringDecoder>(*encoding);
    }
    // Fewer than four bytes hold no fault.
    if (!held.isEmpty())
      Feed(held.constData(), held.size());
  }
  if (mode_ == Mode::Bytes)
    return FeedBytes(data, size, taken);
  if (FeedDecoded(data, size))
    return true;
  if (taken)
    *taken = -1;
  return false;
}

bool kXmlMarkupScan::FeedText(QStringView text)
{
  if (fault_ != Fault::None)
    return false;
  // A reader given decoded text follows no declaration.
  mode_ = Mode::Decoded;
  Scan(text.utf16(), text.size());
  return fault_ == Fault::None;
}
