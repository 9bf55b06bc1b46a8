/*
 * Resets the format of the selected objects to their defaults, lists an object's connections and
 * holds the engine's message texts. Each reset walks the selection, writes the defaults into the
 * objects in memory and flags them as changed. It then ends in FinishReset, which marks the window
 * modified and repaints it, or shows a message when nothing changed. No row is written here.
 */
#include "kclasssmartmodel.h"

#include "comtcxn.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"

namespace {

const QString kWriteFailedText = QStringLiteral(
    "M E N S A G E M   D O   S I S T E M A\r\n\r\n"
    "Não foi possível gravar a alteração no banco de dados.\r\n"
    "Nenhuma alteração foi gravada.\r\n");

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Texts, titles, drawn shapes, annotation, group, pools and lanes keep their size.
bool KeepsSizeOnReset(std::uint8_t t)
{
  // The ranges include both ends: type 89 keeps its size, type 90 does not.
  return InRange(t, 80, 89) || InRange(t, 93, 99) || t == 109 || t == 141 || t == 142 || InRange(t, 145, 148) ||
         t == 200 || t == 201 || InRange(t, 239, 246);
}

// Drawn shapes keep their colour.
bool KeepsColorOnReset(std::uint8_t t) { return InRange(t, 86, 89) || InRange(t, 93, 99) || t == 109; }

}  // namespace

kClassSmartModel::kClassSmartModel() { InitMessageTexts(); }

void kClassSmartModel::InitMessageTexts()
{
  const QString crlf = QStringLiteral("\r\n");
  // MessageText counts from 1, so texts_[2] is text 3. The order of the assignments matters,
  // because later entries are built from texts_[0] and texts_[3].
  texts_[0] = QStringLiteral("M E N S A G E M   D O   S I S T E M A");
  texts_[1] = texts_[0] + crlf + crlf +
              QStringLiteral("Favor selecionar pelo menos um objeto para utilizar esta funcionalidade.") + crlf;
  texts_[2] = texts_[0] + crlf + crlf +
              QStringLiteral("Nenhum objeto com dados foi encontrado para executar a análise.") + crlf;
  texts_[3] = QStringLiteral("L I M I T E S   D O   S I S T E M A");
  texts_[4] = texts_[3] + crlf + crlf + QStringLiteral("Sistema irá considerar nesta análise somente ");
  texts_[5] = QStringLiteral(" objetos.") + crlf;
  texts_[6] = QStringLiteral("A N Á L I S E   D O   P R O C E S S O  -  ");
  texts_[7] = QStringLiteral("A N Á L I S E   D O   P R O C E S S O  -  C U S T O S");
  texts_[8] = QStringLiteral("A N Á L I S E   D O   P R O C E S S O  -  T E M P O S");
  texts_[9] = QStringLiteral(" Valor total = ");
  texts_[10] = QStringLiteral(" Valor médio = ");
  texts_[11] = QStringLiteral(" Desvio padrão = ");
  texts_[12] = QStringLiteral("S I M U L A Ç Ã O   D O   P R O C E S S O  -  C U S T O S");
  texts_[13] = QStringLiteral("S I M U L A Ç Ã O   D O   P R O C E S S O  -  T E M P O S");
  texts_[14] = QStringLiteral("S I M U L A Ç Ã O   D O   P R O C E S S O  -  C U S T O S  E  T E M P O S");
  texts_[15] = QStringLiteral("T R E C H O");
  texts_[16] = QStringLiteral(" Custo total = ");
  texts_[17] = QStringLiteral(" Tempo total = ");
}

void kClassSmartModel::ReportWriteFailure(kModelWindowAccess *window) const
{
  // The objects in memory may already carry the change that the database refused, so the window is
  // loaded again before the message appears. A null window skips only the reload.
  if (window)
    window->ReloadModel();
  ShowPlainMessage(kWriteFailedText);
}

bool kClassSmartModel::FinishReset(kModelWindowAccess &window, bool changed) const
{
  // An empty selection, or one holding only exempt types, leaves the window unmodified and gets
  // text 2, which asks for a selection.
  if (changed) {
    window.SetModified();
    window.Repaint();
  } else {
    ShowPlainMessage(MessageText(2));
  }
  return changed;
}

