#include "xmlmarkupscan.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

enum State : int {
  Content,
  Open,         // after '<'
  Bang,         // after "<!"
  BangDash,     // after "<!-"
  CdataWord,    // after "<![", matching "CDATA["
  DoctypeWord,  // after "<!D", matching "DOCTYPE"
  StartTag,     // a start tag's name and attributes
  StartQuote,   // a quoted attribute value
  EndTag,
  Comment,
  Instruction,  // a processing instruction, the XML declaration among them
  Cdata,
  Stopped,      // markup the XML reader stops at: nothing after it is read
};

// The characters that change the state inside a start tag (none past
// ASCII: a byte is looked up without a test of its range).
constexpr auto kTagCharacters = [] {
  std::array<bool, 256> t{};
  for (const char c : {'"', '\'', '=', '>', '/', '\n', ' ', '\t', '\r'})
    t[size_t(c)] = true;
  return t;
}();

bool IsBlank(char16_t c)
{
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// UTF-16 and UTF-32 each in any byte order.
int Width(QStringConverter::Encoding e)
{
  switch (e) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE: return 16;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE: return 32;
    default: return 8;
  }
}

// Where the first surrogate of no pair stands in the text (-1 when none): a
// UTF-16 or UTF-32 decoder hands such a unit on as it is, unflagged.
qsizetype LoneSurrogate(QStringView text)
{
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (!QChar::isSurrogate(c))
      continue;
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
      ++i;
    else
      return i;
  }
  return -1;
}

}  // namespace

// A decoder that says whether bytes of a character are still to come.
// Only Qt's own decoders tell; ICU's keep theirs out of sight.
class kXmlMarkupScan::Decoder : public QStringDecoder {
 public:
  using QStringDecoder::QStringDecoder;
  bool Pending() const { return !(state.flags & Flag::UsesIcu) && state.remainingChars > 0; }
  // ICU's hold the bytes of a character begun out of sight: a line feed
  // after them reads as nothing else only when none are held.
  bool EndsClean()
  {
    if (!(state.flags & Flag::UsesIcu))
      return true;
    const QString tail = (*this)(QByteArrayView("\n", 1));
    return !hasError() && tail == QLatin1String("\n");
  }
};

bool ReadXmlDeclaration(QStringView d, kXmlDeclaration &out)
{
  out = kXmlDeclaration();
  if (!d.startsWith(u"<?xml") || !d.endsWith(u"?>") || d.size() < 7)
    return false;
  const qsizetype end = d.size() - 2;
  qsizetype at = 5;
  const auto blanks = [&] {
    const qsizetype from = at;
    while (at < end && IsBlank(d[at].unicode()))
      ++at;
    return at > from;
  };
  // name = 'value', the value's characters checked by ok.
  const auto pair = [&](QStringView name, QString &value, qsizetype *valueAt, auto ok) {
    if (!d.mid(at).startsWith(name))
      return false;
    at += name.size();
    blanks();
    if (at >= end || d[at] != u'=')
      return false;
    ++at;
    blanks();
    if (at >= end || (d[at] != u'"' && d[at] != u'\''))
      return false;
    const QChar quote = d[at++];
    const qsizetype from = at;
    while (at < end && d[at] != quote)
      ++at;
    if (at >= end)
      return false;
    value = d.mid(from, at - from).toString();
    if (valueAt)
      *valueAt = from;
    ++at;
    return ok(QStringView(value));
  };
  const auto isVersion = [](QStringView v) {
    if (v.size() < 3 || !v.startsWith(u"1."))
      return false;
    for (const QChar c : v.mid(2))
      if (c < u'0' || c > u'9')
        return false;
    return true;
  };
  const auto isEncodingName = [](QStringView v) {
    if (v.isEmpty() || !((v[0] >= u'A' && v[0] <= u'Z') || (v[0] >= u'a' && v[0] <= u'z')))
      return false;
    for (const QChar c : v)
      if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' ||
            c == u'_' || c == u'-'))
        return false;
    return true;
  };
  const auto isYesNo = [](QStringView v) { return v == u"yes" || v == u"no"; };
  if (!blanks() || !pair(u"version", out.version, nullptr, isVersion))
    return false;
  bool spaced = blanks();
  if (spaced && d.mid(at).startsWith(u"encoding")) {
    if (!pair(u"encoding", out.encoding, &out.encodingAt, isEncodingName))
      return false;
    spaced = blanks();
  }
  if (spaced && d.mid(at).startsWith(u"standalone")) {
    if (!pair(u"standalone", out.standalone, nullptr, isYesNo))
      return false;
    blanks();
  }
  return at == end;
}

