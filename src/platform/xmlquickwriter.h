#pragma once
// A writer of large generated XML parts: the bytes a QXmlStreamWriter without
// auto-formatting writes, with qualified names given as they stand and the
// text encoded as UTF-8 on the way, with no namespace look-ups or device in
// between.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

// As the stream writer escapes: markup characters always, white space in
// attributes; characters XML cannot carry are left out. Into a QByteArray or
// the drawing writer's part buffer (size, capacity, reserve, resize, data,
// append and += as QByteArray has them).
// safe: lone surrogate halves are left out too, as XmlSafeText leaves them.
template <class Out>
void AppendXmlEscaped(Out &out, const QString &text, bool attribute, bool safe = false)
{
  using Size = decltype(out.size());
  const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
  const char16_t *const e = p + text.size();
  for (; p < e; ++p) {
    // Plain ASCII goes over in one run, up to the next character to escape.
    const char16_t *run = p;
    while (run < e && *run < 0x80 && *run >= 0x20 && *run != '<' && *run != '>' && *run != '&' && *run != '"')
      ++run;
    if (run != p) {
      const Size n = Size(run - p);
      const Size at = out.size();
      // QByteArray's resize() alone grows to the exact size, copying the part each time.
      if (at + n > Size(out.capacity()))
        out.reserve(std::max(at + n, Size(2 * out.capacity())));
      out.resize(at + n);
      char *to = out.data() + at;
      for (const char16_t *q = p; q < run; ++q)
        *to++ = char(*q);
      p = run;
      if (p == e)
        break;
    }
    const char16_t u = *p;
    if (u < 0x80) {
      switch (u) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\t': attribute ? out += "&#9;" : out += '\t'; break;
        case '\n': attribute ? out += "&#10;" : out += '\n'; break;
        case '\r': attribute ? out += "&#13;" : out += '\r'; break;
        default:
          if (u >= 0x20)
            out += char(u);
          break;
      }
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else if (QChar::isHighSurrogate(u) && p + 1 < e && QChar::isLowSurrogate(p[1])) {
      const char32_t c = QChar::surrogateToUcs4(u, p[1]);
      ++p;
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else if (QChar::isSurrogate(u)) {
      if (!safe) {
        const QByteArray b = QString(QChar(u)).toUtf8();
        out.append(b.constData(), Size(b.size()));
      }
    } else if (u < 0xFFFE) {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
}

class kXmlQuickWriter {
 public:
  void StartDocument(bool withEncoding)
  {
    out_ += withEncoding ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                         : "<?xml version=\"1.0\" standalone=\"yes\"?>";
  }
  // Declared on the next element started.
  void Namespace(const char *prefix, const QString &uri) { namespaces_.emplace_back(prefix, uri); }
  // name: a text that outlives the element (a literal).
  void Start(const char *name)
  {
    Finish();
    out_ += '<';
    out_ += name;
    for (const auto &[prefix, uri] : namespaces_) {
      out_ += " xmlns:";
      out_ += prefix;
      out_ += "=\"";
      Escaped(uri, true);
      out_ += '"';
    }
    namespaces_.clear();
    stack_.push_back(name);
    open_ = true;
  }
  void Empty(const char *name)
  {
    Finish();
    out_ += '<';
    out_ += name;
    open_ = empty_ = true;
  }
  void Attr(const char *name, const QString &value)
  {
    AttrStart(name);
    Escaped(value, true);
    out_ += '"';
  }
  // value: plain ASCII with nothing to escape.
  void Attr(const char *name, const char *value)
  {
    AttrStart(name);
    out_ += value;
    out_ += '"';
  }
  void Attr(const char *name, long long value)
  {
    AttrStart(name);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, qsizetype(end - digits));
    out_ += '"';
  }
  void Attr(const char *name, int value) { Attr(name, static_cast<long long>(value)); }
  void Characters(const QString &text)
  {
    Finish();
    Escaped(text, false);
  }
  // Bytes written before as this writer writes them, taken as they stand,
  // after any start tag still open.
  void Raw(const char *data, qsizetype size)
  {
    Finish();
    out_.append(data, size);
  }
  void TextElement(const char *name, const QString &text)
  {
    Start(name);
    Characters(text);
    End();
  }
  void End()
  {
    if (stack_.empty())
      return;
    if (open_ && !empty_) {
      out_ += "/>";
      open_ = false;
    } else {
      Finish();
      out_ += "</";
      out_ += stack_.back();
      out_ += '>';
    }
    stack_.pop_back();
  }
  void EndDocument()
  {
    while (!stack_.empty())
      End();
    out_ += '\n';
  }
  // Shared with the writer, not copied: a part runs to megabytes.
  QByteArray Bytes() const { return out_; }
  // The bytes made since the last drain, for a part sent out in chunks as it
  // is written: the chunks joined are the bytes Bytes() would give.
  const QByteArray &Pending() const { return out_; }
  // Keeps the buffer's room for the next chunk.
  void Drained() { out_.resize(0); }

 private:
  void AttrStart(const char *name)
  {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
  }
  void Finish()
  {
    if (!open_)
      return;
    out_ += empty_ ? "/>" : ">";
    open_ = empty_ = false;
  }
  void Escaped(const QString &text, bool attribute) { AppendXmlEscaped(out_, text, attribute); }

  QByteArray out_;
  std::vector<const char *> stack_;
  std::vector<std::pair<const char *, QString>> namespaces_;
  bool open_ = false;
  bool empty_ = false;
};
