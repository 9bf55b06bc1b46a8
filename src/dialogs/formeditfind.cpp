/*
 * Lets the user search a project for objects and jump to one of the hits. The scope goes from
 * SetScope through SelectScope into engine_, which also supplies the SQL; actFindExecute runs that
 * SQL on query_, filters the rows in memory, sorts them and writes them to results_, the model
 * behind the grid. The scan runs on the user interface thread and pumps events, so searching_
 * guards the methods that could be re-entered meanwhile. resultCount_ separates real hits from
 * blank filler rows and decides whether sorting and navigation are possible. SetScope must succeed
 * before a first search, because it provides the ids.
 */
#include "formeditfind.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

#include "adoquery.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "kfindresultmodel.h"
#include "programlocale.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"
#include "dialogparts_p.h"

namespace {

// The widths add up to 898 pixels inside a grid 954 wide. The horizontal scroll bar is switched
// off, so a wider set of columns would be cut off with no way to reach the rest.
constexpr int kColumnWidths[kFindResultModel::kColumns] = {50, 339, 170, 339};
// The sort marks are 17 pixels high and sit 4 below the grid's top, which centres them in this
// height: (25 - 17) / 2 = 4. Change the three numbers together.
constexpr int kHeaderHeight = 25;
// Scans longer than this offer Abort.
constexpr int kAbortableRows = 1000;

// Sets both Window and Base because frames and labels paint with the first and edit fields and
// lists with the second. It starts from the widget's own palette, so other roles survive, such as
// the white text of the block numbers when a skin is applied later.
void SetBackground(QWidget *w, const QColor &color)
{
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, color);
  pal.setColor(QPalette::Base, color);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QFrame *MakeFindFrame(QWidget *parent, const QString &name, const QRect &geometry, const QColor &color)
{
  auto *f = new QFrame(parent);
  f->setObjectName(name);
  f->setGeometry(geometry);
  SetBackground(f, color);
  return f;
}

// Plain text format keeps Qt from reading a caption that contains tags as rich text.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
  auto *l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(geometry);
  l->setFont(font);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(alignment);
  return l;
}

// The button takes icon, text, tooltip and enabled state from the action, so code enables or
// disables the action and never the button. Without focus policy a click leaves the keyboard focus
// where it was, normally in the text field.
QToolButton *MakeButton(QWidget *parent, const QString &name, const QRect &geometry, QAction *action)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setGeometry(geometry);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setDefaultAction(action);
  return b;
}

// Up to 22 entries open without scrolling, which covers the 19 entries of the status list.
QComboBox *MakeList(QWidget *parent, const QString &name, const QRect &geometry)
{
  auto *c = new QComboBox(parent);
  c->setObjectName(name);
  c->setGeometry(geometry);
  c->setEditable(false);
  c->setMaxVisibleItems(22);
  return c;
}

}  // namespace