namespace {

// An encoding we decode: Qt's own (not the system's, which depends on the
// machine), and others its decoders know in which the characters of markup
// read as in ASCII, so that the declaration and the markup read alike in
// them: not EBCDIC, nor UTF-7, in which "+ADw-" is '<'. Characters markup
// does without ('~', which HZ holds back as its shift, '$', '\\', '^', '`',
// '{' and '}') are not probed.
bool Decodable(const QByteArray &name)
{
  const auto known = QStringConverter::encodingForName(name.constData());
  if (known)
    return *known != QStringConverter::System;
  QStringDecoder decoder(name.constData());
  if (!decoder.isValid())
    return false;
  QByteArray markup("\t\n\r !\"#%&'()*,-./:;<=>?@[]_|");
  for (char c = '0'; c <= '9'; ++c)
    markup.append(c);
  for (char c = 'A'; c <= 'Z'; ++c)
    markup.append(c).append(char(c + 32));
  markup.append("+ADw-&ADw-");
  const QString read = decoder(markup);
  return !decoder.hasError() && read == QLatin1String(markup);
}

}  // namespace

kXmlMarkupScan::kXmlMarkupScan(int maxDepth, int maxAttributes, int maxNamespaces)
    : maxDepth_(maxDepth), maxAttributes_(maxAttributes), maxNamespaces_(maxNamespaces)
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
    case Fault::TooManyNamespaces:
      return QStringLiteral("A parte tem mais de %1 declarações de espaço de nomes em vigor num elemento: ")
                 .arg(maxNamespaces_) +
             part;
    case Fault::DocumentType:
      return QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: ") + part;
    case Fault::WrongEncoding:
      return QStringLiteral("A parte declara a codificação \"%1\", que não é a dos seus bytes: ")
                 .arg(QString::fromLatin1(declared_)) +
             part;
    case Fault::LongDeclaration:
      return QStringLiteral("A parte tem uma declaração XML longa demais: ") + part;
    case Fault::BadDeclaration:
      return QStringLiteral("A parte tem uma declaração XML fora da sua forma (versão, codificação e standalone, "
                            "nessa ordem, cada um uma vez e sem referências): ") +
             part;
    case Fault::UnreadableEncoding:
      return QStringLiteral("A parte declara a codificação \"%1\", que o programa não sabe ler: ")
                 .arg(QString::fromLatin1(declared_)) +
             part;
    case Fault::BadBytes:
      return QStringLiteral("A parte tem bytes que não são da codificação \"%1\": ").arg(EncodingName()) + part;
    case Fault::TextBeforeMarkup: return QStringLiteral("A parte tem texto antes da primeira marcação: ") + part;
    case Fault::MisplacedDeclaration: return QStringLiteral("A parte tem uma declaração XML fora do início: ") + part;
    case Fault::None:
      break;
  }
  return QString();
}

