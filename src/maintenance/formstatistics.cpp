/*
 * Builds a read-only panel of figures about one project and fills it by SQL. The constructor
 * creates three sections of labels, then sets their texts and colours. SetSource stores the query
 * and the two ids and at once runs FillCounts, which writes the name and the counts and hands over
 * to FillLastChange for the newest model. All these statements share the one query object, so they
 * run strictly one after another. Showing the form merely centres it, so SetSource has to come
 * first for the panels to hold data.
 */
#include "formstatistics.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"

namespace {

// The date-time of a row: a date-time on MariaDB, its SQL text on SQLite.
QDateTime RowDateTime(const QVariant &value)
{
  // The cut to 19 characters drops any fraction of a second, which the pattern would not match:
  // "2024-03-05 14:07:09.123" is read as "2024-03-05 14:07:09". Text in another layout, or a null,
  // gives an invalid date-time.
  if (value.metaType().id() == QMetaType::QDateTime)
    return value.toDateTime();
  return QDateTime::fromString(value.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

TfrmStatistics::TfrmStatistics(kProjectToolsHost *host, QWidget *parent)
    : kProjectToolForm(host, QStringLiteral(" D A T A B A S E   S T A T I S T I C S"), parent)
{
  setObjectName(QStringLiteral("frmStatistics"));
  Section project = AddSection("pnlProject");
  pnlProject = project.panel;
  pnlProjectCaption = project.caption;
  pnlName = CounterPanel(pnlProject, "pnlName", Qt::AlignLeft);
  project.rows->addWidget(pnlName);

  Section contents = AddSection("pnlContents");
  pnlContents = contents.panel;
  pnlContentsCaption = contents.caption;
  auto *grid = new QGridLayout;
  grid->setSpacing(3);
  // Same order as the Row enum: the index picks the object names here, the captions in SetTexts
  // and the slot in values_. A new count needs an entry in each of these places.
  static const char *const names[RowCount] = {"Groups", "Models", "Objects", "Occurrences", "Relationships"};
  for (int r = 0; r < RowCount; ++r) {
    const QString n = QLatin1String(names[r]);
    // References into the arrays, so the assignments below fill the members themselves and not
    // local copies.
    QLabel *&text = texts_[size_t(r)];
    text = new QLabel(pnlContents);
    text->setObjectName(QStringLiteral("pnl") + n + QStringLiteral("_Text"));
    text->setMinimumSize(260, 24);
    text->setAutoFillBackground(true);
    QWidget *&panel = valuePanels_[size_t(r)];
    panel = new QWidget(pnlContents);
    panel->setObjectName(QStringLiteral("pnl") + n + QStringLiteral("_Value"));
    panel->setMinimumSize(110, 24);
    auto *vl = new QHBoxLayout(panel);
    vl->setContentsMargins(4, 0, 8, 0);
    values_[size_t(r)] = new QLabel(panel);
    values_[size_t(r)]->setObjectName(QStringLiteral("val") + n);
    values_[size_t(r)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vl->addWidget(values_[size_t(r)]);
    grid->addWidget(text, r, 0);
    grid->addWidget(panel, r, 1);
  }
  contents.rows->addLayout(grid);

  Section last = AddSection("pnlLastChange");
  pnlLastChange = last.panel;
  pnlLastChangeCaption = last.caption;
  pnlLastChangeModel = CounterPanel(pnlLastChange, "pnlLastChangeModel", Qt::AlignLeft);
  pnlLastChangeType = CounterPanel(pnlLastChange, "pnlLastChangeType", Qt::AlignLeft);
  pnlLastChangeDate = CounterPanel(pnlLastChange, "pnlLastChangeDate", Qt::AlignLeft);
  last.rows->addWidget(pnlLastChangeModel);
  last.rows->addWidget(pnlLastChangeType);
  last.rows->addWidget(pnlLastChangeDate);

  // Both calls write to the widgets built above, so they have to stay at the end.
  SetTexts();
  ApplySkinColors(CurrentSkinDialogColors());
  setMinimumWidth(420);
}

void TfrmStatistics::SetTexts()
{
  actOK->setText(QStringLiteral("OK"));
  actOK->setShortcut(QKeySequence());  // any key closes the form
  SetTitleFromCommand(QStringLiteral("actProjectStatistics"), QString::fromUtf8("Consultar estatísticas do projeto"));
  pnlProjectCaption->setText(StrUpperIndented(QStringLiteral("Nome")));
  pnlContentsCaption->setText(StrUpperIndented(QString::fromUtf8("Conteúdo")));
  pnlLastChangeCaption->setText(StrUpperIndented(QString::fromUtf8("Última alteração")));
  static const char *const rows[RowCount] = {"   Quantidade de grupos", "   Quantidade de modelos",
                                             "   Quantidade de objetos", "   Quantidade de ocorrências",
                                             "   Quantidade de relacionamentos"};
  for (int r = 0; r < RowCount; ++r)
    texts_[size_t(r)]->setText(QString::fromUtf8(rows[r]));
  pnlLastChangeModel->setToolTip(QStringLiteral("Nome do modelo"));
  pnlLastChangeType->setToolTip(QStringLiteral("Tipo de modelo"));
  pnlLastChangeDate->setToolTip(QString::fromUtf8("Data da última alteração"));
  // This pattern is for FormatDateTime, where nn stands for the minutes; QDateTime::toString would
  // read mm as minutes instead of the month. As it is set during construction, a caller wanting
  // another format must assign it before SetSource, which formats the date at once.
  DateFormat = QStringLiteral("dd/mm/yyyy hh:nn");
}

void TfrmStatistics::ApplySkinColors(const SkinDialogColors &c)
{
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[1]);
  // The casts give the braced list a single element type, QWidget pointer; without them its type
  // cannot be deduced from a mix of QLabel and QWidget pointers.
  for (QWidget *w : {pnlBottom, static_cast<QWidget *>(pnlName), static_cast<QWidget *>(pnlLastChangeModel),
                     static_cast<QWidget *>(pnlLastChangeType), static_cast<QWidget *>(pnlLastChangeDate)})
    ControlSetBackground(w, c[2]);
  for (int r = 0; r < RowCount; ++r) {
    ControlSetBackground(texts_[size_t(r)], c[2]);
    ControlSetBackground(valuePanels_[size_t(r)], c[3]);
  }
  ControlSetBackground(pnlTop, c[5]);
  for (QWidget *w : {pnlProject, pnlContents, pnlLastChange})
    ControlSetBackground(w, c[7]);
}

void TfrmStatistics::SetSource(kAdoQuery *query, const QString &databaseId, const QString &repositoryGroupId)
{
  query_ = query;
  databaseId_ = databaseId;
  repositoryGroupId_ = repositoryGroupId;
  FillCounts();
}

void TfrmStatistics::FillCounts()
{
  // Leaving before the wait cursor is set keeps setOverrideCursor and restoreOverrideCursor
  // paired, since Qt stacks override cursors. Without a query the panels stay as they were.
  if (!query_)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QVariant project = kdbrows::BoundText(databaseId_), repository = kdbrows::BoundText(repositoryGroupId_);
  const QString groups = QStringLiteral("GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  const SqlCondition projectCondition{QStringLiteral("DatabaseID = ?"), {project}};
  const SqlCondition repositoryCondition{QStringLiteral("GroupID = ?"), {repository}};
  const SqlCondition groupCondition{groups, {project}};
  // Wraps the group condition once more, from project to groups to models. The nested text still
  // has a single placeholder, hence the single value.
  const SqlCondition modelCondition{QStringLiteral("ModelID IN (SELECT ModelID FROM dbModel WHERE ") + groups +
                                        QStringLiteral(")"),
                                    {project}};
  const QString name = SqlGetDatabaseName(*query_, databaseId_);
  // The row member decides where a count is shown, so the entries need not follow the display
  // order. The conditions are held by reference and must outlive the table. The shift is added to
  // the result: 6 rows in dbGroup are shown as 5 groups.
  const struct {
    Row row;
    const char *table;
    const SqlCondition &where;
    int shift;
  } counts[] = {{RowGroups, "dbGroup", projectCondition, -1},
                {RowModels, "dbModel", groupCondition, 0},
                {RowObjects, "dbObject", repositoryCondition, 0},
                {RowRelationships, "dbConnector", repositoryCondition, 0},
                {RowOccurrences, "dbObjectOcc", modelCondition, 0}};
  pnlName->setText(QStringLiteral("   ") + name);
  for (const auto &c : counts) {
    // A failed count shows -1 (the groups line -2).
    const int n = SqlCountRows(*query_, QLatin1String(c.table), c.where);
    // Widened to 64 bits before the shift is added, so the sum cannot overflow an int.
    values_[size_t(c.row)]->setText(StrFormatThousands(qint64(n) + c.shift));
  }
  FillLastChange();
  QApplication::restoreOverrideCursor();
}

bool TfrmStatistics::FillLastChange()
{
  // Cleared first, so a project without a matching model, or a failed select, leaves blanks
  // instead of the values of an earlier SetSource.
  pnlLastChangeModel->clear();
  pnlLastChangeType->clear();
  pnlLastChangeDate->clear();
  // A model whose type has no row is left out.
  if (!SqlOpenQuery(*query_,
                    QStringLiteral("SELECT dbModel.Name, dbModelType.Description, dbModel.LastChangeDate"
                                   " FROM dbModel, dbModelType"
                                   " WHERE dbModel.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"
                                   " AND dbModel.ModelType = dbModelType.ModelType"
                                   " ORDER BY dbModel.LastChangeDate DESC"),
                    {kdbrows::BoundText(databaseId_)}) ||
      query_->Eof())
    return false;
  // The descending order puts the newest change in the first row, and no further row is read.
  // Models sharing the same latest date have no defined order among them.
  pnlLastChangeModel->setText(QStringLiteral("   ") + query_->Field(0).toString());
  pnlLastChangeType->setText(QStringLiteral("   ") + query_->Field(1).toString());
  pnlLastChangeDate->setText(FormatDateTime(DateFormat, RowDateTime(query_->Field(2))));
  query_->Close();
  return true;
}

void TfrmStatistics::showEvent(QShowEvent *event)
{
  kProjectToolForm::showEvent(event);
  CenterOverParent();
}

void TfrmStatistics::keyPressEvent(QKeyEvent *event)
{
  // The base class is not called, so Escape too ends in actOKExecute instead of the dialog's own
  // reject.
  event->accept();
  actOKExecute();
}

QString TfrmStatistics::NameText() const { return pnlName->text(); }
// The row must be one of the five counts; RowCount itself lies past the end of the array.
QString TfrmStatistics::ValueText(Row row) const { return values_[size_t(row)]->text(); }
QString TfrmStatistics::LastChangeModelText() const { return pnlLastChangeModel->text(); }
QString TfrmStatistics::LastChangeTypeText() const { return pnlLastChangeType->text(); }
QString TfrmStatistics::LastChangeDateText() const { return pnlLastChangeDate->text(); }