// Builds the widgets by hand with fixed geometry; Qt's parent links own them. The query,
// methodology and host may each be null: their uses test for it, and the destructor does not
// delete them. FormCreate has to come last, since it touches widgets from every block.
TfrmEditFind::TfrmEditFind(kAdoQuery *query, const kClassMethodology *methodology, kFindHost *host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      query_(query),
      methodology_(methodology),
      host_(host),
      sortLocale_(ProgramLocale())
{
  setObjectName(QStringLiteral("frmEditFind"));
  // The inner panel is 995 by 630 at offset 6, so a border of 6 pixels stays visible on each side:
  // 995 + 12 = 1007 and 630 + 12 = 642.
  setFixedSize(1007, 642);
  SetBackground(this, QColor(117, 130, 142));
  const QFont title = dlgparts::SegoeUi(13, true);
  const QFont bold = dlgparts::SegoeUi(12, true);
  const QFont plain = dlgparts::SegoeUi(12, false);

  pnlForm = MakeFindFrame(this, QStringLiteral("pnlForm"), QRect(6, 6, 995, 630), QColor(202, 215, 227));
  pnlMenu = MakeFindFrame(pnlForm, QStringLiteral("pnlMenu"), QRect(0, 0, 995, 45), QColor(147, 160, 172));
  lblFormTitle = MakeLabel(pnlMenu, QStringLiteral("lblFormTitle"), QRect(7, 13, 700, 17), title);

  actFind = new QAction(this);
  actFind->setObjectName(QStringLiteral("actFind"));
  actFind->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actFind->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  actAbort = new QAction(this);
  actAbort->setObjectName(QStringLiteral("actAbort"));
  actAbort->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  actNavigate = new QAction(this);
  actNavigate->setObjectName(QStringLiteral("actNavigate"));
  actNavigate->setShortcut(QKeySequence(Qt::Key_F3));
  actNavigate->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  // Navigation stays off until EndSearch finds at least one hit.
  actNavigate->setEnabled(false);
  actClose = new QAction(this);
  actClose->setObjectName(QStringLiteral("actClose"));
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  // A shortcut works only while its action belongs to a widget in the active window, so the
  // actions are added to the dialog itself as well as to buttons.
  for (QAction *a : {actFind, actAbort, actNavigate, actClose})
    addAction(a);
  connect(actFind, &QAction::triggered, this, &TfrmEditFind::actFindExecute);
  connect(actAbort, &QAction::triggered, this, &TfrmEditFind::actAbortExecute);
  connect(actNavigate, &QAction::triggered, this, &TfrmEditFind::actNavigateExecute);
  connect(actClose, &QAction::triggered, this, &TfrmEditFind::actCloseExecute);

  btnAbort = MakeButton(pnlMenu, QStringLiteral("btnAbort"), QRect(775, 2, 50, 40), actAbort);
  btnNavigate = MakeButton(pnlMenu, QStringLiteral("btnNavigate"), QRect(830, 2, 50, 40), actNavigate);
  btnFind = MakeButton(pnlMenu, QStringLiteral("btnFind"), QRect(885, 2, 50, 40), actFind);
  btnClose = MakeButton(pnlMenu, QStringLiteral("btnClose"), QRect(940, 2, 50, 40), actClose);
  for (QToolButton *b : {btnAbort, btnNavigate, btnFind, btnClose})
    b->setIconSize(QSize(24, 24));

  const QRect blockRects[4] = {QRect(10, 55, 250, 207), QRect(271, 55, 452, 207), QRect(734, 55, 250, 207),
                               QRect(10, 272, 974, 343)};
  // Addresses of the member pointers, so that the loop can fill the four named title members along
  // with the arrays.
  QLabel **titles[4] = {&pnlTitle_1, &pnlTitle_2, &pnlTitle_3, &pnlTitle_4};
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    const QRect r = blockRects[i];
    blocks_[size_t(i)] = MakeFindFrame(pnlForm, QStringLiteral("pnlBlock_") + n, r, QColor(182, 195, 207));
    numbers_[size_t(i)] = MakeLabel(blocks_[size_t(i)], QStringLiteral("pnlNumber_") + n, QRect(5, 5, 36, 36),
                                    dlgparts::SegoeUi(21, true), Qt::AlignCenter);
    numbers_[size_t(i)]->setText(n);
    numbers_[size_t(i)]->setAutoFillBackground(true);
    SetBackground(numbers_[size_t(i)], QColor(87, 100, 112));
    QPalette white = numbers_[size_t(i)]->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    numbers_[size_t(i)]->setPalette(white);
    *titles[i] = MakeLabel(blocks_[size_t(i)], QStringLiteral("pnlTitle_") + n, QRect(45, 5, r.width() - 50, 36), bold);
    SetBackground(*titles[i], QColor(222, 228, 235));
    contents_[size_t(i)] = MakeFindFrame(blocks_[size_t(i)], QStringLiteral("pnlContents_") + n,
                                     QRect(5, 45, r.width() - 10, r.height() - 50), QColor(232, 236, 240));
  }

  // Block 1: the scope.
  edtScope = new QPlainTextEdit(contents_[0]);
  // Display only: SelectScope writes the name of the chosen project, group or model here.
  edtScope->setObjectName(QStringLiteral("edtScope"));
  edtScope->setGeometry(8, 6, 224, 42);
  edtScope->setReadOnly(true);
  edtScope->setEnabled(false);
  edtScope->setFont(plain);
  edtScope->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The four radio buttons share one parent, which makes them mutually exclusive without a button
  // group. Moving one to another parent would break that.
  rdbDatabase = new QRadioButton(contents_[0]);
  rdbGroup = new QRadioButton(contents_[0]);
  rdbModelList = new QRadioButton(contents_[0]);
  rdbModelSingle = new QRadioButton(contents_[0]);
  int y = 56;
  for (QRadioButton *rb : {rdbDatabase, rdbGroup, rdbModelList, rdbModelSingle}) {
    rb->setGeometry(10, y, 222, 22);
    rb->setFont(plain);
    y += 24;
  }
  rdbDatabase->setObjectName(QStringLiteral("rdbDatabase"));
  rdbGroup->setObjectName(QStringLiteral("rdbGroup"));
  rdbModelList->setObjectName(QStringLiteral("rdbModelList"));
  rdbModelSingle->setObjectName(QStringLiteral("rdbModelSingle"));
  // The clicked signal follows a user's click, not setChecked. Code that checks a button itself
  // must therefore call SelectScope too, as SetScope and FormActivate do.
  connect(rdbDatabase, &QRadioButton::clicked, this, &TfrmEditFind::rdbDatabaseClick);
  connect(rdbGroup, &QRadioButton::clicked, this, &TfrmEditFind::rdbGroupClick);
  connect(rdbModelList, &QRadioButton::clicked, this, &TfrmEditFind::rdbModelListClick);
  connect(rdbModelSingle, &QRadioButton::clicked, this, &TfrmEditFind::rdbModelSingleClick);

  // Block 2: the filters.
  lblFilterText = MakeLabel(contents_[1], QStringLiteral("lblFilterText"), QRect(10, 10, 140, 24), plain);
  lblTextPosition = MakeLabel(contents_[1], QStringLiteral("lblTextPosition"), QRect(10, 46, 140, 24), plain);
  lblObjType = MakeLabel(contents_[1], QStringLiteral("lblObjType"), QRect(10, 82, 140, 24), plain);
  lblObjStatus = MakeLabel(contents_[1], QStringLiteral("lblObjStatus"), QRect(10, 118, 140, 24), plain);
  edtFilterText = new QLineEdit(contents_[1]);
  edtFilterText->setObjectName(QStringLiteral("edtFilterText"));
  edtFilterText->setGeometry(150, 10, 280, 24);
  edtFilterText->setMaxLength(250);
  edtFilterText->setFont(plain);
  edtFilterText->installEventFilter(this);
  cboTextPosition = MakeList(contents_[1], QStringLiteral("cboTextPosition"), QRect(150, 46, 280, 24));
  cboObjType = MakeList(contents_[1], QStringLiteral("cboObjType"), QRect(150, 82, 280, 24));
  cboObjStatus = MakeList(contents_[1], QStringLiteral("cboObjStatus"), QRect(150, 118, 280, 24));
  for (QComboBox *c : {cboTextPosition, cboObjType, cboObjStatus}) {
    c->setFont(plain);
    // The activated signal is sent for a user's choice only, so filling a list or setting its
    // index in code does not overwrite the remembered type. All three lists share the slot, which
    // looks at the type list alone.
    connect(c, &QComboBox::activated, this, &TfrmEditFind::cboObjTypeChange);
  }

  // Block 3: find.
  btnFind2 = new QToolButton(contents_[2]);
  btnFind2->setObjectName(QStringLiteral("btnFind2"));
  btnFind2->setGeometry(8, 8, 224, 50);
  btnNavigate2 = new QToolButton(contents_[2]);
  btnNavigate2->setObjectName(QStringLiteral("btnNavigate2"));
  btnNavigate2->setGeometry(8, 96, 224, 50);
  for (QToolButton *b : {btnFind2, btnNavigate2}) {
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setFont(bold);
    b->setFocusPolicy(Qt::NoFocus);
  }
  btnFind2->setDefaultAction(actFind);
  btnNavigate2->setDefaultAction(actNavigate);
  barExecution = new QProgressBar(contents_[2]);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->setGeometry(8, 66, 224, 22);
  barExecution->setTextVisible(false);
  barExecution->hide();

  // Block 4: results.
  pnlQuantResults = MakeLabel(pnlTitle_4, QStringLiteral("pnlQuantResults"),
                              QRect(pnlTitle_4->width() - 126, 4, 120, 28), bold, Qt::AlignCenter);
  pnlQuantResults->setAutoFillBackground(true);
  pnlQuantResults->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  results_ = new kFindResultModel(this);
  grdResults = new QTableView(contents_[3]);
  grdResults->setObjectName(QStringLiteral("grdResults"));
  grdResults->setGeometry(5, 5, contents_[3]->width() - 10, contents_[3]->height() - 10);
  grdResults->setModel(results_);
  grdResults->verticalHeader()->hide();
  grdResults->verticalHeader()->setDefaultSectionSize(21);
  grdResults->horizontalHeader()->setFixedHeight(kHeaderHeight);
  grdResults->horizontalHeader()->setSectionsClickable(true);
  grdResults->horizontalHeader()->setHighlightSections(false);
  grdResults->horizontalHeader()->setStretchLastSection(false);
  grdResults->horizontalHeader()->setFont(bold);
  for (int c = 0; c < kFindResultModel::kColumns; ++c)
    grdResults->setColumnWidth(c, kColumnWidths[c]);
  grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdResults->setSelectionMode(QAbstractItemView::SingleSelection);
  grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grdResults->setFocusPolicy(Qt::ClickFocus);
  grdResults->setWordWrap(false);
  grdResults->setFont(plain);
  connect(grdResults->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmEditFind::ClickHeader);
  connect(grdResults, &QTableView::doubleClicked, this, &TfrmEditFind::grdResultsDblClick);
  // The marks are siblings of the grid laid over its header, not part of it. They would swallow
  // clicks meant for the header below, hence the event filter that passes such clicks on to
  // ChangeSort.
  pnlSorterAsc = MakeLabel(contents_[3], QStringLiteral("pnlSorterAsc"), QRect(0, 0, 30, 17), dlgparts::SegoeUi(10, true),
                           Qt::AlignCenter);
  pnlSorterDesc = MakeLabel(contents_[3], QStringLiteral("pnlSorterDesc"), QRect(0, 0, 30, 17), dlgparts::SegoeUi(10, true),
                            Qt::AlignCenter);
  for (QLabel *mark : {pnlSorterAsc, pnlSorterDesc}) {
    SetBackground(mark, QColor(222, 228, 235));
    mark->installEventFilter(this);
    mark->hide();
  }

  // The window is frameless, so the menu bar and the title label act as the handle for dragging
  // it.
  pnlMenu->installEventFilter(this);
  lblFormTitle->installEventFilter(this);
  FormCreate();
}

