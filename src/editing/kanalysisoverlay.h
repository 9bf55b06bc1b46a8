#pragma once
#include <QString>
#include <cstdint>
#include <vector>

class comTObj;
class kModelWindowAccess;

// Values an analysis writes beside objects: texts above their top-right
// corners and bullets beside them. The model window holds the overlay it is
// given, paints it from its paint handler after the elements, and drops it
// at the next change of the model.
class kAnalysisOverlay {
 public:
  struct Mark {
    QString ObjectOccID;
    QString Text;  // empty for a bullet
    std::int32_t Color = 0;
    bool Bullet = false;
  };

  void AddText(const comTObj &object, const QString &text, std::int32_t color);
  void AddBullet(const comTObj &object, std::int32_t color);
  const std::vector<Mark> &Marks() const { return marks_; }
  bool IsEmpty() const { return marks_.empty(); }

  // Draws the marks in order onto the objects' lent canvas; marks of
  // objects no longer in the window are passed over.
  void Paint(const kModelWindowAccess &window) const;

 private:
  std::vector<Mark> marks_;
};