bool kClassSmartModel::ResetSelectedSize(kModelWindowAccess &window)
{
  bool changed = false;
  for (comTObj *o : window.SelectedObjects()) {
    if (KeepsSizeOnReset(o->cObjOccType))
      continue;
    const QPoint size = o->cGetDefaultSize();
    o->cResize(size.x(), size.y(), 112);
    o->cPositionChanged = true;
    changed = true;
  }
  return FinishReset(window, changed);
}

bool kClassSmartModel::ResetSelectedColor(kModelWindowAccess &window)
{
  bool changed = false;
  for (comTObj *o : window.SelectedObjects()) {
    if (KeepsColorOnReset(o->cObjOccType))
      continue;
    o->cColor = o->cGetDefaultColor();
    // Lanes carry a second colour for their head; without this step the head would keep its old
    // colour beside a reset body.
    if (kClassMethodology::IsSwimlaneType(o->cObjOccType))
      o->cHeadColor = window.Methodology().GetObjectTypeColorLaneHead(o->cObjOccType);
    // Set for a change of colour as well as of place, so that the window's save writes this
    // occurrence.
    o->cPositionChanged = true;
    changed = true;
  }
  return FinishReset(window, changed);
}

// No type is exempt here or in the font reset, so only an empty selection leads to the message.
bool kClassSmartModel::ResetSelectedBorder(kModelWindowAccess &window)
{
  bool changed = false;
  for (comTObj *o : window.SelectedObjects()) {
    // Declared inside the loop, so one object's format cannot carry over to the next.
    int line = 0, size = 0;
    std::int32_t color = 0;
    bool shadow = true, fuzzy = true;
    window.Methodology().GetDefaultBorderFormat(o->cObjOccType, line, size, color, shadow, fuzzy);
    o->cBorderLine = line;
    o->cBorderSize = size;
    o->FSetcBorderColor(color);
    o->cBorderShadow = shadow;
    o->cBorderFuzzy = fuzzy;
    o->cPositionChanged = true;
    changed = true;
  }
  return FinishReset(window, changed);
}

bool kClassSmartModel::ResetSelectedFont(kModelWindowAccess &window)
{
  bool changed = false;
  for (comTObj *o : window.SelectedObjects()) {
    QString name;
    int size = 11;
    std::int32_t color = 0;
    bool bold = true, italic = false;
    window.Methodology().GetDefaultFontFormat(o->cObjOccType, name, size, color, bold, italic);
    o->FSetcFontName(name);
    o->cFontSize = size;
    o->cFontColor = color;
    o->cFontBold = bold;
    o->cFontItalic = italic;
    o->cPositionChanged = true;
    changed = true;
  }
  return FinishReset(window, changed);
}

// Exemptions hold for each step alone: an object of type 89 keeps its size and colour but still
// gets the default border and font.
bool kClassSmartModel::ResetSelectedFormat(kModelWindowAccess &window)
{
  ResetSelectedSize(window);
  ResetSelectedColor(window);
  ResetSelectedBorder(window);
  ResetSelectedFont(window);
  return true;
}

void kClassSmartModel::ListOutgoingConnections(const kModelWindowAccess &window, const comTObj &object,
                                               std::vector<std::uint8_t> &connectorTypes,
                                               std::vector<std::uint8_t> &objectTypes) const
{
  // Both lists are emptied first, so a caller may reuse its vectors. Entry i of each list
  // describes the same connector.
  connectorTypes.clear();
  objectTypes.clear();
  for (const comTCxn *c : window.Connectors()) {
    if (c->cOrigin() != &object)
      continue;
    connectorTypes.push_back(c->cConnectorType);
    // A connector without a far end still gets an entry, with object type 0; leaving it out would
    // shift the two lists against each other.
    objectTypes.push_back(c->cDestiny() ? c->cDestiny()->cObjectType : 0);
  }
}

void kClassSmartModel::ListIncomingConnections(const kModelWindowAccess &window, const comTObj &object,
                                               std::vector<std::uint8_t> &connectorTypes,
                                               std::vector<std::uint8_t> &objectTypes) const
{
  connectorTypes.clear();
  objectTypes.clear();
  for (const comTCxn *c : window.Connectors()) {
    // A connector that leads from the object back to itself is listed here and among the outgoing
    // ones.
    if (c->cDestiny() != &object)
      continue;
    connectorTypes.push_back(c->cConnectorType);
    objectTypes.push_back(c->cOrigin() ? c->cOrigin()->cObjectType : 0);
  }
}