QString kXmlMarkupScan::FileReason() const
{
  QString what;
  switch (fault_) {
    case Fault::TooDeep: what = QStringLiteral("tem elementos aninhados em mais de %1 níveis").arg(maxDepth_); break;
    case Fault::TooManyAttributes: what = QStringLiteral("tem uma marcação com atributos demais"); break;
    case Fault::TooManyNamespaces:
      what = QStringLiteral("tem mais de %1 declarações de espaço de nomes em vigor num elemento").arg(maxNamespaces_);
      break;
    case Fault::DocumentType:
      what = QStringLiteral("declara um tipo de documento (DOCTYPE), que o formato não usa");
      break;
    case Fault::WrongEncoding:
      what = QStringLiteral("declara a codificação \"%1\", que não é a dos seus bytes").arg(QString::fromLatin1(declared_));
      break;
    case Fault::LongDeclaration: what = QStringLiteral("tem uma declaração XML longa demais"); break;
    case Fault::BadDeclaration:
      what = QStringLiteral("tem uma declaração XML fora da sua forma (versão, codificação e standalone, nessa "
                            "ordem, cada um uma vez e sem referências)");
      break;
    case Fault::UnreadableEncoding:
      what = QStringLiteral("declara a codificação \"%1\", que o programa não sabe ler").arg(QString::fromLatin1(declared_));
      break;
    case Fault::BadBytes:
      what = QStringLiteral("tem bytes que não são da codificação \"%1\"").arg(EncodingName());
      break;
    case Fault::TextBeforeMarkup: what = QStringLiteral("tem texto antes da primeira marcação"); break;
    case Fault::MisplacedDeclaration: what = QStringLiteral("tem uma declaração XML fora do início"); break;
    case Fault::None: return QString();
  }
  return QStringLiteral("O arquivo %1 (linha %2).").arg(what).arg(line_);
}

QString kXmlMarkupScan::EncodingName() const
{
  if (!declared_.isEmpty())
    return QString::fromLatin1(declared_);
  return QString::fromLatin1(QStringConverter::nameForEncoding(first_));
}

void kXmlMarkupScan::Keep(const char *data, qsizetype size)
{
  if (!holding_)
    return;
  raw_.append(data, std::min(size, qsizetype(kMaxDeclarationBytes) + 1 - raw_.size()));
  // A declaration that has not ended within the bound never will be read.
  if (raw_.size() > kMaxDeclarationBytes) {
    const QString text = QStringDecoder(first_)(raw_);
    if (text.startsWith(QLatin1String("<?xml")) && text.size() > 5 && IsBlank(text[5].unicode()) &&
        !text.contains(u"?>"))
      fault_ = Fault::LongDeclaration;
  }
}

// The XML declaration ended; endByte is where in the bytes, or -1 when
// they are decoded.
void kXmlMarkupScan::EndOfDeclaration(qsizetype endByte)
{
  holding_ = false;
  const QByteArray raw = std::move(raw_);
  raw_.clear();
  const QString text = QStringDecoder(first_)(raw);
  // Another instruction ("<?xml-stylesheet ...?>") names no encoding.
  if (text.size() < 6 || !text.startsWith(QLatin1String("<?xml")) || !IsBlank(text[5].unicode()))
    return;
  const qsizetype close = text.indexOf(u"?>");
  if (close < 0) {
    fault_ = Fault::LongDeclaration;
    return;
  }
  const QString declaration = text.left(close + 2);
  // Read as its grammar says, or not at all: the reader resolves references
  // in it and takes the last of attributes written twice.
  kXmlDeclaration read;
  if (!ReadXmlDeclaration(declaration, read)) {
    fault_ = Fault::BadDeclaration;
    return;
  }
  declared_ = read.encoding.toLatin1();
  if (declared_.isEmpty())
    return;
  const auto named = QStringConverter::encodingForName(declared_.constData());
  if (!QStringDecoder(declared_.constData()).isValid() || (named && *named == QStringConverter::System)) {
    fault_ = Fault::UnreadableEncoding;
    return;
  }
  if (first_ == QStringConverter::Utf8 && named == QStringConverter::Utf8)
    return;
  // Read in what it names, the declaration must stay what it is. A name of
  // no byte order reads in the order the first bytes show.
  const bool sameWidth = Width(first_) == (named ? Width(*named) : 8);
  const bool anyOrder = named && (*named == QStringConverter::Utf16 || *named == QStringConverter::Utf32);
  QStringDecoder check = anyOrder ? QStringDecoder(first_) : QStringDecoder(declared_.constData());
  if (!sameWidth || !QString(check(raw)).startsWith(declaration)) {
    fault_ = Fault::WrongEncoding;
    return;
  }
  if (!Decodable(declared_)) {
    fault_ = Fault::UnreadableEncoding;
    return;
  }
  // The reader is handed UTF-8 and told so.
  rewrite_ = true;
  // UTF-16 or UTF-32 read alike in any name that reads the declaration alike.
  if (endByte < 0)
    return;
  // The rest decodes from where the declaration ends, in a decoder of its
  // own: the check's may hold part of a character past the bytes it saw.
  decoder_ = std::make_unique<Decoder>(declared_.constData());
  (void)(*decoder_)(QByteArrayView(raw).first(std::min(endByte, raw.size())));
  switchAfterDeclaration_ = true;
}