TfrmEditFind::~TfrmEditFind()
{
  // The override cursor belongs to the whole application. If the dialog is destroyed during a
  // scan, the wait cursor would otherwise stay on the remaining windows.
  if (waitCursor_)
    QApplication::restoreOverrideCursor();
}

// Puts the dialog in its starting state once the widgets exist. SetCaptions must run before
// UpdateHints, which uses the hint texts set there, and the count panel must be hidden first
// because UpdateHints reads its state.
void TfrmEditFind::FormCreate()
{
  sortColumn_ = 1;
  ascending_ = true;
  resultCount_ = 0;
  // A placeholder that differs from the project id handed to the first SetScope, so that call
  // counts as a project change, resets the filters and selects the project scope.
  projectId_ = QStringLiteral("Invalid_Value_XYZ");
  rememberedTypeText_.clear();
  // The engine receives the text field itself, which is why the later SetFilters call passes
  // position, type and status but no text.
  engine_.Attach(query_, edtFilterText, results_);
  engine_.InitResultGrid();
  pnlSorterAsc->move(pnlSorterAsc->x(), grdResults->y() + 4);
  pnlSorterDesc->move(pnlSorterDesc->x(), grdResults->y() + 4);
  // Abort takes the exact place of Find; a long scan hides one and shows the other, so they never
  // appear together.
  btnAbort->setGeometry(btnFind->geometry());
  btnAbort->hide();
  edtFilterText->clear();
  SetCaptions();
  pnlQuantResults->hide();
  UpdateHints();
}

