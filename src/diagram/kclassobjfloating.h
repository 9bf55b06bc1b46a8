#pragma once
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kclassminiobjects.h"

class QToolButton;
class comTObj;
class kClassMethodology;
class kObjectTypeStyleSource;

// What the quick palette needs of the main window: its object palette's
// visible entries in order (object type, occurrence type), and the sizes of
// the panels left of and above the model area.
class kObjFloatingHost {
 public:
  virtual ~kObjFloatingHost();
  virtual bool FirstPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType) = 0;
  virtual bool NextPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType) = 0;
  // Widths of the explorer and object panels.
  virtual int LeftPanelsWidth() const = 0;
  // Heights of the title, sub-show, full-menu and favourites panels.
  virtual int TopPanelsHeight() const = 0;
  // Repaints the current model window before the palette is shaped.
  virtual void RepaintModelWindow() {}
};

// The methodology's connector and creation rules the palette asks.
class kObjFloatingRules {
 public:
  virtual ~kObjFloatingRules();
  virtual bool CanCreateObjectDef(std::uint8_t modelType, std::uint8_t objectType) = 0;
  virtual int GetDefaultConnectorType(std::uint8_t modelType, std::uint8_t origin, std::uint8_t destiny) = 0;
};

// The rules of the methodology in memory.
class kMethodologyFloatingRules : public kObjFloatingRules {
 public:
  explicit kMethodologyFloatingRules(kClassMethodology &methodology) : methodology_(methodology) {}
  bool CanCreateObjectDef(std::uint8_t modelType, std::uint8_t objectType) override;
  int GetDefaultConnectorType(std::uint8_t modelType, std::uint8_t origin, std::uint8_t destiny) override;

 private:
  kClassMethodology &methodology_;
};

// The small floating panel beside the selected object: a row of buttons
// along the top for the types that may precede it and a column down its
// right side for the types that may follow it. The panel is a child widget
// of the main window, shaped to the two button groups by its mask.
class kClassObjFloating {
 public:
  static constexpr int kButtonCount = 20;
  static constexpr int kListCapacity = 18;
  using Buttons = std::array<QToolButton *, kButtonCount>;

  struct Entry {
    std::uint8_t ObjectType = 0;
    std::uint8_t OccurrenceType = 0;
    std::uint8_t ConnectorType = 0;
  };

  kClassObjFloating();
  ~kClassObjFloating();
  kClassObjFloating(const kClassObjFloating &) = delete;
  kClassObjFloating &operator=(const kClassObjFloating &) = delete;

  // Lent by the main window (not owned).
  void SetHost(kObjFloatingHost *host) { host_ = host; }
  void SetRules(kObjFloatingRules *rules) { rules_ = rules; }
  void SetTypeStyles(const kObjectTypeStyleSource *styles) { painter_.SetMethodology(styles); }
  // The main window's click handler; every bound button calls it.
  std::function<void(QToolButton *)> OnButtonClick;

  bool SetPanel(QWidget *panel, QWidget *rowImage, QWidget *columnImage);
  bool SetHorizontalButtons(const Buttons &buttons);
  bool SetVerticalButtons(const Buttons &buttons);
  bool Prepare(comTObj *selected, std::uint8_t modelType);
  bool Show();
  bool Hide();

  // Whether an object of this occurrence type may carry a palette.
  static bool CanHavePalette(std::uint8_t occurrenceType);
  // Whether a model type's family offers an occurrence type.
  static bool IsOfferedInModelType(std::uint8_t modelType, std::uint8_t occurrenceType);

  // Read-outs.
  const std::vector<Entry> &Predecessors() const { return predecessors_; }
  const std::vector<Entry> &Successors() const { return successors_; }
  int RowCount() const { return rowCount_; }
  int ColumnCount() const { return columnCount_; }
  int RowWidth() const { return rowWidth_; }
  int ColumnHeight() const { return columnHeight_; }
  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  QRect RowRect() const { return rowRect_; }
  QRect ColumnRect() const { return columnRect_; }
  std::uint8_t ModelType() const { return modelType_; }
  comTObj *SelectedObject() const { return selected_; }

 private:
  bool Build();
  bool FillGlyphs();
  void SizeAndPlace();
  void LayOut();
  void Shape();
  static void Release(QToolButton *button);

  QWidget *panel_ = nullptr;
  QWidget *rowImage_ = nullptr;
  QWidget *columnImage_ = nullptr;
  kObjFloatingHost *host_ = nullptr;
  kObjFloatingRules *rules_ = nullptr;
  std::uint8_t modelType_ = 0;
  comTObj *selected_ = nullptr;
  int buttonWidth_ = 47, buttonHeight_ = 32;
  int rowWidth_ = 0, columnHeight_ = 0;
  int rowCount_ = 0, columnCount_ = 0;
  Buttons rowButtons_{};
  Buttons columnButtons_{};
  kClassMiniObjects painter_;
  std::vector<Entry> predecessors_;
  std::vector<Entry> successors_;
  QRect rowRect_, columnRect_;
};
