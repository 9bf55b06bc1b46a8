/*
 * Checks the web theme's colours and the style sheets built from them against literal expected
 * values. A shared fixture lays out 21 swatches and 7 preview panels and feeds swatch clicks into
 * the theme. Selecting a swatch sets the shades, text colours and element styles, and the sheet
 * makers turn these into CSS text that the writer saves to a folder. A theme therefore needs a
 * selected swatch before its model or object sheet can be made. Swatch 21 takes its colour from a
 * dialog, so tests that select it install a modal runner that answers in the user's place.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

#include "kclasswebtheme.h"
#include "kcolorpanel.h"
#include "testsupport.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_text.h"

namespace {

using zorvtext::U;

// An unopenable file yields a marker text instead of an empty array, so a missing sheet can't be
// mistaken for an empty one in a comparison.
QByteArray ThemeBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The palette and preview as the export dialog lays them out, with the
// theme wired to the swatches' clicks.
struct ThemeBoard {
  // Members are destroyed in reverse order, so the host, which owns the panels as their Qt parent,
  // goes last, after the theme and the dialog. The panel arrays hold plain pointers and delete
  // nothing.
  QWidget host;
  QColorDialog dialog;
  std::array<kColorPanel *, 21> swatches{};
  std::array<kColorPanel *, 7> previews{};
  kClassWebTheme theme;
  int dialogRuns = 0;

  // Panels, dialog and captions are set up before swatch 1 is selected at the end, so each test
  // starts with a finished theme and SelectedIndex 0. EXPECT is used because gtest's ASSERT macros
  // return from the function and can't be used in a constructor.
  ThemeBoard()
  {
    auto *outer = new QVBoxLayout(&host);
    auto *grid = new QGridLayout;
    grid->setSpacing(3);
    // Swatch numbers run from 1 to 21 while the arrays and the grid count from 0, hence the k - 1
    // and the - 1 on row and column. Swatch 11 has column 4 and row 2, so it lands in grid cell
    // (1, 3).
    for (int k = 1; k <= 21; ++k) {
      auto *p = new kColorPanel(&host);
      p->setObjectName(QStringLiteral("pnlTheme%1").arg(k, 2, 10, QLatin1Char('0')));
      p->setFixedSize(25, 25);
      grid->addWidget(p, kClassWebTheme::SwatchRow(k) - 1, kClassWebTheme::SwatchColumn(k) - 1);
      swatches[size_t(k - 1)] = p;
      // The lambda holds this board's address, so the board must stay where it was constructed.
      // With the host as context object, the connection ends when the host is destroyed.
      QObject::connect(p, &kColorPanel::clicked, &host,
                       [this](kColorPanel *clicked) { theme.SelectSwatch(clicked); });
    }
    outer->addLayout(grid);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    const QString letters = QStringLiteral("PREVIEW");
    for (int k = 0; k < 7; ++k) {
      auto *p = new kColorPanel(&host);
      p->setObjectName(QStringLiteral("pnlPreview%1").arg(k + 1, 2, 10, QLatin1Char('0')));
      p->setFixedSize(25, 25);
      p->SetCaption(letters.mid(k, 1));
      row->addWidget(p);
      previews[size_t(k)] = p;
    }
    outer->addLayout(row);
    theme.SetColorDialog(&dialog);
    EXPECT_TRUE(theme.SetSwatchPanels(swatches));
    theme.SetPreviewPanels(previews);
    swatches[20]->SetCaption(QStringLiteral("C"));
    swatches[20]->setToolTip(QStringLiteral("Customizar tema de cores"));
    EXPECT_TRUE(theme.SelectSwatch(swatches[0]));
  }

  // Sends only a left-button press, no release, so the tests depend on the panel reporting a click
  // on the press. sendEvent delivers before it returns, so the theme is already updated when the
  // caller checks it, and the event may live on the stack.
  void Click(QWidget *w)
  {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
  }

  // Counts over all swatches instead of looking at the selected one, so a swatch that kept its
  // chosen look after another was picked shows up as a count of 2.
  int ChosenLooks() const
  {
    int n = 0;
    for (kColorPanel *p : swatches)
      n += p->HasChosenLook() ? 1 : 0;
    return n;
  }
};

QString Hex(const kClassWebTheme &t, int c) { return t.FormatColor(c); }

TEST(WebTheme, PaletteHintsAndPlaces)
{
  const char *hex[] = {"#6495ED", "#587DAA", "#1E90FF", "#00CC66", "#669999", "#339966", "#FF6347",
                       "#BD6A62", "#E73424", "#EE82EE", "#9966FF", "#6A5ACD", "#ECD688", "#FFDB4D",
                       "#F4A460", "#BCD3E6", "#666699", "#A0522D", "#C0C0C0", "#808080", "#FFFFFF"};
  ThemeBoard b;
  for (int k = 1; k <= 21; ++k) {
    EXPECT_EQ(b.theme.FormatColor(kClassWebTheme::SwatchColor(k)), U(hex[k - 1])) << k;
    // Swatch 21 is left out because the board itself sets its tooltip. The hints of the other
    // twenty are not set by the board, so they have to come from the theme.
    if (k < 21) {
      EXPECT_EQ(b.swatches[size_t(k - 1)]->toolTip(), QStringLiteral("Color theme %1").arg(k));
    }
  }
  EXPECT_EQ(kClassWebTheme::SwatchColor(1), 0xED9564);  // stored blue-green-red
  // Swatches fill the grid downwards, three to a column. For k = 11, (11 - 1) / 3 + 1 gives column
  // 4 and (11 - 1) % 3 + 1 gives row 2.
  const struct {
    int k, column, row;
  } places[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 1}, {11, 4, 2}, {19, 7, 1}, {21, 7, 3}};
  for (const auto &p : places) {
    EXPECT_EQ(kClassWebTheme::SwatchColumn(p.k), p.column) << p.k;
    EXPECT_EQ(kClassWebTheme::SwatchRow(p.k), p.row) << p.k;
  }
}

TEST(WebTheme, ShadesTextColoursButtonAndTitle)
{
  struct Case {
    int swatch;
    std::array<const char *, 7> shades;
    std::array<const char *, 7> texts;
    const char *button;
    const char *title;
    const char *titleText;
  };
  // Shades run from the base colour +75 down to -75 per channel in steps of 25, held between 5 and
  // 250. Swatch 1 has red 100, so its first shade has 175 (AF); blue 237 + 75 stops at 250 (FA).
  // Steps start from the unheld base: swatch 3 has blue 255, shown as 250 in the middle shade, yet
  // the next is 230 (E6). The button colour is the middle shade less 120, with the same floor, and
  // the title background is the sixth shade.
  const Case cases[] = {
      {1,
       {"#AFE0FA", "#96C7FA", "#7DAEFA", "#6495ED", "#4B7CD4", "#3263BB", "#194AA2"},
       {"#0A0A0A", "#0A0A0A", "#0A0A0A", "#0A0A0A", "#F5F5F5", "#F5F5F5", "#F5F5F5"},
       "#051D75", "#3263BB", "#F5F5F5"},
      {3,
       {"#69DBFA", "#50C2FA", "#37A9FA", "#1E90FA", "#0577E6", "#055ECD", "#0545B4"},
       {"#0A0A0A", "#0A0A0A", "#0A0A0A", "#F5F5F5", "#F5F5F5", "#F5F5F5", "#F5F5F5"},
       "#051882", "#055ECD", "#F5F5F5"},
      {21,
       {"#FAFAFA", "#FAFAFA", "#FAFAFA", "#FAFAFA", "#E6E6E6", "#CDCDCD", "#B4B4B4"},
       {"#0A0A0A", "#0A0A0A", "#0A0A0A", "#0A0A0A", "#0A0A0A", "#0A0A0A", "#0A0A0A"},
       "#828282", "#CDCDCD", "#0A0A0A"},
  };
  ThemeBoard b;
  // The free colour's dialog is cancelled: swatch 21 keeps its white.
  zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
  // One board serves all cases in turn, so this also shows that a new selection replaces every
  // checked value of the one before. The trace adds the swatch number to a failure message.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.swatch);
    ASSERT_TRUE(b.theme.SelectSwatch(b.swatches[size_t(c.swatch - 1)]));
    EXPECT_EQ(b.theme.SelectedIndex, c.swatch - 1);
    for (size_t k = 0; k < 7; ++k) {
      EXPECT_EQ(Hex(b.theme, b.theme.Shades[k]), U(c.shades[k])) << k + 1;
      EXPECT_EQ(Hex(b.theme, b.theme.ShadeTextColors[k]), U(c.texts[k])) << k + 1;
      // The preview panels must show the very values the theme stores, so colours are compared as
      // integers here and not through their hex text.
      EXPECT_EQ(b.previews[k]->Color(), b.theme.Shades[k]);
      EXPECT_EQ(b.previews[k]->FontColor(), b.theme.ShadeTextColors[k]);
    }
    EXPECT_EQ(Hex(b.theme, b.theme.ButtonEnabledColor), U(c.button));
    EXPECT_EQ(Hex(b.theme, b.theme.TitleStyle.Background), U(c.title));
    EXPECT_EQ(Hex(b.theme, b.theme.TitleStyle.TextColor), U(c.titleText));
  }
}

TEST(WebTheme, FixedColoursAndElementStyles)
{
  ThemeBoard b;
  const kClassWebTheme &t = b.theme;
  EXPECT_EQ(t.FontFamily, U("Arial,Verdana,Times,Helvetica"));
  EXPECT_EQ(t.LineBreak, U("\n"));
  const struct {
    int value;
    // These are the values for swatch 1, which the board selects. Most would be the same for
    // another swatch, but CellHoverColor equals the second shade, #96C7FA, and so follows the
    // selection.
    const char *hex;
  } fixed[] = {{t.LinkColor, "#2D2D2D"},      {t.ButtonDisabledColor, "#C0C0C0"},
               {t.BorderColor, "#646464"},    {t.PaleColor, "#F5F5F5"},
               {t.EvenRowColor, "#E1E1E1"},   {t.ObjectLinkColor, "#000000"},
               {t.CellHoverColor, "#96C7FA"}};
  for (const auto &f : fixed)
    EXPECT_EQ(Hex(t, f.value), U(f.hex));
  const struct {
    const kWebElementStyle *style;
    const char *bg, *fg;
    // Several backgrounds are shades of swatch 1: the H1 style uses the fifth, H2 the third, the
    // caption the middle one and the table head the second. A change to the shade steps therefore
    // also breaks this table.
    int size;
  } styles[] = {
      {&t.TitleStyle, "#3263BB", "#F5F5F5", 15},        {&t.ExplorerBodyStyle, "#F5F5F5", "#2D2D2D", 13},
      {&t.HtmlExplorerBodyStyle, "#AFE0FA", "#0A0A0A", 13}, {&t.HtmlExplorerH1Style, "#4B7CD4", "#F5F5F5", 15},
      {&t.HtmlExplorerH2Style, "#7DAEFA", "#0A0A0A", 14}, {&t.HtmlExplorerH3Style, "#AFE0FA", "#0A0A0A", 13},
      {&t.HoverStyle, "#3263BB", "#AFE0FA", 13},        {&t.ModelBodyStyle, "#FFFFFF", "#000000", 13},
      {&t.ObjectBodyStyle, "#FFFFFF", "#2D2D2D", 13},   {&t.CaptionStyle, "#6495ED", "#0A0A0A", 14},
      {&t.TableHeadStyle, "#96C7FA", "#0A0A0A", 14},    {&t.TableBodyStyle, "#F5F5F5", "#2D2D2D", 12},
  };
  int i = 0;
  for (const auto &s : styles) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(Hex(t, s.style->Background), U(s.bg));
    EXPECT_EQ(Hex(t, s.style->TextColor), U(s.fg));
    EXPECT_EQ(s.style->FontSize, s.size);
  }
}

TEST(WebTheme, ClicksLeaveExactlyOneChosenSwatch)
{
  ThemeBoard b;
  zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
  EXPECT_EQ(b.ChosenLooks(), 1);
  // Swatch 12 comes twice in a row to show that a second click doesn't unselect it. Swatch 21 is
  // in the list to show that it becomes the chosen one even when its dialog is cancelled.
  for (int k : {5, 12, 12, 3, 21, 7, 1}) {
    b.Click(b.swatches[size_t(k - 1)]);
    EXPECT_EQ(b.theme.SelectedIndex, k - 1);
    EXPECT_EQ(b.theme.SelectedPanel, b.swatches[size_t(k - 1)]);
    EXPECT_TRUE(b.swatches[size_t(k - 1)]->HasChosenLook());
    EXPECT_EQ(b.ChosenLooks(), 1) << k;
  }
  // A control that is no swatch chooses swatch 1.
  b.Click(b.swatches[8]);
  // Swatch 9 was clicked just before, so an index of 0 here proves a real change of selection and
  // not a leftover. The null call that follows must give the same result.
  EXPECT_TRUE(b.theme.SelectSwatch(b.previews[2]));
  EXPECT_EQ(b.theme.SelectedIndex, 0);
  EXPECT_TRUE(b.theme.SelectSwatch(nullptr));
  EXPECT_EQ(b.theme.SelectedIndex, 0);
  EXPECT_EQ(b.ChosenLooks(), 1);
}

TEST(WebTheme, FreeColourAsksOnEveryClickAndKeepsItWhenCancelled)
{
  ThemeBoard b;
  // One answer is taken for each accepted dialog, so the three accepted clicks below use up the
  // list. The cancelled run returns before takeFirst, which must not be called on an empty list.
  QList<QColor> answers{QColor(0, 0, 0), QColor(255, 255, 255), QColor(10, 200, 30)};
  int runs = 0;
  bool accept = true;
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    ++runs;
    auto &cd = static_cast<QColorDialog &>(d);
    // The dialog must open on the colour swatch 21 holds at that moment: white at first, then each
    // answer in turn. The cast relies on the colour dialog being the only dialog run in this test.
    EXPECT_EQ(ColorFromQColor(cd.currentColor()), b.swatches[20]->Color());
    if (!accept)
      return int(QDialog::Rejected);
    cd.setCurrentColor(answers.takeFirst());
    return int(QDialog::Accepted);
  });
  kClassWebTheme &t = b.theme;
  // Black at the edge: every channel held at 5.
  b.Click(b.swatches[20]);
  EXPECT_EQ(runs, 1);
  // The panel keeps the picked black unchanged, while the shades made from it are held at 5 or
  // more. Only the lighter ones rise above that, the first to 0 + 75, which is 4B.
  EXPECT_EQ(b.swatches[20]->Color(), 0);
  EXPECT_EQ(Hex(t, t.Shades[0]), U("#4B4B4B"));
  EXPECT_EQ(Hex(t, t.Shades[3]), U("#050505"));
  EXPECT_EQ(Hex(t, t.Shades[6]), U("#050505"));
  EXPECT_EQ(Hex(t, t.ShadeTextColors[3]), U("#F5F5F5"));
  EXPECT_EQ(Hex(t, t.ButtonEnabledColor), U("#050505"));
  // Clicked again while chosen: asked again.
  b.Click(b.swatches[20]);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Hex(t, t.Shades[3]), U("#FAFAFA"));
  b.Click(b.swatches[20]);
  EXPECT_EQ(Hex(t, b.swatches[20]->Color()), U("#0AC81E"));
  // Cancelled (also a dialog closed by the window manager): colour kept.
  accept = false;
  b.Click(b.swatches[20]);
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(Hex(t, b.swatches[20]->Color()), U("#0AC81E"));
  EXPECT_EQ(t.SelectedIndex, 20);
  EXPECT_EQ(Hex(t, t.Shades[3]), U("#0AC81E"));
  // The sheets take the free colour from its channels.
  QString css;
  ASSERT_TRUE(t.MakeObjectCss(css));
  EXPECT_TRUE(css.contains(U("\ncaption {background:#0AC81E; color:#0A0A0A; ")));
  // The free colour is held by its panel; choosing another swatch asks nothing.
  b.Click(b.swatches[0]);
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(Hex(t, b.swatches[20]->Color()), U("#0AC81E"));
  EXPECT_EQ(Hex(t, t.Shades[3]), U("#6495ED"));
}

TEST(WebTheme, ScreenshotOfThePanels)
{
  ThemeBoard b;
  zorvtest::ScopedModalRunner runner([](QDialog &d) {
    static_cast<QColorDialog &>(d).setCurrentColor(QColor(46, 139, 87));
    return int(QDialog::Accepted);
  });
  b.host.resize(240, 140);
  // The host is shown before the clicks, so the saved pictures come from a visible window.
  // swatches[6] is swatch 7, matching the picture's name.
  zorvtest::ShowForTest(b.host);
  b.Click(b.swatches[6]);
  EXPECT_TRUE(zorvtest::SaveScreenshot(b.host, QStringLiteral("website_theme_swatch7")));
  b.Click(b.swatches[20]);
  EXPECT_EQ(b.ChosenLooks(), 1);
  EXPECT_TRUE(zorvtest::SaveScreenshot(b.host, QStringLiteral("website_theme_custom")));
}

// --- Sheets ----------------------------------------------------------------------

QStringList Lines(const QString &sheet) { return sheet.split(QLatin1Char('\n')); }

TEST(WebThemeSheets, ExplorerSheetFirstLineIsTheSameForEverySwatch)
{
  ThemeBoard b;
  zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
  for (int k = 1; k <= 21; ++k) {
    // Swatch 21 would ask for a colour, so the loop needs the cancelling runner above. The line
    // compared uses only colours that don't depend on the swatch, which is why one literal fits
    // all 21.
    b.theme.SelectSwatch(b.swatches[size_t(k - 1)]);
    QString css;
    ASSERT_TRUE(b.theme.MakeExplorerCss(css));
    EXPECT_EQ(Lines(css).first(),
              U("body {background:#F5F5F5; color:#2D2D2D; font-family:Arial,Verdana,Times,Helvetica; "
                "font-size:13px; margin-left:10px; margin-top:44px; line-height:60%; text-align:left;}"))
        << k;
  }
}

TEST(WebThemeSheets, ExplorerSheetOfSwatch1)
{
  ThemeBoard b;
  QString css;
  ASSERT_TRUE(b.theme.MakeExplorerCss(css));
  const QString titlebar =
      U(".Titlebar_Explorer { background:#3263BB; color:#F5F5F5;  font-family:Arial,Verdana,Times,Helvetica; "
        "font-size:15px;  font-weight:bold; font-variant:small-caps; padding-left:15px; line-height:40px; "
        "position:fixed; left:0px; top:0px; width:7000px; }\n");
  EXPECT_EQ(css, U("body {background:#F5F5F5; color:#2D2D2D; font-family:Arial,Verdana,Times,Helvetica; "
                   "font-size:13px; margin-left:10px; margin-top:44px; line-height:60%; text-align:left;}\n"
                   "a{text-decoration:none;      color:#2D2D2D; background:#F5F5F5;}\n\n") +
                     titlebar);
  QString highlight;
  ASSERT_TRUE(b.theme.MakeHighlightBgScript(highlight));
  // The script carries the title background as decimal channels: #3263BB becomes 50, 99 and 187.
  EXPECT_EQ(highlight, U("'rgb(' + 50 + ',' + 99 + ',' + 187 + ')';"));
}

TEST(WebThemeSheets, HtmlExplorerHoverRulesByKind)
{
  ThemeBoard b;
  QString levels, dots;
  ASSERT_TRUE(b.theme.MakeExplorerHtmlCss(levels, true));
  ASSERT_TRUE(b.theme.MakeExplorerHtmlCss(dots, false));
  const QString rule = U("{text-decoration:none;      color:#AFE0FA; background:#3263BB;}");
  // With true the sheet has no h2 hover rule, so its h3 rule moves up to directly follow a:link.
  // With false the order is a:link, h2, h3.
  EXPECT_FALSE(levels.contains(U("h2:hover ")));
  const QStringList l = Lines(dots);
  // The index found in one sheet is reused for the other, which works only while both have a:link
  // on the same line. The assertion after it stops the test before at() could be called with a bad
  // index.
  const qsizetype a = l.indexOf(U("a:link   ") + rule);
  ASSERT_GE(a, 0);
  EXPECT_EQ(l.at(a + 1), U("h2:hover ") + rule);
  EXPECT_EQ(l.at(a + 2), U("h3:hover ") + rule);
  EXPECT_EQ(Lines(levels).at(a + 1), U("h3:hover ") + rule);
  EXPECT_EQ(l.first(), U("body {background:#AFE0FA; color:#0A0A0A; font-family:Arial,Verdana,Times,Helvetica; "
                         "font-size:13px; margin-left:0px; margin-top:52px;}"));
}

TEST(WebThemeSheets, ModelAndObjectSheets)
{
  ThemeBoard b;
  QString model, object;
  ASSERT_TRUE(b.theme.MakeModelCss(model));
  ASSERT_TRUE(b.theme.MakeObjectCss(object));
  EXPECT_TRUE(model.contains(U("\n.Button_Disabled       {background-color:#C0C0C0; ")));
  EXPECT_TRUE(model.contains(U("\n.Button_Enabled        {background-color:#051D75; ")));
  EXPECT_TRUE(object.contains(U("\n.Button_Enabled        {background-color:#051D75; ")));
  // The disabled button rules belong to the model sheet only, while both sheets carry the enabled
  // ones.
  EXPECT_FALSE(object.contains(U("Button_Disabled")));
  EXPECT_EQ(Lines(object).first(),
            U("body {background:#FFFFFF; color:#2D2D2D; font-family:Arial,Verdana,Times,Helvetica; "
              "font-size:13px; ; margin:0px; margin-left:10px; margin-right:10px; margin-top:50px;}"));
  EXPECT_TRUE(model.contains(
      U("\n.Button_Process { background:#3263BB; color:#F5F5F5;  padding-left:5px; line-height:36px; "
        "position:fixed; left:0px; top:2px; height:36px; width:200px; }\n\n")));
  EXPECT_TRUE(model.endsWith(U("cursor:default;}\n.Button_Disabled:hover {opacity:1   }\n"
                               ".Button_Disabled:img   {float:middle}\n\n")));
  EXPECT_TRUE(object.endsWith(U(".Button_Enabled:hover  {opacity:1   }\n.Button_Enabled:img    {float:middle}\n")));
  EXPECT_TRUE(object.contains(U("\n.tdLink:hover      {background:#96C7FA;}\n\n")));

  // Each table-width line is one line whose columns add up to 100 %.
  const QString classes[] = {U("TabObj_Properties "), U("TabObj_Occurrences"), U("TabObj_Relations  "),
                             U("TabModel_Reports  "), U("TabLink_Summary   "), U("TabLink_Details   ")};
  const int columns[] = {2, 2, 5, 3, 2, 6};
  const QRegularExpression width(QStringLiteral("td:nth-child\\((\\d)\\) \\{width:([0-9.]+)%;\\}"));
  for (int i = 0; i < 6; ++i) {
    // The search text starts with the two spaces before the class and ends with the opening width
    // rule, so it hits the line that starts a table's widths. Exactly one hit means the column
    // rules were not split over several lines.
    const QStringList hits = Lines(object).filter(U("  .") + classes[i] + U("{width:"));
    ASSERT_EQ(hits.size(), 1) << i;
    double sum = 0;
    int n = 0;
    for (auto it = width.globalMatch(hits.first()); it.hasNext();) {
      const auto m = it.next();
      // Column numbers must rise from 1 without gaps, since n grows by one with each match. After
      // the loop n is the number of columns found.
      EXPECT_EQ(m.captured(1).toInt(), ++n);
      sum += m.captured(2).toDouble();
    }
    EXPECT_EQ(n, columns[i]);
    // The widths may have decimals, which binary doubles can't always hold exactly, so the sum is
    // allowed a tiny error. For TabLink_Summary it is 50 + 50.
    EXPECT_NEAR(sum, 100.0, 1e-9) << i;
  }
  EXPECT_TRUE(object.contains(
      U("\n  .TabLink_Summary   {width: 380px}  .TabLink_Summary    td:nth-child(1) {width:50%;}"
        "  .TabLink_Summary    td:nth-child(2) {width:50%;}\n")));

  QString dots, explorer, hl;
  b.theme.MakeExplorerHtmlCss(dots, false);
  b.theme.MakeExplorerCss(explorer);
  // Plain ASCII text with bare line feeds has the same bytes in Latin-1 and UTF-8. The file
  // comparison in WritingTheSheets builds on this.
  for (const QString &s : {model, object, dots, explorer}) {
    EXPECT_FALSE(s.contains(QLatin1Char('\r')));
    EXPECT_TRUE(s.endsWith(QLatin1Char('\n')));
    for (QChar c : s)
      EXPECT_LT(c.unicode(), 0x80);
  }
}

TEST(WebThemeSheets, FallbacksAndUnmadeTheme)
{
  // No swatch has been selected, so the sheet makers have nothing to work from. They must return
  // false and also empty the output, so that old text can't pass for a new sheet.
  kClassWebTheme t;
  QString out = U("old");
  EXPECT_FALSE(t.MakeModelCss(out));
  EXPECT_TRUE(out.isEmpty());
  EXPECT_FALSE(t.MakeObjectCss(out));
  EXPECT_EQ(t.FormatColor(clNone), U("#C0C0C0"));
  // This value has bits above the three colour bytes, so it gets the same grey as clNone. Black
  // and white, the ends of the valid range, must still come through unchanged.
  EXPECT_EQ(t.FormatColor(0x12345678), U("#C0C0C0"));
  EXPECT_EQ(t.FormatColor(ColorFromRgb(0, 0, 0)), U("#000000"));
  EXPECT_EQ(t.FormatColor(ColorFromRgb(255, 255, 255)), U("#FFFFFF"));
  t.TitleStyle.Background = clNone;
  EXPECT_FALSE(t.MakeHighlightBgScript(out));
  // Unlike the sheet makers, this one still leaves a complete default script in the output when it
  // returns false, so the result stays usable as script text.
  EXPECT_EQ(out, U("'rgb(' + 100 + ',' + 95 + ',' + 237 + ')';"));
  EXPECT_FALSE(t.MakeShades(clNone));
  EXPECT_FALSE(t.IsDarkColor(clNone));
  kWebStyleTexts texts;
  EXPECT_FALSE(MakeWebStyleTexts(t, true, texts));
}

TEST(WebThemeSheets, WritingTheSheets)
{
  ThemeBoard b;
  kWebStyleTexts texts;
  ASSERT_TRUE(MakeWebStyleTexts(b.theme, false, texts));
  const QString ansi = zorvtest::MakeTempDir(QStringLiteral("css0"));
  const QString utf8 = zorvtest::MakeTempDir(QStringLiteral("css1"));
  // The third argument selects UTF-8 with a byte order mark, the fourth which of the two explorer
  // sheets is written. The same texts serve both folders, so the files can be compared with each
  // other.
  ASSERT_TRUE(WriteWebStyleSheets(texts, ansi, false, true));
  ASSERT_TRUE(WriteWebStyleSheets(texts, utf8, true, false));
  // Hidden files are listed too, so a leftover temporary file would make the comparison fail. The
  // names are compared in sorted order, exactly as spelled here.
  EXPECT_EQ(QDir(ansi).entryList(QDir::Files | QDir::Hidden),
            (QStringList{U("Style_Explorer.css"), U("Style_Model.css"), U("Style_Object.css")}));
  EXPECT_EQ(QDir(utf8).entryList(QDir::Files | QDir::Hidden),
            (QStringList{U("Style_Explorer_Hmtl.css"), U("Style_Model.css"), U("Style_Object.css")}));
  for (const char *name : {"Style_Model.css", "Style_Object.css"}) {
    const QByteArray a = ThemeBytes(ansi + U("/") + QLatin1String(name));
    // The two versions may differ only by the three mark bytes EF BB BF at the front, because the
    // text itself is plain ASCII.
    EXPECT_EQ(ThemeBytes(utf8 + U("/") + QLatin1String(name)), QByteArray("\xEF\xBB\xBF") + a);
  }
  EXPECT_EQ(ThemeBytes(ansi + U("/Style_Model.css")), texts.ModelCss.toLatin1());
  EXPECT_EQ(ThemeBytes(ansi + U("/Style_Explorer.css")), texts.ExplorerCss.toLatin1());

  // A sheet that cannot be written (a folder stands in its place) is a
  // failure; the other sheets are written, the earlier ones replaced whole.
  const QString blocked = zorvtest::MakeTempDir(QStringLiteral("css2"));
  ASSERT_TRUE(QDir(blocked).mkdir(U("Style_Object.css")));
  EXPECT_FALSE(WriteWebStyleSheets(texts, blocked, false, true));
  EXPECT_EQ(ThemeBytes(blocked + U("/Style_Model.css")), texts.ModelCss.toLatin1());
  // Folders are listed here as well, because Style_Object.css is the blocking folder and must
  // still be there. An exact list also rules out remains of the failed write.
  EXPECT_EQ(QDir(blocked).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{U("Style_Explorer.css"), U("Style_Model.css"), U("Style_Object.css")}));
  // A missing folder.
  EXPECT_FALSE(WriteWebStyleSheets(texts, blocked + U("/missing"), false, true));
  // An empty text is never written over a good sheet.
  kWebStyleTexts empty = texts;
  empty.ObjectCss.clear();
  // The folder still holds the good sheets from the first write, so the object sheet must keep its
  // old bytes even though the call reports failure.
  EXPECT_FALSE(WriteWebStyleSheets(empty, ansi, false, true));
  EXPECT_EQ(ThemeBytes(ansi + U("/Style_Object.css")), texts.ObjectCss.toLatin1());
}

}  // namespace