// Besides the captions this fills the members used later as messages and hints, and the two fixed
// lists. TextAllTypes must be set before FillTypeList runs, as it becomes the first entry of the
// type list.
void TfrmEditFind::SetCaptions()
{
  lblFormTitle->setText(StrLetterSpaceTitle(QStringLiteral("Localizar objetos no projeto"), true));
  pnlTitle_1->setText(QStringLiteral("DEFINIR ESCOPO"));
  rdbDatabase->setText(QStringLiteral("Projeto completo"));
  rdbDatabase->setToolTip(QStringLiteral("Procurar em todo o projeto"));
  rdbGroup->setText(QStringLiteral("Grupo e todo seu conteúdo"));
  rdbGroup->setToolTip(QStringLiteral("Procurar em todo o grupo"));
  rdbModelList->setText(QStringLiteral("Modelo e todos seus subníveis"));
  rdbModelList->setToolTip(QStringLiteral("Procurar no modelo e em todos seus subníveis"));
  rdbModelSingle->setText(QStringLiteral("Somente modelo selecionado"));
  rdbModelSingle->setToolTip(QStringLiteral("Procurar somente no modelo selecionado"));
  pnlTitle_2->setText(QStringLiteral("DEFINIR FILTROS"));
  lblFilterText->setText(QStringLiteral("Procurar por texto"));
  lblTextPosition->setText(QStringLiteral("Posição do texto"));
  lblObjType->setText(QStringLiteral("Tipo de objeto"));
  lblObjStatus->setText(QStringLiteral("Status do objeto"));
  edtFilterText->setToolTip(QStringLiteral("Digitar texto a ser procurado"));
  cboTextPosition->setToolTip(QStringLiteral("Definir onde procurar o texto"));
  cboObjType->setToolTip(QStringLiteral("Selecionar tipo do objeto"));
  cboObjStatus->setToolTip(QStringLiteral("Selecionar status do objeto"));
  pnlTitle_3->setText(QStringLiteral("LOCALIZAR OBJETOS"));
  actFind->setText(QStringLiteral("Localizar objetos"));
  actFind->setToolTip(QStringLiteral("Iniciar localização"));
  actAbort->setToolTip(QStringLiteral("Abortar localização"));
  actNavigate->setText(QStringLiteral("Navegar para ocorrência"));
  actNavigate->setToolTip(QStringLiteral("Navegar para ocorrência do objeto"));
  actClose->setText(QStringLiteral("Close"));
  actClose->setToolTip(QStringLiteral("Fechar"));
  pnlTitle_4->setText(QStringLiteral("   VISUALIZAR RESULTADOS E NAVEGAR"));
  pnlQuantResults->setToolTip(QStringLiteral("Quantidade de resultados"));
  pnlSorterAsc->setText(QStringLiteral("a-z"));
  pnlSorterAsc->setToolTip(QStringLiteral("Clique para alterar ordenação para decrescente"));
  pnlSorterDesc->setText(QStringLiteral("z-a"));
  pnlSorterDesc->setToolTip(QStringLiteral("Clique para alterar ordenação para crescente"));

  TextAllTypes = QStringLiteral("Todos os tipos de objetos");
  TextHeaderHint = QStringLiteral("Clique na coluna para alterar ordenação");
  TextRowHint = QStringLiteral("Duplo clique para navegar para ocorrência do objeto");
  TextTooMany = QStringLiteral("LIMITAÇÃO DO SISTEMA\r\n \r\n") +
                QStringLiteral("Quantidade de resultados muito grande\r\n \r\n") +
                QStringLiteral("Favor refinar os critérios de busca\r\n \r\n") +
                QStringLiteral("Quantidade de resultados apresentados");
  TextSearchFailed = QStringLiteral("FALHA NA LOCALIZAÇÃO\r\n \r\n") +
                     QStringLiteral("Não foi possível ler os objetos do banco de dados\r\n \r\n") +
                     QStringLiteral("Verifique a conexão e tente novamente");

  cboTextPosition->clear();
  // The index, not the text, goes to the engine as the text position. Captions may be reworded,
  // but their order must stay: 0 starts with, 1 contains, 2 ends with, 3 description contains.
  cboTextPosition->addItems({QStringLiteral("Nome do objeto inicia com texto"),
                             QStringLiteral("Nome do objeto contém texto"),
                             QStringLiteral("Nome do objeto termina com texto"),
                             QStringLiteral("Descrição do objeto contém texto")});
  cboTextPosition->setCurrentIndex(1);
  cboObjStatus->clear();
  // The index is the status passed to the engine, with 0 for every status. The letters continue
  // the count after 9, so "A" is index 10 and "I" is index 18; inserting an entry would shift the
  // ones after it.
  cboObjStatus->addItems({QStringLiteral("Todos os status"),          QStringLiteral("1. Círculo azul"),
                          QStringLiteral("2. Círculo verde"),         QStringLiteral("3. Círculo amarelo"),
                          QStringLiteral("4. Círculo vermelho"),      QStringLiteral("5. Círculo roxo"),
                          QStringLiteral("6. Círculo cinza"),         QStringLiteral("7. Bandeira azul"),
                          QStringLiteral("8. Bandeira verde"),        QStringLiteral("9. Bandeira amarela"),
                          QStringLiteral("A. Bandeira vermelha"),     QStringLiteral("B. Bandeira roxa"),
                          QStringLiteral("C. Bandeira cinza"),        QStringLiteral("D. Triângulo azul"),
                          QStringLiteral("E. Triângulo verde"),       QStringLiteral("F. Triângulo amarelo"),
                          QStringLiteral("G. Triângulo vermelho"),    QStringLiteral("H. Triângulo roxo"),
                          QStringLiteral("I. Triângulo cinza")});
  cboObjStatus->setCurrentIndex(0);
  results_->SetHeader({QString(), QStringLiteral("Nome do objeto"), QStringLiteral("Tipo de objeto"),
                       QStringLiteral("Modelo com ocorrência")});
}

