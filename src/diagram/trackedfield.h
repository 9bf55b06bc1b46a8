#pragma once
#include <QString>
#include <cstdint>
#include <type_traits>
#include <utility>

// The fields an element's place and reach on the canvas are made of are set
// directly from many places. Each write that changes one counts here, so a
// reader that keeps what it last saw (the model window's element index)
// learns that nothing changed without reading every element again.
namespace elementfields {
inline std::uint64_t writes = 0;
}
inline std::uint64_t ElementFieldWrites() { return elementfields::writes; }

// A plain value field that counts its changes. It reads as the value; a
// write of the value it already holds counts nothing, so a paint that sets
// what is already there leaves the count alone.
template <typename T>
class Tracked {
 public:
  constexpr Tracked() = default;
  constexpr explicit Tracked(T value) : value_(value) {}
  Tracked(const Tracked &) = default;
  Tracked &operator=(const Tracked &other)
  {
    Set(other.value_);
    return *this;
  }
  Tracked &operator=(T value)
  {
    Set(value);
    return *this;
  }
  operator T() const { return value_; }
  T operator->() const
    requires std::is_pointer_v<T>
  {
    return value_;
  }

  template <typename U>
  Tracked &operator+=(const U &v)
  {
    Set(T(value_ + v));
    return *this;
  }
  template <typename U>
  Tracked &operator-=(const U &v)
  {
    Set(T(value_ - v));
    return *this;
  }
  template <typename U>
  Tracked &operator*=(const U &v)
  {
    Set(T(value_ * v));
    return *this;
  }
  template <typename U>
  Tracked &operator/=(const U &v)
  {
    Set(T(value_ / v));
    return *this;
  }
  Tracked &operator++()
  {
    Set(T(value_ + 1));
    return *this;
  }
  Tracked &operator--()
  {
    Set(T(value_ - 1));
    return *this;
  }
  T operator++(int)
  {
    const T was = value_;
    Set(T(value_ + 1));
    return was;
  }
  T operator--(int)
  {
    const T was = value_;
    Set(T(value_ - 1));
    return was;
  }
  friend bool operator==(const Tracked &a, const Tracked &b) { return a.value_ == b.value_; }

 private:
  void Set(T value)
  {
    if (value_ != value) {
      value_ = value;
      ++elementfields::writes;
    }
  }
  T value_{};
};

// A text field that counts every write (assignment or any changing call).
// It reads as a const QString; there is no way to change it but through
// the calls below.
class TrackedText {
 public:
  TrackedText() = default;
  explicit TrackedText(QString text) : text_(std::move(text)) {}
  TrackedText(const TrackedText &) = default;
  TrackedText &operator=(const TrackedText &other)
  {
    text_ = other.text_;
    Changed();
    return *this;
  }
  TrackedText &operator=(const QString &text)
  {
    text_ = text;
    Changed();
    return *this;
  }
  TrackedText &operator=(QString &&text)
  {
    text_ = std::move(text);
    Changed();
    return *this;
  }
  template <typename U>
  TrackedText &operator+=(const U &more)
  {
    text_ += more;
    Changed();
    return *this;
  }
  void clear()
  {
    text_.clear();
    Changed();
  }

  operator const QString &() const { return text_; }
  const QString &Text() const { return text_; }
  qsizetype size() const { return text_.size(); }
  qsizetype length() const { return text_.length(); }
  bool isEmpty() const { return text_.isEmpty(); }
  bool isNull() const { return text_.isNull(); }
  template <typename U>
  bool contains(const U &what, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
  {
    return text_.contains(what, cs);
  }
  std::string toStdString() const { return text_.toStdString(); }

  friend bool operator==(const TrackedText &a, const TrackedText &b) { return a.text_ == b.text_; }
  friend bool operator==(const TrackedText &a, const QString &b) { return a.text_ == b; }
  friend bool operator==(const TrackedText &a, QLatin1String b) { return a.text_ == b; }
  friend bool operator==(const TrackedText &a, const char *b) { return a.text_ == b; }
  friend QString operator+(const TrackedText &a, const QString &b) { return a.text_ + b; }
  friend QString operator+(const QString &a, const TrackedText &b) { return a + b.text_; }

 private:
  void Changed() { ++elementfields::writes; }
  QString text_;
};
