// The Word process document of one run: the fixed template in Portuguese,
// and per model its picture, its header table and its object descriptions.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QProgressBar>
#include <QTemporaryDir>

#include "formexportword.h"
#include "kclassmethodology.h"
#include "kclassmsword.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "messageseam.h"
#include "modelpicturehost.h"
#include "ownedtemporaries.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"
#include "zodov_constants.h"

namespace {

// Parts the cells of a table row. Row joins with it and OneCell takes it out of the values, so the
// two must agree on the same character.
const QChar kTab = QLatin1Char('\t');

// A text inside one paragraph: its line breaks become Word's own breaks
// (a vertical tab in the document) instead of new paragraphs; tabs stay.
QString OneParagraph(QString text)
{
  // The pair goes first. Were the single characters replaced before it, "a\r\nb" would turn into
  // two vertical tabs and show an empty line between a and b.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\v"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\v'));
  text.replace(QLatin1Char('\n'), QLatin1Char('\v'));
  return text;
}

// A text inside a table cell: the table's text parts its cells with tabs,
// so a tab there can only be a blank; line breaks are Word's breaks.
QString OneCell(const QString &text)
{
  QString cell = OneParagraph(text);
  // One tab left in a value would push the cells after it one column to the right, so text from
  // the repository passes through here before Row joins it.
  cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return cell;
}

QString Row(const QStringList &cells)
{
  // Four cells give three tabs and one closing LineBreak. The break at the end lets callers build
  // a table by plain concatenation of rows.
  return cells.join(kTab) + LineBreak;
}

}  // namespace

// Reads the objects through qryAux1, because the caller's qryExclusive still stands on the model
// row. A model without objects writes nothing and still returns true; false means that the query
// did not open, with the box text in why and nothing written for this model.
bool TfrmExportWord::WriteObjectDescription(kClassMSWord &word, const QString &modelId, const QString &modelName,
                                            QString &why)
{
  qryAux1.SetSql(ObjectQuerySql());
  qryAux1.SetBindValues({modelId});
  if (!qryAux1.Open()) {
    why = DatabaseError(qryAux1);
    return false;
  }
  QString lastKey;
  bool any = false;
  for (; !qryAux1.Eof(); qryAux1.Next()) {
    // Only the row just before is compared, so repeats drop out when they stand next to each
    // other: object ids 7, 7, 9, 7 write 7, 9 and 7 again. The order of ObjectQuerySql therefore
    // decides what counts as a repeat.
    const QString key = modelId + qryAux1.Field(0).toString();
    if (key == lastKey)
      continue;  // the same object placed again
    lastKey = key;
    const QString name = StrNormalizeBlanks(qryAux1.Field(1).toString());
    const QString identifier = StrNormalizeBlanks(qryAux1.Field(2).toString());
    // The type travels in a member and not as an argument, so it is set for this row before the
    // properties are formatted. The cast keeps one byte of the field.
    objectType_ = std::uint8_t(qryAux1.Field(4).toInt());
    const QString properties = FormatObjectProperties(qryAux1);
    // Identifier "A12" and name "Receber" give "A12 - Receber"; without an identifier the name
    // stands alone, with no dash before it.
    const QString title = identifier.isEmpty() ? name : identifier + QStringLiteral(" - ") + name;
    // The heading waits for the first object, and the page break below depends on the same flag,
    // so a model without objects leaves neither an empty heading nor an empty page.
    if (!any)
      word.WriteVerdanaSubheading(QStringLiteral("DESCRIÇÃO DOS OBJETOS: ") + OneParagraph(modelName));
    any = true;
    word.WriteUnderlinedLine(title);
    word.WriteVerdanaBodyText(properties);
  }
  qryAux1.Close();
  if (any)
    word.WritePageBreak();
  return true;
}