// Spreads the skin's colours by position; index 3 is not used here. The grid also needs two
// colours set in results_, because the cells take theirs from the model and not from the widget's
// palette.
void TfrmEditFind::ApplySkinColors(const SkinDialogColors &c)
{
  SetBackground(this, c[0]);
  SetBackground(pnlForm, c[1]);
  SetBackground(pnlMenu, c[2]);
  for (QFrame *b : blocks_)
    SetBackground(b, c[4]);
  results_->SetFixedColor(c[4]);
  for (QLabel *n : numbers_)
    SetBackground(n, c[5]);
  for (QLabel *t : {pnlTitle_1, pnlTitle_2, pnlTitle_3, pnlTitle_4, pnlSorterAsc, pnlSorterDesc})
    SetBackground(t, c[6]);
  for (QFrame *f : contents_)
    SetBackground(f, c[7]);
  SetBackground(pnlQuantResults, c[7]);
  for (QWidget *w : {static_cast<QWidget *>(edtScope), static_cast<QWidget *>(edtFilterText),
                     static_cast<QWidget *>(cboTextPosition), static_cast<QWidget *>(cboObjType),
                     static_cast<QWidget *>(cboObjStatus)})
    SetBackground(w, c[8]);
  results_->SetCellColor(c[9]);
  SetBackground(grdResults, c[9]);
}

// Takes over what is selected in the main window and enables the matching scopes. A level of -1
// allows the group but not the model, 0 or higher allows both, and below -1 only the project
// remains. For example, with all three ids given and level -1, the two model buttons are disabled.
// Returns false, with nothing changed, if the connection check fails.
bool TfrmEditFind::SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level)
{
  if (host_ && !host_->CheckConnection(true))
    return false;
  // The comparisons have to be made before the members are overwritten below.
  const bool projectChanged = projectId != projectId_;
  const bool groupChanged = groupId != groupId_;
  const bool modelChanged = modelId != modelId_;
  if (projectId.isEmpty()) {
    projectId_.clear();
    projectName_.clear();
    rdbDatabase->setEnabled(false);
  } else {
    projectId_ = projectId;
    projectName_ = query_ ? SqlGetDatabaseName(*query_, projectId) : QString();
    rdbDatabase->setEnabled(true);
  }
  if (groupId.isEmpty() || level < -1) {
    groupId_.clear();
    groupName_.clear();
    rdbGroup->setEnabled(false);
  } else {
    groupId_ = groupId;
    groupName_ = query_ ? SqlGetGroupName(*query_, groupId) : QString();
    rdbGroup->setEnabled(true);
  }
  if (modelId.isEmpty() || level < 0) {
    modelId_.clear();
    modelName_.clear();
    rdbModelList->setEnabled(false);
    rdbModelSingle->setEnabled(false);
  } else {
    modelId_ = modelId;
    modelName_ = query_ ? SqlGetModelName(*query_, modelId) : QString();
    rdbModelList->setEnabled(true);
    rdbModelSingle->setEnabled(true);
  }
  // A new project discards the filters and hits, so the block below then always selects the
  // project scope. A new group or model does that only when no hits are listed; otherwise the
  // results and the chosen scope stay as they are.
  if (projectChanged || groupChanged || modelChanged) {
    if (projectChanged) {
      ResetFilters();
      actNavigate->setEnabled(false);
    }
    if (resultCount_ == 0) {
      rdbDatabase->setChecked(true);
      SelectScope(1);
    }
  }
  return true;
}

void TfrmEditFind::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormActivate();
}

// Runs at each showing. SetScope may have disabled the scope that is still checked, for instance a
// model scope when no model is selected any more; the search then falls back to the whole project.
void TfrmEditFind::FormActivate()
{
  FormCenterOver(this, parentWidget());
  edtFilterText->selectAll();
  edtFilterText->setFocus();
  if ((rdbModelSingle->isChecked() && !rdbModelSingle->isEnabled()) ||
      (rdbModelList->isChecked() && !rdbModelList->isEnabled()) || (rdbGroup->isChecked() && !rdbGroup->isEnabled())) {
    rdbDatabase->setChecked(true);
    SelectScope(1);
  }
}

// Maps the buttons to the scope numbers of SelectScope. The numbers do not follow the screen
// order: the single model is 3 and the model with its sublevels is 4, though the latter stands
// above it. With nothing else checked the answer is 1.
int TfrmEditFind::SelectedScope() const
{
  if (rdbGroup->isChecked())
    return 2;
  if (rdbModelSingle->isChecked())
    return 3;
  if (rdbModelList->isChecked())
    return 4;
  return 1;
}

void TfrmEditFind::rdbDatabaseClick() { SelectScope(1); }
void TfrmEditFind::rdbGroupClick() { SelectScope(2); }
void TfrmEditFind::rdbModelSingleClick() { SelectScope(3); }
void TfrmEditFind::rdbModelListClick() { SelectScope(4); }