// The text's start, the declaration renamed: decoded text behind a UTF-8
// byte-order mark, so that the reader takes it for UTF-8 whatever its first
// characters ('<' and a null read as UTF-16 to it).
void kXmlMarkupScan::EmitLead()
{
  leadDone_ = true;
  if (keepText_ && (keepUnchanged_ || !Unchanged())) {
    if (!Unchanged() && !lead_.startsWith("\xEF\xBB\xBF"))
      out_.append("\xEF\xBB\xBF");
    out_.append(lead_);
  }
  lead_.clear();
}

void kXmlMarkupScan::Emit(const char *data, qsizetype size)
{
  if (!keepText_ || size <= 0)
    return;
  if (leadDone_) {
    if (keepUnchanged_ || !Unchanged())
      out_.append(data, size);
    return;
  }
  // Only the start is held, as far as a declaration reaches; the rest goes
  // on as any later text (a whole file fed at once is not copied again).
  qsizetype held = std::min(size, qsizetype(kMaxDeclarationBytes) + 16);
  lead_.append(data, held);
  // The declaration, if any, is the text's start (after a UTF-8 mark).
  const qsizetype from = lead_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const QByteArrayView start = QByteArrayView(lead_).sliced(from);
  const QByteArrayView word("<?xml");
  if (start.size() <= word.size() ? word.startsWith(start) : (start.startsWith(word) && IsBlank(uchar(start[5])))) {
    qsizetype close = lead_.indexOf("?>", from);
    if (close < 0 && held < size) {
      lead_.append(data + held, size - held);
      held = size;
      close = lead_.indexOf("?>", from);
    }
    if (close < 0)
      return;
    kXmlDeclaration read;
    if (rewrite_ && ReadXmlDeclaration(QString::fromLatin1(lead_.sliced(from, close + 2 - from)), read) &&
        read.encodingAt >= 0)
      lead_.replace(from + read.encodingAt, read.encoding.size(), "UTF-8");
  }
  EmitLead();
  Emit(data + held, size - held);
}

