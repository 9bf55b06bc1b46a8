/*
 * Builds print records for objects, draws them and connectors on a canvas at a chosen zoom, and
 * reads the result back as recorded texts, pixels or a saved picture. MakeObj takes type names and
 * colours from one shared methodology, loaded on first use. The DrawOn overloads set the canvas,
 * scale and origin before drawing, so one record can be drawn again at another zoom.
 */
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <memory>

#include "../diagram/objtestsupport.h"
#include "../seed/defaultrepositoryfixture.h"
#include "kclassmethodology.h"
#include "kclassprintcxn.h"
#include "kclassprintobj.h"
#include "testsupport.h"
#include "zcanvas.h"
#include "zodov_functions_colors.h"

namespace printtest {

// The default methodology with its colour theme, loaded once from a copy of
// the default SQLite repository.
inline const kClassMethodology &DefaultMethodology()
{
  static std::unique_ptr<kClassMethodology> m = [] {
    auto out = std::make_unique<kClassMethodology>();
    defaultrepo::DefaultRepository repo(QStringLiteral("print-methodology"));
    // A failed open hands back the methodology without its types, and the static keeps that result
    // for the rest of the process.
    if (!repo.Open(defaultrepo::Backend::Sqlite))
      return out;
    kAdoQuery &q = repo.query;
    out->LoadDimensionTypes(q);
    out->LoadModelTypes(q);
    out->LoadObjectTypes(q);
    out->LoadObjectTypeAlternatives(q);
    out->LoadConnectorTypes(q);
    out->LoadModelObjectRules(q);
    out->LoadModelConnectorRules(q);
    return out;
  }();
  return *m;
}

inline QStringList TextsOf(const ZRecordingCanvas &c)
{
  QStringList out;
  for (const auto *call : CallsOf(c, QStringLiteral("TextOut")))
    out << call->Text;
  return out;
}

// A record of the default methodology's type with its usual style.
inline kClassPrintObj MakeObj(std::uint8_t type, int x, int y, int w, int h, const QString &name = QString())
{
  const kClassMethodology &m = DefaultMethodology();
  // The record is given the address of the shared static, which outlives the tests' own records.
  kClassPrintObj o(&m);
  o.OccType = type;
  o.PositionX = x;
  o.PositionY = y;
  o.SizeX = w;
  o.SizeY = h;
  o.Name = name;
  o.TypeName = m.GetObjectTypeName(type, true);
  o.SetColor(m.GetObjectTypeColor(type));
  o.ColorLaneHead = 0xE0E0E0;
  o.BorderColor = 0x000000;
  o.BorderSize = 1;
  o.FontName = QStringLiteral("Verdana");
  o.FontSize = 8;
  o.FontColor = 0x000000;
  o.Identifier = QStringLiteral("xxZORVxx");
  o.ModelID = QStringLiteral("M1");
  return o;
}

inline void DrawOn(kClassPrintObj &o, ZCanvas *canvas, double zoom = 100, double factor = 1.0)
{
  o.Canvas = canvas;
  o.Zoom = zoom;
  o.DeviceFactor = factor;
  o.OriginX = 0;
  o.OriginY = 0;
  o.TargetRect = QRect(0, 0, 0, 0);
  o.Draw();
}

inline void DrawOn(kClassPrintCxn &c, ZCanvas *canvas, double zoom = 100, double factor = 1.0)
{
  c.ResetPoints();
  c.Canvas = canvas;
  c.Zoom = zoom;
  // The connector takes one combined scale where the object takes zoom and factor apart: zoom 50
  // with factor 2.0 gives 1.0.
  c.EffectiveScale = zoom * factor / 100.0;
  c.OriginX = 0;
  c.OriginY = 0;
  c.TargetRect = QRect(0, 0, 0, 0);
  c.Draw();
}

// The mask drops the alpha byte, so a result compares directly with a 0xRRGGBB value.
inline QRgb PixelAt(ZImageCanvas &c, int x, int y) { return c.Image().pixel(x, y) & 0xFFFFFF; }

// Writes the picture as build/screenshots/<name>.png for people to compare
// with the model window.
inline void SavePicture(const QImage &image, const QString &name)
{
  QLabel label;
  label.setPixmap(QPixmap::fromImage(image));
  label.resize(image.size());
  EXPECT_TRUE(zorvtest::SaveScreenshot(label, name));
}

}  // namespace printtest
