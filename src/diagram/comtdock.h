#pragma once
#include <QPoint>
#include <array>
#include <cstdint>

#include "comtcxn.h"
#include "kclasspath.h"
#include "kzorv_methodology_docks.h"

class ZCanvas;
class comTObj;
class kClassMethodology;

enum eAction : int { eActUndefined = 1, eActStandby = 2, eActCreate = 3, eActChange = 4, eActDelete = 5 };

// What the controller needs of the model window: a repaint whenever the band
// or the dock marks to show change (the window then calls cDrawCurrent from
// its paint handler, the only place the band is drawn).
class kDockHost {
 public:
  virtual ~kDockHost() = default;
  virtual void RequestRepaint() = 0;
};

// The model window's connector create/change controller: keeps the state of
// drawing a new connector or moving one of its ends, decides where the end
// may attach, and draws the rubber band (NotXor pen) on the lent canvas when
// the window paints.
class comTDock {
 public:
  comTDock();
  comTDock(const comTDock &) = delete;
  comTDock &operator=(const comTDock &) = delete;

  ZCanvas *cCanvas = nullptr;
  void SetHost(kDockHost *host) { host_ = host; }

  std::uint8_t cModelType() const { return modelType_; }
  comTObj *cOriginObj() const { return originObj_; }
  eDock cOriginDock() const { return originDock_; }
  comTObj *cDestinyObj() const { return destinyObj_; }
  eDock cDestinyDock() const { return destinyDock_; }
  bool cDrawing() const { return drawing_; }
  eAction cAction() const { return action_; }
  comTCxn *cCxn() const { return cxn_; }
  eCxnSide cCxnSide() const { return cxnSide_; }
  int cHotSpotPercent() const { return hotSpotPercent_; }
  ePathType cPathType() const { return pathType_; }

  // The band as last computed (for the window's tests and hit areas).
  int BandCount() const { return bandCount_; }
  const std::array<QPoint, 6> &Band() const { return band_; }

  void cCxnCreateStart(std::uint8_t modelType, QPoint point, comTObj *object);
  void FCxnCreateStart(std::uint8_t modelType, comTObj *object, eDock dock);
  void cCxnCreateContinue();
  void cCxnCreateEnd();
  void cCxnChangeStart(std::uint8_t modelType, QPoint point, comTCxn *cxn, eCxnSide side);
  void cCxnChangeEnd();
  bool cCanCreateDock(kClassMethodology *methodology, comTObj *object);
  bool cCanChangeDock(comTObj *object) const;
  void cDrawPathDocked(QPoint point, comTObj *object);
  void cDrawPathUndocked(QPoint point);
  void cDrawCurrent();
  // Several connectors may join the same two objects.
  bool FCxnAlreadyExists(comTObj *origin, comTObj *destiny, comTCxn *cxn) const;

 private:
  void FCalcUndocked();
  void FDrawBand();
  void FEnd();
  void FRepaint();

  kClassPath path_;
  kDockHost *host_ = nullptr;
  kClassMethodology *methodology_ = nullptr;
  std::uint8_t modelType_ = 0;
  comTObj *originObj_ = nullptr;
  eDock originDock_ = static_cast<eDock>(0);
  comTObj *destinyObj_ = nullptr;
  eDock destinyDock_ = static_cast<eDock>(0);
  bool drawing_ = false;
  eAction action_ = eActStandby;
  comTCxn *cxn_ = nullptr;
  eCxnSide cxnSide_ = eCxnNotDefined;
  int hotSpotPercent_ = 0;
  ePathType pathType_ = ePathTypeSimple;

  std::array<QPoint, 6> band_{};
  int bandCount_ = 0;
  // No band until the first pointer move of an operation.
  bool skipErase_ = false;
  bool hotSpotExists_ = false, hotSpotVertical_ = false;
  QPoint hotSpotPoint_;
  int break0_ = 0, break100_ = 0;
  QPoint originPoint_, destinyPoint_;
  std::uint8_t movingType_ = 0;
  QPoint startPoint_;
  // An origin on no side is warned about once per operation, not per move.
  bool warnedNoSide_ = false;
};