void kXmlMarkupScan::EmitText(QStringView text)
{
  if (keepText_ && !text.isEmpty()) {
    const QByteArray utf8 = text.toUtf8();
    Emit(utf8.constData(), utf8.size());
  }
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
          inDeclaration_ = markup_ = true;
          continue;
        }
        holding_ = false;
        raw_.clear();
      }
      // Nothing but blanks before the first markup: a second byte-order
      // mark there would be taken by the reader for the first.
      if (!markup_) {
        for (; i < n && p[i] != Unit('<'); ++i) {
          if (!IsBlank(char16_t(p[i]))) {
            fault_ = Fault::TextBeforeMarkup;
            return i;
          }
          line_ += p[i] == Unit('\n');
        }
        if (i == n)
          break;
        markup_ = true;
        state_ = Open;
        continue;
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
    if (state_ == Stopped)
      return n;
    // Inside a tag only a few characters matter: the rest is passed over
    // without the whole machine.
    if (state_ == StartTag && xmlns_ < 0) {
      // So are an attribute's '=' and its quoted value, when the value
      // ends within these bytes and holds no line break: the rest is left
      // to the machine.
      for (;;) {
        const qsizetype from = i;
        if constexpr (sizeof(Unit) == 1) {
          while (i < n && !kTagCharacters[p[i]])
            ++i;
        } else {
          while (i < n && (p[i] >= 0x80 || !kTagCharacters[size_t(p[i])]))
            ++i;
        }
        if (i > from)
          slash_ = false;
        if (i == n)
          break;
        const Unit c = p[i];
        if (c == Unit('=')) {
          if (++attributes_ > maxAttributes_) {
            fault_ = Fault::TooManyAttributes;
            return i;
          }
          slash_ = false;
          ++i;
          continue;
        }
        if (c != Unit('"') && c != Unit('\''))
          break;
        qsizetype end = i + 1;
        while (end < n && p[end] != c && p[end] != Unit('\n'))
          ++end;
        if (end == n || p[end] != c)
          break;
        quote_ = char16_t(c);
        slash_ = false;
        i = end + 1;
      }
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
          target_ = 0;
          lowerTarget_ = true;
        } else if (c == u'!') {
          state_ = Bang;
        } else {
          if (depth_ >= maxDepth_) {
            fault_ = Fault::TooDeep;
            return i;
          }
          state_ = StartTag;
          attributes_ = namespaces_ = 0;
          xmlns_ = -1;
          slash_ = false;
        }
        if (state_ != Instruction && inDeclaration_) {
          inDeclaration_ = holding_ = false;
          raw_.clear();
        }
        break;
      case StartTag: {
        // An attribute's name starts after a blank; "xmlns" alone or
        // before ':' declares a namespace.
        const bool blank = IsBlank(c);
        if (xmlns_ == 5 && (blank || c == u'=' || c == u':')) {
          if (inForce_ + ++namespaces_ > maxNamespaces_) {
            fault_ = Fault::TooManyNamespaces;
            return i;
          }
          xmlns_ = -1;
        } else if (xmlns_ >= 0 && xmlns_ < 5 && c == char16_t("xmlns"[xmlns_])) {
          ++xmlns_;
          slash_ = false;
          break;
        } else {
          xmlns_ = -1;
        }
        if (blank) {
          xmlns_ = 0;
        } else if (c == u'"' || c == u'\'') {
          quote_ = c;
          state_ = StartQuote;
        } else if (c == u'=') {
          if (++attributes_ > maxAttributes_) {
            fault_ = Fault::TooManyAttributes;
            return i;
          }
        } else if (c == u'>') {
          if (!slash_) {
            ++depth_;
            declaredBy_.push_back(namespaces_);
            inForce_ += namespaces_;
          }
          state_ = Content;
        }
        slash_ = c == u'/';
        break;
      }
      case StartQuote:
        if (c == quote_)
          state_ = StartTag;
        break;
      case EndTag:
        if (c == u'>') {
          if (depth_ > 0) {
            --depth_;
            inForce_ -= declaredBy_.back();
            declaredBy_.pop_back();
          }
          state_ = Content;
        }
        break;
      case Bang:
        if (c == u'-') {
          state_ = BangDash;
        } else if (c == u'[') {
          state_ = CdataWord;
          match_ = 0;
        } else if (c == u'D') {
          state_ = DoctypeWord;
          match_ = 1;
        } else {
          state_ = Stopped;
        }
        break;
      case BangDash:
        state_ = c == u'-' ? Comment : Stopped;
        run_ = 0;
        break;
      case CdataWord:
        if (c != char16_t("CDATA["[match_])) {
          state_ = Stopped;
        } else if (++match_ == 6) {
          state_ = Cdata;
          run_ = 0;
        }
        break;
      case DoctypeWord:
        if (c != char16_t("DOCTYPE"[match_])) {
          state_ = Stopped;
        } else if (++match_ == 7) {
          fault_ = Fault::DocumentType;
          return i;
        }
        break;
      case Comment:
        if (c == u'>' && run_ >= 2)
          state_ = Content;
        run_ = c == u'-' ? run_ + 1 : 0;
        break;
      case Instruction:
        // The target "xml", in any case, is the declaration's, which stands
        // only at the very start, in lower case, before a blank.
        if (target_ == 3) {
          if (IsBlank(c) || c == u'?') {
            if (!inDeclaration_) {
              fault_ = Fault::MisplacedDeclaration;
              return i;
            }
            if (!lowerTarget_ || c == u'?') {
              fault_ = Fault::BadDeclaration;
              return i;
            }
          }
          target_ = -1;
        } else if (target_ >= 0) {
          const char16_t want = char16_t("xml"[target_]);
          if ((c | 0x20) == want) {
            lowerTarget_ = lowerTarget_ && c == want;
            ++target_;
          } else {
            target_ = -1;
          }
        }
        if (c == u'>' && run_ > 0) {
          state_ = Content;
          if (inDeclaration_) {
            inDeclaration_ = false;
            EndOfDeclaration(mode_ == Mode::Bytes ? scanned_ + i + 1 : -1);
            if (fault_ != Fault::None)
              return i;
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
      default:
        break;
    }
  }
  return n;
}

