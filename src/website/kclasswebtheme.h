#pragma once
#include <QString>
#include <QWidget>
#include <array>

class QColorDialog;
class kColorPanel;

// The style of one page element.
struct kWebElementStyle {
  int Background = 0;
  int TextColor = 0;
  int FontSize = 0;
};

// The colours of a published site: 21 swatches, seven shades of the chosen
// one with a readable text colour each, fixed colours and the element
// styles, and the style-sheet texts made from them. Colour values are
// 0x00BBGGRR. The choice and the free colour of the last swatch live as long
// as the theme and are stored nowhere.
class kClassWebTheme {
 public:
  static constexpr int kSwatchCount = 21;
  static constexpr int kShadeCount = 7;

  kClassWebTheme();
  ~kClassWebTheme();

  bool SetColorDialog(QColorDialog *dialog);
  bool SetSwatchPanels(const std::array<kColorPanel *, kSwatchCount> &panels);
  bool SetPreviewPanels(const std::array<kColorPanel *, kShadeCount> &panels);
  // Chooses the clicked swatch (swatch 1 for any other control) and derives
  // everything from its colour. The last swatch asks for its colour first,
  // on every click; a cancelled dialog keeps the colour it had.
  bool SelectSwatch(const QWidget *clicked);
  void PaintSwatches();
  bool MakeShades(int baseColor);
  void PaintPreview();
  bool MakeElementStyles();
  bool IsDarkColor(int color) const;
  bool SetElementStyle(kWebElementStyle &style, int background, int textColor, int fontSize);

  // The palette: swatch k (1 to 21) is SwatchColor(k).
  static int SwatchColor(int k);
  // Where swatch k stands in the palette of three rows of seven, so that a
  // column holds three related colours: column ceil(k / 3), row
  // ((k - 1) mod 3) + 1, both from 1.
  static int SwatchColumn(int k) { return (k + 2) / 3; }
  static int SwatchRow(int k) { return (k - 1) % 3 + 1; }

  // Style sheets and the explorer's highlight expression; each maker gives
  // an empty text and false on a failure.
  bool MakeExplorerCss(QString &out) const;
  bool MakeExplorerHtmlCss(QString &out, bool byLevels) const;
  bool MakeModelCss(QString &out) const;
  bool MakeObjectCss(QString &out) const;
  bool MakeHighlightBgScript(QString &out) const;

  // Rule builders.
  QString FormatColor(int color) const;
  QString MakeColorDecl(int background, int textColor) const;
  QString MakeFontDecl(int fontSize) const;
  QString MakeLinkRule(const QString &selector, int background, int textColor) const;
  QString MakeTitlebarRule(const QString &className, int leftInset) const;
  QString MakeButtonBarRules(const QString &className, int width, bool withDisabled) const;
  QString MakeTableWidths2(const QString &className, const QString &tableWidth, const QString &w1,
                           const QString &w2) const;
  QString MakeTableWidths3(const QString &className, const QString &tableWidth, const QString &w1,
                           const QString &w2, const QString &w3) const;
  QString MakeTableWidths5(const QString &className, const QString &tableWidth, const QString &w1,
                           const QString &w2, const QString &w3, const QString &w4,
                           const QString &w5) const;
  QString MakeTableWidths6(const QString &className, const QString &tableWidth, const QString &w1,
                           const QString &w2, const QString &w3, const QString &w4,
                           const QString &w5, const QString &w6) const;

  QColorDialog *ColorDialog = nullptr;
  std::array<kColorPanel *, kSwatchCount> SwatchPanels{};
  std::array<kColorPanel *, kShadeCount> PreviewPanels{};
  int SelectedIndex = -1;
  kColorPanel *SelectedPanel = nullptr;
  std::array<int, kShadeCount> Shades{};
  std::array<int, kShadeCount> ShadeTextColors{};
  QString FontFamily;
  QString LineBreak;
  int LinkColor = 0;
  int ButtonEnabledColor = 0;
  int ButtonDisabledColor = 0;
  int BorderColor = 0;
  int PaleColor = 0;
  int EvenRowColor = 0;
  int ObjectLinkColor = 0;
  int CellHoverColor = 0;
  kWebElementStyle TitleStyle;
  kWebElementStyle ExplorerBodyStyle;
  kWebElementStyle HtmlExplorerBodyStyle;
  kWebElementStyle HtmlExplorerH1Style;
  kWebElementStyle HtmlExplorerH2Style;
  kWebElementStyle HtmlExplorerH3Style;
  kWebElementStyle HoverStyle;
  kWebElementStyle ModelBodyStyle;
  kWebElementStyle ObjectBodyStyle;
  kWebElementStyle CaptionStyle;
  kWebElementStyle TableHeadStyle;
  kWebElementStyle TableBodyStyle;

 private:
  QString MakeTableWidths(const QString &className, const QString &tableWidth,
                          std::initializer_list<const QString *> widths) const;
  QString ColorPart(const kWebElementStyle &style) const;
};

// The texts a publishing run writes: the four sheets and the highlight
// expression of the explorer script.
struct kWebStyleTexts {
  QString ModelCss;
  QString ExplorerCss;
  QString ExplorerHtmlCss;
  QString ObjectCss;
  QString HighlightBgScript;
};

// Every text from the theme; false when any maker failed, and the texts
// are then not to be written.
bool MakeWebStyleTexts(const kClassWebTheme &theme, bool byLevels, kWebStyleTexts &texts);

// Writes Style_Model.css, Style_Object.css and the explorer sheet of the
// chosen kind (Style_Explorer.css for the script tree, else
// Style_Explorer_Hmtl.css) into the styles folder, each complete or not at
// all. An empty text is never written over a sheet. False when any sheet
// could not be written.
bool WriteWebStyleSheets(const kWebStyleTexts &texts, const QString &stylesFolder, bool utf8,
                         bool scriptTree);