// Makes a scope current: drops the old hits, gives the engine the id or id list, then reloads the
// type list, whose content depends on the scope. Refused during a scan, because it would reuse
// query_ and clear rows the scan is working on. An unknown number returns false, but only after
// the results were cleared.
bool TfrmEditFind::SelectScope(int scope)
{
  if (searching_)
    return false;
  ClearResults();
  switch (scope) {
    case 1:
      edtScope->setPlainText(projectName_);
      engine_.SetScope(1, projectId_);
      break;
    case 2:
      edtScope->setPlainText(groupName_);
      engine_.SetScope(2, groupId_);
      break;
    case 3:
      edtScope->setPlainText(modelName_);
      engine_.SetScope(3, modelId_);
      break;
    case 4:
      edtScope->setPlainText(modelName_);
      // The host supplies the ids of the model's subtree. Without a host the scope shrinks to the
      // model itself, and without a model the list stays empty.
      modelIdList_.clear();
      if (!modelId_.isEmpty())
        modelIdList_ = host_ ? host_->GetModelSubtreeIdList(modelId_) : QStringList{modelId_};
      engine_.SetScope(4, modelIdList_);
      break;
    default: return false;
  }
  kFindStatement statement;
  const bool withModelIds = FilterActive();
  if (engine_.BuildTypeListSql(statement, withModelIds))
    FillTypeList(statement, withModelIds);
  // SetScope also gets here before the dialog is on screen; FormActivate sets the focus in that
  // case.
  if (isVisible() && edtFilterText->isVisible() && edtFilterText->isEnabled()) {
    edtFilterText->selectAll();
    edtFilterText->setFocus();
  }
  return true;
}

// Fills the type list with the types that occur in the current scope. Entry 0 means all types and
// entry i + 1 belongs to typeCodes_[i], so the two must be rebuilt together. When reading fails
// both are left empty, which GetSelectedType reports as 0.
bool TfrmEditFind::FillTypeList(const kFindStatement &statement, bool withModelIds)
{
  // Must be read before the list is cleared. The remembered choice wins over the text on show, so
  // a type missing from one scope is selected again once a later scope contains it.
  const QString reselect = rememberedTypeText_.isEmpty() ? cboObjType->currentText() : rememberedTypeText_;
  typeCodes_.clear();
  QSet<QString> listed;
  // Both reads go through the same query_, so the model ids are collected in full before the type
  // statement is opened. The reverse order would lose the type rows.
  bool ok = query_ && (!withModelIds || ReadListedModelIds(*query_, *filter_, listed)) &&
            SqlOpenQuery(*query_, statement.Sql, statement.Values);
  if (!ok) {
    cboObjType->clear();
    return false;
  }
  QList<QPair<int, QString>> types;
  QSet<int> seen;
  for (; !query_->Eof(); query_->Next()) {
    const int code = query_->Field(0).toInt();
    // A type counts only if it occurs in a listed model. The test stands before the insertion into
    // seen: if code 7 comes first from an unlisted model and then from a listed one, the first row
    // leaves no trace and the second still adds the type.
    if (withModelIds && !listed.contains(query_->Field(2).toString()))
      continue;
    if (seen.contains(code))
      continue;
    seen.insert(code);
    types.append({code, query_->Field(1).toString()});
  }
  typeCodes_ = SortObjectTypeList(types, sortLocale_);
  // A default methodology provides the type names when the dialog was given none.
  const kClassMethodology fallback;
  const kClassMethodology &names = methodology_ ? *methodology_ : fallback;
  cboObjType->clear();
  cboObjType->addItem(TextAllTypes);
  for (std::uint8_t code : typeCodes_)
    cboObjType->addItem(names.GetObjectTypeName(code, true));
  if (!SelectListText(cboObjType, reselect))
    cboObjType->setCurrentIndex(cboObjType->count() > 0 ? 0 : -1);
  return true;
}

bool TfrmEditFind::SelectListText(QComboBox *combo, const QString &text)
{
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == text) {
      combo->setCurrentIndex(i);
      return true;
    }
  return false;
}

// Turns the list position into a type code: index 3 gives typeCodes_[2]. The entry for all types,
// an empty list and an index beyond the codes give 0.
int TfrmEditFind::GetSelectedType() const
{
  const int i = cboObjType->currentIndex();
  if (i <= 0 || size_t(i - 1) >= typeCodes_.size())
    return 0;
  return typeCodes_[size_t(i - 1)];
}

// Keeps the user's choice as text, since the index of a type changes whenever the list is refilled
// for another scope.
void TfrmEditFind::cboObjTypeChange()
{
  if (!cboObjType->currentText().isEmpty())
    rememberedTypeText_ = cboObjType->currentText();
}

// Locks the dialog for a scan. From here on every way out of actFindExecute must pass through
// EndSearch, or the actions stay disabled and the wait cursor stays on. The abort flag is reset so
// that an earlier click cannot stop this scan.
void TfrmEditFind::BeginSearch()
{
  searching_ = true;
  actFind->setEnabled(false);
  actNavigate->setEnabled(false);
  actClose->setEnabled(false);
  if (!waitCursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
  }
  pumpCounter_ = 0;
  abortRequested_ = false;
}

// Handles waiting events on every 52nd call: 51 calls raise the counter from 0 to 51, the next one
// finds it above 50, processes events and starts again. Clicks on Abort arrive only in that
// moment, so true can be returned only then. Other slots can run there too, which is why they test
// searching_.
bool TfrmEditFind::PumpMessages()
{
  if (pumpCounter_ > 50) {
    pumpCounter_ = 0;
    QCoreApplication::processEvents();
    return abortRequested_;
  }
  ++pumpCounter_;
  return false;
}