bool kXmlMarkupScan::FeedDecoded(const char *data, qsizetype size)
{
  Keep(data, size);
  if (fault_ != Fault::None)
    return false;
  // Qt's UTF-32 decoder hands on a unit that is no character (a surrogate,
  // or past U+10FFFF) unflagged, and two halves of a pair so written as the
  // character they make: the bytes before it are read, then it is refused.
  qsizetype bad = -1;
  if (Width(first_) == 32) {
    for (qsizetype i = 0; i < size && bad < 0; ++i) {
      unit_[unitFill_++] = uchar(data[i]);
      if (unitFill_ < 4)
        continue;
      unitFill_ = 0;
      const bool big = first_ == QStringConverter::Utf32BE;
      const char32_t v = big ? char32_t(unit_[0]) << 24 | char32_t(unit_[1]) << 16 | char32_t(unit_[2]) << 8 | unit_[3]
                             : char32_t(unit_[3]) << 24 | char32_t(unit_[2]) << 16 | char32_t(unit_[1]) << 8 | unit_[0];
      if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
        bad = std::max<qsizetype>(i - 3, 0);
    }
    if (bad >= 0)
      size = bad;
  }
  QString text = (*decoder_)(QByteArrayView(data, size));
  // A pair split across two pieces is completed by the next: each half
  // alone is no character.
  if (high_) {
    text.prepend(QChar(high_));
    high_ = 0;
  }
  if (!text.isEmpty() && text.back().isHighSurrogate()) {
    high_ = text.back().unicode();
    text.chop(1);
  }
  const qsizetype lone = LoneSurrogate(text);
  const qsizetype end = lone < 0 ? text.size() : lone;
  const qsizetype k = Scan(text.utf16(), end);
  EmitText(QStringView(text).first(std::min(k, end)));
  if (fault_ == Fault::None && (lone >= 0 || bad >= 0 || decoder_->hasError()))
    fault_ = Fault::BadBytes;
  return fault_ == Fault::None;
}

bool kXmlMarkupScan::FeedBytes(const char *data, qsizetype size, qsizetype *taken)
{
  Keep(data, size);
  if (fault_ != Fault::None) {
    if (taken)
      *taken = 0;
    return false;
  }
  // A UTF-8 byte-order mark is no text.
  const qsizetype mark = std::min(size, markLeft_);
  markLeft_ -= mark;
  scanned_ += mark;
  const qsizetype k = mark + Scan(reinterpret_cast<const uchar *>(data) + mark, size - mark);
  scanned_ += k - mark;
  Emit(data, k);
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
      markLeft_ = first.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    } else {
      mode_ = Mode::Decoded;
      first_ = *encoding;
      decoder_ = std::make_unique<Decoder>(*encoding);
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
  holding_ = inDeclaration_ = atStart_ = false;
  const qsizetype k = Scan(text.utf16(), text.size());
  EmitText(text.first(std::min(k, text.size())));
  return fault_ == Fault::None;
}

bool kXmlMarkupScan::End()
{
  if (fault_ != Fault::None)
    return false;
  if (mode_ == Mode::Start && !head_.isEmpty()) {
    const QByteArray held = std::move(head_);
    head_.clear();
    mode_ = Mode::Bytes;
    if (!FeedBytes(held.constData(), held.size(), nullptr))
      return false;
  }
  // A character begun and never ended.
  if (mode_ == Mode::Decoded && (high_ || (decoder_ && (decoder_->Pending() || !decoder_->EndsClean())))) {
    fault_ = Fault::BadBytes;
    return false;
  }
  if (!leadDone_)
    EmitLead();
  return fault_ == Fault::None;
}
