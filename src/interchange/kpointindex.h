#pragma once
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace pointindex_detail {

// The spans a rectangle's contains() takes on each axis, or wider.
inline void SpanOf(const QRect &r, double &left, double &right, double &top, double &bottom)
{
  left = std::min(r.left(), r.right()), right = std::max(r.left(), r.right());
  top = std::min(r.top(), r.bottom()), bottom = std::max(r.top(), r.bottom());
}
inline void SpanOf(const QRectF &r, double &left, double &right, double &top, double &bottom)
{
  left = std::min(r.left(), r.right()), right = std::max(r.left(), r.right());
  top = std::min(r.top(), r.bottom()), bottom = std::max(r.top(), r.bottom());
}

}  // namespace pointindex_detail

// Which of many rectangles may hold a point: each is listed in the cells
// of a grid it covers, so that a point is tried only against those of its
// cell, in their own order. A file of thousands of lanes would otherwise
// try every band for every element.
class kPointIndex {
 public:
  template <class Rect>
  explicit kPointIndex(const std::vector<Rect> &rects)
  {
    const std::size_t n = rects.size();
    constexpr std::size_t kFew = 32;
    constexpr std::size_t kMostEntries = 4'000'000;
    if (n > kFew) {
      std::vector<std::array<double, 4>> spans(n);
      for (std::size_t k = 0; k < n; ++k) {
        std::array<double, 4> &s = spans[k];
        pointindex_detail::SpanOf(rects[k], s[0], s[1], s[2], s[3]);
        if (k == 0) {
          minX_ = s[0], maxX_ = s[1], minY_ = s[2], maxY_ = s[3];
        } else {
          minX_ = std::min(minX_, s[0]), maxX_ = std::max(maxX_, s[1]);
          minY_ = std::min(minY_, s[2]), maxY_ = std::max(maxY_, s[3]);
        }
      }
      side_ = int(std::min<double>(256, std::ceil(std::sqrt(double(n)))));
      std::size_t entries = 0;
      for (const std::array<double, 4> &s : spans)
        entries += std::size_t(Cell(s[1], minX_, maxX_) - Cell(s[0], minX_, maxX_) + 1) *
                   std::size_t(Cell(s[3], minY_, maxY_) - Cell(s[2], minY_, maxY_) + 1);
      if (entries <= kMostEntries) {
        begin_.assign(std::size_t(side_ * side_) + 1, 0);
        for (const std::array<double, 4> &s : spans)
          ForCells(s, [&](int c) { ++begin_[std::size_t(c) + 1]; });
        for (std::size_t c = 1; c < begin_.size(); ++c)
          begin_[c] += begin_[c - 1];
        std::vector<int> at(begin_.begin(), begin_.end() - 1);
        cells_.resize(entries);
        for (std::size_t k = 0; k < n; ++k)
          ForCells(spans[k], [&](int c) { cells_[std::size_t(at[std::size_t(c)]++)] = int(k); });
        return;
      }
    }
    side_ = 0;
    cells_.resize(n);
    for (std::size_t k = 0; k < n; ++k)
      cells_[k] = int(k);
  }

  // The rectangles that may hold the point, in their order; those left out
  // do not hold it.
  std::span<const int> At(double x, double y) const
  {
    if (side_ == 0)
      return cells_;
    if (!(x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_))
      return {};
    const int c = Cell(y, minY_, maxY_) * side_ + Cell(x, minX_, maxX_);
    return std::span<const int>(cells_.data() + begin_[std::size_t(c)],
                                std::size_t(begin_[std::size_t(c) + 1] - begin_[std::size_t(c)]));
  }
  std::span<const int> At(const QPoint &p) const { return At(double(p.x()), double(p.y())); }
  std::span<const int> At(const QPointF &p) const { return At(p.x(), p.y()); }

 private:
  int Cell(double v, double lo, double hi) const
  {
    if (!(hi > lo))
      return 0;
    const double c = std::floor((v - lo) / (hi - lo) * side_);
    return c <= 0 ? 0 : c >= side_ - 1 ? side_ - 1 : int(c);
  }
  template <class F>
  void ForCells(const std::array<double, 4> &s, F &&f) const
  {
    const int x0 = Cell(s[0], minX_, maxX_), x1 = Cell(s[1], minX_, maxX_);
    const int y0 = Cell(s[2], minY_, maxY_), y1 = Cell(s[3], minY_, maxY_);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        f(y * side_ + x);
  }

  int side_ = 0;  // cells per axis; 0: every rectangle is tried
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  std::vector<int> begin_;
  std::vector<int> cells_;
};