// Runs one complete search with the current filters, scope and sort order. The type, status and
// scope go into the statement, while text and listed models are checked row by row. An abort ends
// the reading but not the method: the hits found so far are still sorted and shown.
void TfrmEditFind::actFindExecute()
{
  if (searching_ || !actFind->isEnabled())
    return;
  BeginSearch();
  // A list without a selection has index -1; max turns that into 0, the first entry.
  engine_.SetFilters(std::max(cboTextPosition->currentIndex(), 0), GetSelectedType(),
                     std::max(cboObjStatus->currentIndex(), 0));
  kFindStatement statement;
  if (!engine_.BuildSearchSql(sortColumn_, ascending_, statement)) {
    MsgShowWarning(QStringLiteral("Error on build SQL statement"));
    EndSearch();
    return;
  }
  lastStatement_ = statement;
  const bool filtering = FilterActive();
  QSet<QString> listed;
  // The listed ids are read first because opening the search statement needs the same query_ for
  // itself. The wait state ends before the message appears, so the user sees it with a normal
  // cursor.
  if (!query_ || (filtering && !ReadListedModelIds(*query_, *filter_, listed)) ||
      !SqlOpenQuery(*query_, statement.Sql, statement.Values)) {
    // A lost connection is not "nothing found".
    ClearResults();
    EndSearch();
    MsgShowWarning(TextSearchFailed);
    return;
  }
  const int rows = query_->RecordCount();
  // Shorter scans keep the Find button, now disabled; a result of exactly 1000 rows still counts
  // as short.
  if (rows > kAbortableRows) {
    btnFind->hide();
    btnAbort->show();
  }
  std::vector<kFindRow> hits;
  if (rows > 0) {
    barExecution->setRange(0, rows);
    barExecution->setValue(0);
    barExecution->show();
    for (int i = 1; i <= rows && !query_->Eof(); ++i) {
      // Copies the record into the engine's current row, which MatchesText and the model check
      // then use. It has to precede both.
      engine_.ReadCurrentRow();
      if (engine_.MatchesText() && (!filtering || listed.contains(engine_.CurrentRow().ModelId)))
        hits.push_back(engine_.CurrentRow());
      // Moves the bar only on the rows where PumpMessages is about to process events, since a
      // change in between would not be worth a repaint.
      if (pumpCounter_ > 50)
        barExecution->setValue(i);
      if (PumpMessages())
        break;
      query_->Next();
    }
  }
  // The user's order, the same on every database: the hits are sorted with
  // the locale's collator before the limit is applied.
  SortFindRows(hits, sortColumn_, ascending_, sortLocale_);
  // A list that reaches the limit is cut to it and announced as too long. As the sorting is done
  // by now, the rows kept are the first ones in the user's order.
  const bool tooMany = int(hits.size()) >= kClassEditFind::kResultLimit;
  if (tooMany)
    hits.resize(size_t(kClassEditFind::kResultLimit));
  const int hitCount = int(hits.size());
  // The grid keeps a minimum number of rows so that it looks filled. With 3 hits, rows 1 to 3 are
  // written and everything from row 4 on is blanked, which also removes leftovers of the previous
  // search. The engine counts rows from 1.
  results_->SetRowCount(std::max(hitCount, kFindResultModel::kMinimumRows));
  for (int r = 1; r <= hitCount; ++r) {
    engine_.SetCurrentRow(hits[size_t(r - 1)]);
    engine_.WriteResultRow(r);
  }
  if (hitCount < kFindResultModel::kMinimumRows)
    engine_.ClearResultRows(hitCount + 1);
  resultCount_ = hitCount;
  SelectResultRow(1);
  if (tooMany)
    MsgShowWarning(TextTooMany + QStringLiteral(": ") + StrFormatThousands(kClassEditFind::kResultLimit));
  // Must come before EndSearch: with no hits, ShowResultCount hides the mark again.
  PlaceSorterMark(sortColumn_, ascending_);
  EndSearch();
}

// Counterpart of BeginSearch, used after success and failure alike. The count panel is shown
// before UpdateHints runs, because the hints depend on it. Navigation is enabled only if there are
// hits.
void TfrmEditFind::EndSearch()
{
  searching_ = false;
  ShowResultCount(resultCount_);
  btnFind->show();
  btnAbort->hide();
  barExecution->hide();
  pnlQuantResults->show();
  actFind->setEnabled(true);
  actClose->setEnabled(true);
  actNavigate->setEnabled(resultCount_ > 0);
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  UpdateHints();
}

// After a search without hits the panel stays visible with a dash, whereas ClearResults hides it
// to show that no search was made.
void TfrmEditFind::ShowResultCount(int n)
{
  if (n > 0) {
    pnlQuantResults->setText(StrFormatGroupedFloat(n, 7, 0));
  } else {
    pnlQuantResults->setText(QStringLiteral("-"));
    HideSorterMarks();
  }
}

// Returns to the state before a search. The panel has to be hidden before UpdateHints, which then
// removes the grid's hints.
void TfrmEditFind::ClearResults()
{
  resultCount_ = 0;
  pnlQuantResults->setText(QStringLiteral("-"));
  HideSorterMarks();
  pnlQuantResults->hide();
  actNavigate->setEnabled(false);
  engine_.ClearResultRows(1);
  UpdateHints();
}