// Saves under the target; after a failure the user may pick another file
// for a second try. False when the document was not saved (both warnings
// shown, the document closed unsaved).
bool TfrmExportWord::SaveDocument(kClassMSWord &word)
{
  const QString warning = Kind().boxTitle + QStringLiteral("\r\n \r\n Word não pôde \r\n \r\n salvar o documento \r\n \r\n ");
  // The box says why: the system's reason travels in the writer's text.
  const auto why = [&word]() {
    const QString reason = word.LastSaveError();
    return reason.isEmpty() ? QString() : QStringLiteral("\r\n \r\n ") + reason;
  };
  if (word.SaveDocumentAs(TargetFilePath()))
    return true;
  MsgShowWarning(warning + TargetFilePath() + why());
  dlgSave->selectFile(TargetFilePath());
  // Cancelling the dialog does not end the matter: the second save runs in either case, with
  // whatever TargetFilePath() gives by then.
  if (ExecModal(*dlgSave) == QDialog::Accepted)
    TakeSaveDialogFile();
  UpdateTargetFile(false);
  if (word.SaveDocumentAs(TargetFilePath()))
    return true;
  MsgShowWarning(warning + TargetFilePath() + why());
  // Only the document is closed here. Quitting Word stays with CreateDocument, which does it after
  // success and failure alike.
  word.CloseDocument();
  return false;
}

