#pragma once
#include <QImage>
#include <QString>

class kClassMethodology;

// What the print preview and the model pictures read of the main window:
// the loaded methodology, the task and status pictures and the option that
// shows connector values. The main window implements it; tests give a fake.
class kPrintPreviewHost {
 public:
  virtual ~kPrintPreviewHost() = default;

  virtual const kClassMethodology *Methodology() const = 0;
  // A picture of the task icon list; a null image when there is none.
  virtual QImage TaskIcon(int index) const = 0;
  // The status pictures, indexed by an object's status number.
  virtual int StatusImageCount() const = 0;
  virtual QImage StatusImage(int index) const = 0;
  // The option "show the values of connectors".
  virtual bool ShowConnectorValues() const = 0;
  // The caption of the print command, which titles the preview.
  virtual QString PrintCommandCaption() const = 0;
};