// Empties the text and goes back to all types; text position and status keep their setting.
void TfrmEditFind::ResetFilters()
{
  edtFilterText->clear();
  if (cboObjType->count() > 0)
    cboObjType->setCurrentIndex(0);
  ClearResults();
}

void TfrmEditFind::UpdateHints()
{
  // Tests isHidden rather than isVisible, because a child is never visible while the dialog itself
  // is not shown, and this also runs from the constructor.
  const bool shown = !pnlQuantResults->isHidden();
  grdResults->horizontalHeader()->setToolTip(shown ? TextHeaderHint : QString());
  grdResults->viewport()->setToolTip(shown ? TextRowHint : QString());
}

// Puts the mark at the right end of the sorted column's header. With the starting widths, a grid
// at x 5 and a mark 30 wide, column 1 gives 5 + 50 + 339 + 1 + 1 - 30 = 366, and column 2 gives
// 367 + 170 = 537. Raising it keeps it above the grid.
void TfrmEditFind::PlaceSorterMark(int column, bool ascending)
{
  QLabel *mark = ascending ? pnlSorterAsc : pnlSorterDesc;
  QLabel *other = ascending ? pnlSorterDesc : pnlSorterAsc;
  const int w0 = grdResults->columnWidth(0), w1 = grdResults->columnWidth(1), w2 = grdResults->columnWidth(2),
            w3 = grdResults->columnWidth(3);
  int x = grdResults->x() + w0 + w1 + column + 1 - mark->width();
  if (column == 2)
    x += w2;
  else if (column == 3)
    x += w2 + w3;
  mark->move(x, grdResults->y() + 4);
  other->hide();
  mark->show();
  mark->raise();
}

void TfrmEditFind::HideSorterMarks()
{
  pnlSorterAsc->hide();
  pnlSorterDesc->hide();
}

// Sorting runs the search again instead of reordering the rows on show, so filters changed since
// then take effect too. The same column flips the direction and another starts ascending: from
// column 1 ascending, a click on 1 gives descending, then a click on 3 gives 3 ascending. Column 0
// cannot be sorted.
void TfrmEditFind::ChangeSort(int column)
{
  if (searching_ || resultCount_ <= 0 || column < 1 || column > 3)
    return;
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  actFindExecute();
}

void TfrmEditFind::ClickHeader(int column) { ChangeSort(column); }

// Converts the row number counted from 1 into the model's index counted from 0. Without hits this
// selects a blank row, which actNavigateExecute refuses.
void TfrmEditFind::SelectResultRow(int row)
{
  if (row >= 1 && row <= results_->rowCount())
    grdResults->setCurrentIndex(results_->index(row - 1, 1));
}

// Only raises the flag; PumpMessages reports it to the scan loop once the click has been
// processed.
void TfrmEditFind::actAbortExecute() { abortRequested_ = true; }

void TfrmEditFind::actNavigateExecute()
{
  if (searching_ || !actNavigate->isEnabled())
    return;
  // A row counted from 1, or 0 without a selection. The check against resultCount_ keeps blank
  // filler rows from being opened.
  const int r = grdResults->currentIndex().isValid() ? grdResults->currentIndex().row() + 1 : 0;
  if (r < 1 || r > resultCount_)
    return;
  // The dialog closes only if the host opened the model; otherwise it stays, so the user can pick
  // another hit.
  if (host_ && host_->OpenModelAtOccurrence(engine_.ModelIdAt(r), engine_.OccurrenceIdAt(r)))
    accept();
}

void TfrmEditFind::grdResultsDblClick()
{
  if (actNavigate->isEnabled())
    actNavigateExecute();
}

void TfrmEditFind::actCloseExecute()
{
  if (!searching_)
    QDialog::reject();
}

void TfrmEditFind::reject()
{
  // Esc and the window system's close wait for a running scan to end.
  if (!searching_)
    QDialog::reject();
}

// While a scan has actClose disabled, its Esc shortcut does not fire and the key can arrive here;
// reject then ignores it.
void TfrmEditFind::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Handles three things for the child widgets: dragging the window, clicks on the sort marks, and
// Enter in the text field. Returning true stops the event there.
bool TfrmEditFind::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress && (watched == pnlMenu || watched == lblFormTitle)) {
    FormStartDrag(this, static_cast<QMouseEvent *>(event)->button());
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && (watched == pnlSorterAsc || watched == pnlSorterDesc)) {
    if (resultCount_ > 0) {
      auto *mark = static_cast<QLabel *>(watched);
      // The event position is relative to the mark, so the mark's place is added and the grid's
      // subtracted to compare it with the column widths. With the starting widths, a click 10
      // pixels into the mark of column 2 gives 10 + 537 - 5 = 542, which lies between 389 and 559
      // and so means column 2.
      const int x = int(static_cast<QMouseEvent *>(event)->position().x()) + mark->x() - grdResults->x();
      const int w0 = grdResults->columnWidth(0), w1 = grdResults->columnWidth(1), w2 = grdResults->columnWidth(2);
      // Stays 0 for a click exactly on a column border, which ChangeSort ignores.
      int column = 0;
      if (x > w0 && x < w0 + w1)
        column = 1;
      else if (x > w0 + w1 && x < w0 + w1 + w2)
        column = 2;
      else if (x > w0 + w1 + w2)
        column = 3;
      ChangeSort(column);
    }
    return true;
  }
  if (watched == edtFilterText && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Enter is consumed even when Find is disabled, so it never reaches QDialog's own handling of
    // the key.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Not while a scan runs: Find is disabled then.
      if (actFind->isEnabled())
        actFindExecute();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