// Writes the ticked sections in one fixed order, from cover to appendix, and saves at the end.
// Once Word has started, each return goes through QuitApplication, directly or by way of fail, and
// a new early return has to do the same.
bool TfrmExportWord::CreateDocument()
{
  const QString title = Kind().boxTitle;
  // Pictures go through a private folder of the run, removed on every way out.
  QTemporaryDir pictureFolder(OwnedTemporaryTemplate(QDir::tempPath(), QLatin1String(kWordTemporaryPrefix)));
  if (!pictureFolder.isValid()) {
    MsgShowError(title + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n criar a pasta temporária das imagens "
                                        "\r\n \r\n ") +
                 pictureFolder.errorString());
    return false;
  }
  // Keeps the path as text only; the folder itself goes when this method returns.
  lastPictureFolder_ = pictureFolder.path();
  // One file name serves all models in turn. Each picture is saved, placed and removed before the
  // next model uses the name again.
  const QString pictureFile = pictureFolder.path() + QLatin1Char('/') + GuidCreateText() + QStringLiteral(".EMF");

  kClassMSWord word;
  ShowSectionProgress(true);
  ShowProgress(QStringLiteral(" Iniciando aplicativo Word "), 0);
  if (!word.StartApplication(false)) {
    MsgShowError(title + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n abrir aplicativo Word \r\n \r\n Favor "
                                        "verificar se Word está instalado "));
    return false;
  }
  // Word is closed and quit before the box appears, so it does not wait behind an unanswered
  // message. The queries are not touched here: a caller that holds qryExclusive open closes it
  // first.
  const auto fail = [&word](const QString &box) {
    word.CloseDocument();
    word.QuitApplication();
    MsgShowError(box);
    return false;
  };
  try {
    ShowProgress(QStringLiteral(" Criando novo documento "), 5);
    if (!word.NewDocument()) {
      word.QuitApplication();
      return false;
    }
    // Written front to back: what is done goes to disk, not memory.
    word.StreamDocumentBody();
    ShowProgress(QStringLiteral(" Preparando configurações do documento "), 10);
    // The first entry gives 0; each other index gives 1, and so does -1 when nothing is selected.
    word.SetPageA4Orientation(cboOrientation->currentIndex() == 0 ? 0 : 1);

    if (ckbFrontpage->isChecked()) {
      ShowProgress(QStringLiteral(" Preparando capa do documento "), 12);
      SetSectionProgress(barFrontpage, 10, 100);
      // Borrowing qryExclusive for the name works here because the model list does not occupy it
      // until later.
      word.WriteTitlePage(OneParagraph(SqlGetDatabaseName(qryExclusive, ProjectId())), QStringLiteral("ZORV BPMN++ Rararad"));
      word.WritePageBreak();
      SetSectionProgress(barFrontpage, 100, -1);
    }
    if (ckbIndex->isChecked()) {
      ShowProgress(QStringLiteral(" Preparando índice do documento "), 15);
      SetSectionProgress(barIndex, 10, 100);
      word.WriteVerdanaHeading(QStringLiteral("ÍNDICE DO DOCUMENTO"));
      word.WriteVerdanaBodyText(QStringLiteral("<<Favor inserir índice do documento aqui>>"));
      word.WritePageBreak();
      SetSectionProgress(barIndex, 100, -1);
    }
    if (ckbIntroduction->isChecked()) {
      ShowProgress(QStringLiteral(" Escrevendo introdução "), 20);
      SetSectionProgress(barIntroduction, 10, 100);
      word.WriteVerdanaHeading(QStringLiteral("INTRODUÇÃO"));
      // The headings are plain char literals with accents, so they have to be read as UTF-8;
      // QStringLiteral cannot take a variable.
      for (const char *sub : {"Objetivos desta análise", "Definição do escopo", "Áreas de negócios", "Metodologia"}) {
        word.WriteVerdanaSubheading(QString::fromUtf8(sub));
        word.WriteVerdanaBodyText(QStringLiteral("<<dados específicos do projeto>>") + LineBreak);
      }
      word.WritePageBreak();
      SetSectionProgress(barIntroduction, 100, -1);
    }

    if (ckbModels->isChecked() || ckbDescription->isChecked()) {
      ShowProgress(QStringLiteral(" Escrevendo Modelos de processo "), 25);
      // InsertModelPicture gets no path, so the writer must know the file before the loop starts.
      // It is the same file that SaveRunModelImage fills below.
      word.PictureFileName = pictureFile;
      QString sql;
      QVariantList binds;
      if (!BuildModelQuery(sql, binds))
        return fail(DatabaseError(qryAux2));
      qryExclusive.SetSql(sql);
      qryExclusive.SetBindValues(binds);
      if (!qryExclusive.Open())
        return fail(DatabaseError(qryExclusive));
      const int total = qryExclusive.RecordCount();
      // An empty list gives a maximum of 0, which hides both bars. The loop body is then not
      // entered, so its division by total is not reached.
      SetSectionProgress(barDiagrams, 0, total);
      SetSectionProgress(barActivities, 0, total);
      int n = 0;
      for (; !qryExclusive.Eof(); qryExclusive.Next()) {
        ++n;
        // Asked once per model, before anything of it is written, so a stopped run ends after a
        // whole model. The conclusions and the appendix are then left out, and no second file is
        // offered for the save.
        if (AbortRequested()) {
          // What was written so far is kept; a save that fails makes the
          // run a failure, after its warning.
          const bool saved = word.SaveDocumentAs(TargetFilePath());
          if (!saved) {
            MsgShowWarning(title + QStringLiteral("\r\n \r\n Word não pôde \r\n \r\n salvar o documento \r\n \r\n ") +
                           TargetFilePath() + QStringLiteral("\r\n \r\n ") + word.LastSaveError());
            word.CloseDocument();
          }
          word.QuitApplication();
          qryExclusive.Close();
          return saved;
        }
        SetSectionProgress(barDiagrams, n, -1);
        SetSectionProgress(barActivities, n, -1);
        // The models share the range from 30 up to below 80. With four of them the integer
        // division gives 30, 42, 55 and 67, and the conclusions go on at 85.
        ShowProgress(QStringLiteral(" Escrevendo Modelo # %1 / %2").arg(n).arg(total), 30 + (n - 1) * 50 / total);
        const QString groupName = qryExclusive.Field(0).toString();
        const QString modelName = qryExclusive.Field(1).toString();
        const QVariant parentId = qryExclusive.FieldByName(QStringLiteral("ModelIDParent"));
        const QString modelId = qryExclusive.FieldByName(QStringLiteral("ModelID")).toString();
        const int level = qryExclusive.FieldByName(QStringLiteral("ModelLevel")).toInt();
        const int type = qryExclusive.FieldByName(QStringLiteral("ModelType")).toInt();
        // "0" is how the repository marks a model at the top of its group.
        const QString parent = parentId.isNull() || parentId.toString().isEmpty() || parentId.toString() == QLatin1String("0")
                                   ? QStringLiteral(" ")
                                   : SqlGetModelName(qryAux1, parentId.toString());
        // Without a methodology the type cell stays empty and the model is written all the same.
        const QString typeName = methodology_ ? methodology_->GetModelTypeName(std::uint8_t(type)) : QString();
        // The tick is tested first, so a run with descriptions only draws no pictures. When no
        // image could be saved, the model goes without heading, header table and page break, but
        // its description still follows.
        if (ckbModels->isChecked() && pictures_.SaveRunModelImage(modelId, pictureFile, 100)) {
          word.WriteVerdanaSubheading(QStringLiteral("MODELO: ") + OneParagraph(modelName));
          if (ckbModelHeader->isChecked())
            word.WriteTextAsTable(Row({QStringLiteral("NÍVEL DO MODELO"), QStringLiteral("TIPO DE MODELO"),
                                       QStringLiteral("GRUPO PAI"), QStringLiteral("MODELO PAI")}) +
                                      Row({QString::number(level), OneCell(typeName), OneCell(groupName),
                                           OneCell(parent)}),
                                  37);
          word.InsertModelPicture(ckbModelHeader->isChecked(), ckbModelRotate->isChecked(), 0);
          QFile::remove(pictureFile);  // when it could not be placed
          word.WritePageBreak();
        }
        if (ckbDescription->isChecked()) {
          QString why;
          if (!WriteObjectDescription(word, modelId, modelName, why)) {
            // The model list is closed by hand because fail looks after Word only.
            qryExclusive.Close();
            return fail(why);
          }
        }
      }
      qryExclusive.Close();
    }

    if (ckbConclusions->isChecked()) {
      ShowProgress(QStringLiteral(" Escrevendo conclusões do time "), 85);
      SetSectionProgress(barConclusions, 10, 100);
      word.WriteVerdanaHeading(QStringLiteral("CONCLUSÕES DO TIME"));
      word.WriteVerdanaSubheading(QStringLiteral("Conclusões Gerais"));
      // A heading row and ten placeholder rows for the team to fill in; both tables are built this
      // way.
      QString table = Row({QStringLiteral("ASSUNTO"), QStringLiteral("ANÁLISE"), QStringLiteral("CONCLUSÃO")});
      for (int i = 0; i < 10; ++i)
        table += Row({QStringLiteral("<<Assunto>>"), QStringLiteral("<<Análise>>"), QStringLiteral("<<Conclusão>>")});
      word.WriteTextAsTable(table, 35);
      SetSectionProgress(barConclusions, 50, -1);
      word.WriteVerdanaSubheading(QStringLiteral("Conclusões por processo"));
      table = Row({QStringLiteral("PROCESSO"), QStringLiteral("ANÁLISE"), QStringLiteral("CONCLUSÃO")});
      for (int i = 0; i < 10; ++i)
        table +=
            Row({QStringLiteral("<<Processo>>"), QStringLiteral("<<Análise>>"), QStringLiteral("<<Conclusão>>")});
      word.WriteTextAsTable(table, 35);
      SetSectionProgress(barConclusions, 100, -1);
    }
    if (ckbAppendix->isChecked()) {
      SetSectionProgress(barAppendix, 10, 100);
      ShowProgress(QStringLiteral(" Escrevendo apêndice "), 90);
      // The conclusions end with a table and no page break of their own, so the appendix brings
      // the break that parts them.
      word.WritePageBreak();
      word.WriteVerdanaHeading(QStringLiteral("APÊNDICE 1 - LISTA DE COLABORADORES"));
      const struct {
        const char *heading;
        const char *tag;
      } groups[] = {{"Colaboradores da empresa", "1"},
                    {"Colaboradores da consultoria", "2"},
                    {"Colaboradores especiais", "3"}};
      for (int g = 0; g < 3; ++g) {
        word.WriteVerdanaSubheading(QString::fromUtf8(groups[g].heading));
        // The tag fills both places of each line: "2" gives "Pessoa A2: (Departamento X2)". The
        // last line of a group adds a LineBreak as a gap, except in the last group, which nothing
        // follows.
        const QString t = QString::fromLatin1(groups[g].tag);
        word.WriteVerdanaBodyText(QStringLiteral("Pessoa A%1: (Departamento X%1)").arg(t));
        word.WriteVerdanaBodyText(QStringLiteral("Pessoa B%1: (Departamento Y%1)").arg(t));
        word.WriteVerdanaBodyText(QStringLiteral("Pessoa C%1: (Departamento Z%1)").arg(t) + (g < 2 ? LineBreak : QString()));
      }
      SetSectionProgress(barAppendix, 100, -1);
    }

    repaint();
    ShowProgress(QStringLiteral(" Salvando o documento "), 95);
    // The result is held back until Word has quit. After a failure both warnings were already
    // shown, so no further box follows.
    const bool saved = SaveDocument(word);
    ShowProgress(QStringLiteral(" Encerrando aplicativo Word "), 97);
    word.QuitApplication();
    return saved;
  } catch (const std::exception &e) {
    // The exception may come out of the middle of the model loop with the list still open. Only
    // types derived from std::exception end here.
    qryExclusive.Close();
    return fail(title + QStringLiteral("\r\n \r\n ") + QString::fromLocal8Bit(e.what()));
  }
}
