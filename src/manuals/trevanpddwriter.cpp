/*
 * Puts model pictures, activity descriptions and a fixed impact legend into the Word document
 * through the run's kProcessSpecWriter. The functions keep no state between calls, so the order of
 * the sections is left to the caller. Text set here takes its font from style 3 of the writer's
 * layout, while its sizes and spacing are fixed in the calls.
 */
#include "trevanpddwriter.h"

#include <QDir>
#include <QFile>

#include "kclassmsword.h"
#include "zodov_functions_system.h"

bool TrevanWriteModelPicture(kProcessSpecWriter &writer, const kSpecPictureRenderer &renderer,
                             const QString &folder, const QString &modelId, bool ownPage)
{
  kClassMSWord &word = writer.Word();
  try {
    bool written = false;
    if (renderer && !folder.isEmpty()) {
      // A new GUID names the file, so pictures of one run do not overwrite each other in the
      // shared folder.
      const QString file = QDir(folder).filePath(GuidCreateText() + QStringLiteral(".EMF"));
      word.PictureFileName = file;
      // The renderer's own success is not enough: without a file on disk the section falls back to
      // the text.
      written = renderer(modelId, file) && QFile::exists(file);
      if (!written)
        QFile::remove(file);
    }
    if (!written)
      writer.WriteBodyText(QStringLiteral("Não há imagem disponível"), 2, true, false);
    else if (ownPage) {
      word.InsertModelPicture(true, false, 100);
      word.WritePageBreak();
    } else {
      word.AppendModelPicture();
    }
    // Also true when only the "no picture" text was written; false means an exception was caught.
    return true;
  } catch (...) {
    return false;
  }
}

bool TrevanWriteActivityTexts(kProcessSpecWriter &writer, const kTrevanActivityTexts &texts)
{
  const kProcessSpecLayout &layout = writer.Layout();
  // Texts not found and a found but empty list are different results: the first returns false, the
  // second true.
  if (!texts.found) {
    writer.WriteBodyText(layout.EmptyText, 2, false, false);
    return false;
  }
  const QString font = layout.Style(3).font;
  const auto write = [&](const QString &text, bool bold) {
    return writer.WriteFormattedText(text, font, 10, 0, bold, false, 0.5f, 3, 3, 0);
  };
  bool first = true;
  for (const kTrevanActivityText &item : texts.items) {
    // The separator comes before an item, so no empty paragraph trails the last one.
    if (!first)
      write(QString(), false);
    first = false;
    write(item.title, true);
    write(item.description, false);
  }
  if (texts.items.empty())
    writer.WriteBodyText(QStringLiteral("Não há atividades no processo"), 2, true, false);
  return true;
}

bool TrevanWriteImpactLegend(kProcessSpecWriter &writer)
{
  static const char *const kinds[][2] = {
      {"Impacto Organizacional", "Impacto na estrutura de pessoas, organograma, aumento ou redução de quadro."},
      {"Impacto Procedimento", "Impacto nos procedimentos internos da empresa."},
      {"Impacto Externo",
       "Impacto no relacionamento com fornecedores, clientes, sindicatos, acionistas, clientes ou governo."},
      {"Impacto Infraestrutura",
       "Impacto na infraestrutura da empresa (necessidade de equipamentos, alteração de layout, rede, etc.)."},
      {"Impacto Treinamento",
       "Impacto no treinamento de colaboradores (conhecimento técnico, conhecimentos complementares)."},
  };
  const QString font = writer.Layout().Style(3).font;
  // The first paragraph that fails ends the legend; those already written stay in the document.
  if (!writer.WriteFormattedText(QStringLiteral("Tipos de Impacto:"), font, 10, 0, true, false, 0.5f, 0, 6, 0))
    return false;
  for (const auto &kind : kinds) {
    if (!writer.WriteFormattedText(QString::fromUtf8(kind[0]), font, 8, 0, true, false, 0.5f, 0, 0, 0) ||
        !writer.WriteFormattedText(QString::fromUtf8(kind[1]), font, 8, 0, false, false, 0.5f, 0, 6, 0))
      return false;
  }
  return true;
}
