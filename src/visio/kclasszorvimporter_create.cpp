// The second phase of the workbook import: the rows of a new project from
// the records of a passed read, all in one transaction.
#include <QHash>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <numeric>

#include "adoquery.h"
#include "adotransaction.h"
#include "formmodel.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kclasssysmessage.h"
#include "kclasszorvimporter.h"
#include "kdbmidas_functions_views.h"
#include "maintenancehost.h"
#include "projectimporthost.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// Layout of the occurrences in a model.
constexpr int kStart = 96;
constexpr int kRightEdge = 1280;
constexpr int kGap = 48;
constexpr int kLaneSize = 112;
constexpr int kWhite = 0xFFFFFF;
// The model window keeps an occurrence where it is stored only inside its
// drawing area; beyond it the window pushes it onto the edge, over others.
constexpr int kLastPosition = TfrmModel::kCanvasMarginHigh;

using zorvtext::U;
QString Excerpt(const QString &text) { return kClassZorvShared::Excerpt(text); }

// "Mais 1 objeto sem repositório." or "Mais 3 objetos sem repositório.".
QString More(int count, const char *one, const char *many)
{
  return count == 1 ? U("Mais 1 ") + U(one) + QLatin1Char('.') : U("Mais %1 ").arg(count) + U(many) + QLatin1Char('.');
}

// The models sheet's blocks on one line, as many by name as the box shows
// below the lines used, the rest counted.
QString BlocksLine(const QStringList &used, const QStringList &blocks)
{
  const qsizetype n = blocks.size();
  const auto line = [&](qsizetype k) -> QString {
    if (k == 0)
      return n == 1 ? U("1 modelo não importado da planilha Modelos.")
                    : U("%1 modelos não importados da planilha Modelos.").arg(n);
    if (n == 1)
      return U("Modelo não importado da planilha Modelos: ") + Excerpt(blocks[0]) + QLatin1Char('.');
    QStringList named;
    for (qsizetype i = 0; i < k; ++i)
      named << Excerpt(blocks[i]);
    return U("Modelos não importados da planilha Modelos: ") + named.join(QStringLiteral(", ")) +
           (k == n ? QStringLiteral(".") : U(" e mais %1.").arg(n - k));
  };
  qsizetype k = 0;
  while (k < n &&
         kClassSysMessage::WrappedLineCount(used + QStringList{line(k + 1)}) <= kClassSysMessage::MaxSourceLines)
    ++k;
  return line(k);
}

// Where the box's counted rest is named.
QString InDetails() { return QStringLiteral(" (em \"Mostrar detalhes\")"); }

// A list of sheet rows as the end names them: runs of three rows or more
// as "27 a 29", the first k runs shown and the rest counted.
QString RowList(const QList<QPair<int, int>> &runs, int rows, qsizetype k)
{
  const auto count = [](int n) { return n == 1 ? U("1 linha") : U("%1 linhas").arg(n); };
  if (k == 0)
    return count(rows);
  QStringList shown;
  int listed = 0;
  for (qsizetype i = 0; i < k; ++i) {
    const auto &[first, last] = runs[i];
    shown << (first == last ? QString::number(first) : U("%1 a %2").arg(first).arg(last));
    listed += last - first + 1;
  }
  const QString head = rows == 1 ? U("linha ") : U("linhas ");
  if (k < runs.size())
    return head + shown.join(QStringLiteral(", ")) + U(" e mais ") + count(rows - listed) + InDetails();
  if (shown.size() == 1)
    return head + shown[0];
  return head + shown.mid(0, shown.size() - 1).join(QStringLiteral(", ")) + U(" e ") + shown.last();
}

// Where the occurrences of one model go: left to right in rows as they
// stand in the sheet, a row wrapping after the right edge and starting
// below the lowest edge of the row above, so that a tall object (a lane, a
// vertical title) keeps the row under it off itself; a row that would pass
// the last position starts a new band of rows at the top, to the right of
// everything placed in the model, so that no two overlap. A later block of
// the model's rows goes on in a row below all it placed.
struct Layout {
  int x = kStart, y = kStart;
  int rowBottom = kStart;  // the lowest edge of the row being filled
  int left = kStart;       // the band's left edge
  int right = 0;           // the right edge of everything placed
  int bottom = 0;          // the lowest edge placed in the band
  int block = -1;          // the sheet block of the rows placed last
  // Where the next object goes: a row of a later block of the sheet starts
  // a row of its own below the band's lowest edge.
  void Next(int rowBlock)
  {
    if (block >= 0 && rowBlock != block) {
      x = left;
      y = rowBottom = std::max(y, bottom + kGap);
    } else if (x > left + (kRightEdge - kStart)) {
      x = left;
      y = rowBottom = rowBottom + kGap;
    }
    block = rowBlock;
  }
  // After the row's own wrap: false, and nothing changed, when the model
  // has no room left for it.
  bool Place(int width, int height, int &px, int &py)
  {
    int nx = x, ny = y, nleft = left, nrowBottom = rowBottom;
    if (nx > nleft && nx + width > kLastPosition) {
      nx = nleft;
      ny = nrowBottom = nrowBottom + kGap;
    }
    if (ny + height > kLastPosition) {
      nleft = right + kGap;
      nx = nleft;
      ny = nrowBottom = kStart;
    }
    if (nx + width > kLastPosition || ny + height > kLastPosition || width < 0 || height < 0)
      return false;
    if (nleft != left)
      bottom = 0;
    px = x = nx;
    py = y = ny;
    left = nleft;
    rowBottom = std::max(nrowBottom, ny + height);
    right = std::max(right, nx + width);
    bottom = std::max(bottom, ny + height);
    return true;
  }
};

}  // namespace

void kClassZorvImporter::ClearImportSummary()
{
  if (summaryControls_[0])
    summaryControls_[0]->setText(QStringLiteral("  Nome:"));
  for (size_t i = 1; i < summaryControls_.size(); ++i)
    if (summaryControls_[i])
      summaryControls_[i]->clear();
}

void kClassZorvImporter::ShowImportSummary()
{
  const int counts[] = {created_.groups, created_.models + created_.detailModels, created_.objects,
                        created_.occurrences, created_.connections};
  if (summaryControls_[0])
    summaryControls_[0]->setText(QStringLiteral("  Nome: ") + zProject_.Name);
  for (size_t i = 1; i < summaryControls_.size(); ++i)
    if (summaryControls_[i])
      summaryControls_[i]->setText(QString::number(counts[i - 1]));
}

std::uint8_t kClassZorvImporter::GetDefaultObjectType(std::uint8_t modelType, std::uint8_t &occurrenceType)
{
  std::uint8_t type = 0;
  switch (modelType) {
    case 10: case 231: case 232: case 238: occurrenceType = 5; return 10;
    case 20: case 30: case 233: case 234: type = 11; break;
    case 21: case 150: case 235: case 236: case 237: type = 190; break;
    case 40: case 239: type = 20; break;
    case 41: case 42: type = 28; break;
    case 50: case 240: type = 30; break;
    case 60: type = 59; break;
    case 70: type = 40; break;
    case 80: case 81: type = 61; break;
    case 90: type = 12; break;
    case 100: type = 111; break;
    case 110: type = 71; break;
    case 111: type = 100; break;
    case 112: type = 121; break;
    case 120: type = 201; break;
    case 160: type = 46; break;
    case 170: type = 47; break;
    default: break;
  }
  occurrenceType = type;
  return type;
}

void kClassZorvImporter::GetObjectTypeStyle(std::uint8_t occurrenceType, int &width, int &height, int &laneSize,
                                            int &color, int &laneHeadColor, int &borderColor) const
{
  const kClassMethodology *m = session_ ? session_->Methodology() : nullptr;
  const QSize size = m ? m->GetObjectTypeSize(occurrenceType) : QSize(160, 96);
  width = size.width();
  height = size.height();
  color = m ? m->GetObjectTypeColor(occurrenceType) : kWhite;
  borderColor = m ? m->GetObjectTypeBorderColor(occurrenceType) : 0;
  if (kClassMethodology::IsSwimlaneType(occurrenceType)) {
    laneSize = kLaneSize;
    laneHeadColor = m ? m->GetObjectTypeColorLaneHead(occurrenceType) : kWhite;
  } else {
    laneSize = 0;
    laneHeadColor = kWhite;
  }
}

void kClassZorvImporter::NormalizeNames()
{
  project_.Name = ToTitleCase(project_.Name);
  for (SGroupData &g : groups_) {
    g.Name = ToTitleCase(g.Name);
    g.ProjectName = ToTitleCase(g.ProjectName);
  }
  for (SModelData &m : models_) {
    m.Name = ToTitleCase(m.Name);
    m.GroupName = ToTitleCase(m.GroupName);
  }
  for (SObjectData &o : objects_) {
    o.ModelName = ToTitleCase(o.ModelName);
    o.Name = ToTitleCase(o.Name);
  }
  for (SBlockData &b : blocks_)
    b.Name = ToTitleCase(b.Name);
}

void kClassZorvImporter::AddIdentifiersToNames()
{
  for (SObjectData &o : objects_)
    if (!o.Identifier.isEmpty())
      o.Name = o.Identifier + QStringLiteral(". ") + o.Name;
}

void kClassZorvImporter::ClearImportOutcome()
{
  created_ = Counters();
  groupless_ = LeftOut();
  unplaced_ = LeftOut();
  unplacedBlocks_.clear();
  // What the read named stays; what an import named goes with it.
  namedRows_.resize(std::min(namedRows_.size(), namedByTheRead_));
  namedWhy_.resize(namedRows_.size());
}

bool kClassZorvImporter::Import(bool normalizeNames, bool addIdentifiers)
{
  identifierPrefix_ = addIdentifiers;
  ClearImportOutcome();
  failure_.clear();
  if (!readPassed_) {
    MsgShowError(U("A importação de projeto não está habilitada."));
    return false;
  }
  // One read, one import: a second needs a new read.
  readPassed_ = false;
  if (!session_ || !query_) {
    failure_ = U("Nenhuma conexão com o repositório.");
    return false;
  }
  names_.Clear();
  QString failure;
  bool granted = false;
  {
    kAdoTransaction tx(query_->Connection()->Database());
    if (!tx.Started()) {
      failure_ = tx.LastError();
      return false;
    }
    // The row helpers' own transactions join this one without savepoints.
    kAdoAllOrNothing allOrNothing(query_->Connection()->Database());
    bool ok = ImportRows(normalizeNames, addIdentifiers, failure);
    if (ok) {
      ShowStatus(U("Atualizando Process Explorer com o projeto importado"));
      ok = GrantView(granted, failure);
    }
    if (ok && !tx.Commit()) {
      failure = U("O repositório recusou gravar o projeto: ") + tx.LastError();
      ok = false;
    }
    if (!ok) {
      tx.Rollback();
      failure_ = failure;
      ClearImportOutcome();
      projectId_ = QStringLiteral("0");
      return false;
    }
  }
  // Only what was committed reaches the explorer.
  if (granted && explorer_)
    explorer_->ReloadRights();
  if (explorer_)
    explorer_->AddProjectNode(zProject_.Name, projectId_);
  if (host_)
    for (const auto &[id, name] : groupNodes_)
      host_->AddGroupNode(projectId_, id, name);
  ShowImportSummary();
  // "Projeto importado parcialmente." and the like.
  ShowStatus(namedRows_.empty() ? QStringLiteral("Projeto importado com sucesso.")
                                : QStringLiteral("Projeto importado ") + EndTitle().section(u' ', 4) +
                                      QLatin1Char('.'));
  // What was left out is told in boxes that stay; the status line does not.
  if (groupless_.count > 0) {
    QString text = U("DADO DE MODELO NÃO IMPORTADO\r\n") + U("Faltando dados do grupo para o modelo") +
                   QLatin1Char(' ') + Excerpt(groupless_.first) + QLatin1Char('.');
    if (groupless_.count > 1)
      text += QStringLiteral("\r\n") + More(groupless_.count - 1, "modelo sem grupo", "modelos sem grupo");
    MsgShowError(text);
  }
  if (unplaced_.count > 0) {
    QStringList lines{U("Sistema não encontrou o repositório para o objeto") + QLatin1Char(' ') +
                      Excerpt(unplaced_.first) + QLatin1Char('.')};
    if (unplaced_.count > 1)
      lines << More(unplaced_.count - 1, "objeto sem repositório", "objetos sem repositório");
    // The blocks of the models sheet whose model was not imported.
    if (!unplacedBlocks_.isEmpty())
      lines << BlocksLine(lines, unplacedBlocks_);
    MsgShowError(U("DADO DE OBJETO NÃO IMPORTADO\r\n") + lines.join(QStringLiteral("\r\n")));
  }
  return true;
}

QString kClassZorvImporter::RowsLine(const QString &lead, QList<int> rows, int lines)
{
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QList<QPair<int, int>> runs;
  for (qsizetype i = 0; i < rows.size();) {
    qsizetype j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
      ++j;
    // Two rows in a row are two numbers.
    if (j == i + 1)
      j = i;
    runs.append({rows[i], rows[j]});
    i = j + 1;
  }
  const auto line = [&](qsizetype k) -> QString {
    return lead + QStringLiteral(": ") + RowList(runs, int(rows.size()), k) + QLatin1Char('.');
  };
  // No bound: every row.
  if (lines <= 0)
    return line(runs.size());
  // The most runs that fit. A line of the box holds at most WrapWidth
  // units of a text with a blank every few characters, so once the runs
  // alone pass what the lines hold no longer list fits: only the first few
  // are tried, each a short text, however many rows there are.
  const qsizetype room = qsizetype(lines) * kClassSysMessage::WrapWidth;
  qsizetype best = 0, length = lead.size();
  for (qsizetype k = 1; k <= runs.size(); ++k) {
    // "27" or "27 a 29", and the ", " after it.
    const auto &[first, last] = runs[k - 1];
    length += QString::number(first).size() + (first == last ? 0 : 3 + QString::number(last).size()) + 2;
    if (length > room)
      break;
    if (kClassSysMessage::WrappedLineCount({line(k)}) <= lines)
      best = k;
  }
  return line(best);
}

QList<QPair<QString, QList<int>>> kClassZorvImporter::RowsOfKind(NamedKind kind) const
{
  // One line for each sheet and reason, in this order.
  static const NamedWhy kOrder[] = {NamedWhy::BelowTheEnd, NamedWhy::PastTheLimit, NamedWhy::NoGroup,
                                    NamedWhy::NoType,      NamedWhy::NoModel,      NamedWhy::NotAllowed,
                                    NamedWhy::NoDetail};
  QList<QPair<QString, QList<int>>> out;
  for (int sheet = 0; sheet <= 1; ++sheet) {
    for (const NamedWhy why : kOrder) {
      QList<int> rows;
      for (size_t i = 0; i < namedRows_.size(); ++i)
        if (namedRows_[i].kind == kind && int(namedRows_[i].sheet) == sheet && namedWhy_[i] == why)
          rows << namedRows_[i].row;
      if (rows.isEmpty())
        continue;
      QString reason;
      switch (why) {
        case NamedWhy::BelowTheEnd: reason = U("não lidas abaixo do fim dos dados"); break;
        case NamedWhy::PastTheLimit:
          reason = U("não lidas além da linha %1").arg(sheet == 0 ? LastProjectRow : LastModelsRow);
          break;
        case NamedWhy::NoGroup: reason = U("modelos sem grupo não importados"); break;
        case NamedWhy::NoType: reason = U("modelos sem tipo válido ignorados"); break;
        case NamedWhy::NotAllowed:
          reason = U("tipos não permitidos no modelo pela metodologia, sem ocorrência");
          break;
        case NamedWhy::NoDetail: reason = U("subníveis não permitidos pela metodologia não criados"); break;
        default: reason = U("não colocadas em nenhum modelo"); break;
      }
      out.append({U("Planilha ") + sheetNames_[sheet] + QStringLiteral(", ") + reason, rows});
    }
  }
  return out;
}

QStringList kClassZorvImporter::ChangedItems() const
{
  // The rows in sheet order, each with the start of its name as read.
  std::vector<const SNamedRow *> changed;
  for (const SNamedRow &r : namedRows_)
    if (r.kind == NamedKind::Changed)
      changed.push_back(&r);
  std::stable_sort(changed.begin(), changed.end(), [](const SNamedRow *a, const SNamedRow *b) {
    return std::make_pair(int(a->sheet), a->row) < std::make_pair(int(b->sheet), b->row);
  });
  QStringList items;
  for (const SNamedRow *r : changed) {
    const QString lead = U("Planilha ") + sheetNames_[int(r->sheet)] + U(", linha %1: ").arg(r->row);
    // One line of the box each, where its characters are one unit wide.
    items << lead + QLatin1Char('"') +
                 Excerpt(r->text, std::max(8, kClassSysMessage::WrapWidth - CharacterCount(lead) - 2)) +
                 QLatin1Char('"');
  }
  return items;
}

QString kClassZorvImporter::ShortenedNamesNote(const QString &above) const
{
  const QStringList items = ChangedItems();
  if (items.isEmpty())
    return QString();
  QStringList lines{U("Nomes ou textos encurtados ou alterados ao gravar:")};
  const auto more = [](qsizetype k) -> QString {
    return (k == 1 ? U("e mais 1 linha") : U("e mais %1 linhas").arg(k)) + InDetails() + QLatin1Char('.');
  };
  // As many as the box shows below the text above, the rest counted.
  lines << kClassSysMessage::ItemsThatFit(above.split(QStringLiteral("\r\n")) + lines, items, more);
  return lines.join(QStringLiteral("\r\n"));
}

kClassZorvImporter::NamedWhy kClassZorvImporter::WhyChanged(const kClassZorvShared &row)
{
  // A text the cleaning changed is altered, not only shortened.
  return row.NameMadeUnique ? NamedWhy::Renamed : row.TextCleaned ? NamedWhy::Cleaned : NamedWhy::Cut;
}

QString kClassZorvImporter::EndTitle() const
{
  if (namedRows_.empty())
    return QString();
  bool renamed = false;
  for (size_t i = 0; i < namedRows_.size(); ++i) {
    if (namedRows_[i].kind != NamedKind::Changed)
      return U("Importação de projeto completada parcialmente");
    renamed = renamed || namedWhy_[i] == NamedWhy::Renamed || namedWhy_[i] == NamedWhy::Cleaned;
  }
  return renamed ? U("Importação de projeto completada com nomes alterados")
                 : U("Importação de projeto completada com nomes encurtados");
}

QString kClassZorvImporter::EndText() const
{
  if (namedRows_.empty())
    return QString();
  // The lines of rows take two lines of the box each, or one where the box
  // needs the room: the title and at most five of them, one line each,
  // leave room for the changed names' heading, one of them and the count
  // of the rest. Each line whole, its rows counted where they do not fit.
  auto groups = RowsOfKind(NamedKind::NotRead);
  groups << RowsOfKind(NamedKind::LeftOut);
  const bool changed = std::any_of(namedRows_.begin(), namedRows_.end(),
                                   [](const SNamedRow &r) { return r.kind == NamedKind::Changed; });
  std::vector<int> room(size_t(groups.size()), 2);
  const auto used = [&] { return 1 + std::accumulate(room.begin(), room.end(), 0) + (changed ? 3 : 0); };
  for (size_t i = room.size(); i-- > 0 && used() > kClassSysMessage::MaxSourceLines;)
    room[i] = 1;
  QStringList lines{EndTitle()};
  for (qsizetype i = 0; i < groups.size(); ++i)
    lines << RowsLine(groups[i].first, groups[i].second, room[size_t(i)]);
  const QString note = ShortenedNamesNote(lines.join(QStringLiteral("\r\n")));
  if (!note.isEmpty())
    lines << QString() << note;
  return lines.join(QStringLiteral("\r\n"));
}

QString kClassZorvImporter::EndDetails() const
{
  if (namedRows_.empty())
    return QString();
  // Every row of each line, and every changed name.
  QList<QPair<QString, QList<int>>> groups = RowsOfKind(NamedKind::NotRead);
  groups << RowsOfKind(NamedKind::LeftOut);
  QStringList blocks;
  for (const auto &[lead, rows] : std::as_const(groups))
    blocks << RowsLine(lead, rows, 0);
  const QStringList items = ChangedItems();
  if (!items.isEmpty())
    blocks << (QStringList{U("Nomes ou textos encurtados ou alterados ao gravar:")} + items).join(u'\n');
  return blocks.join(QStringLiteral("\n\n"));
}

bool kClassZorvImporter::ImportRows(bool normalizeNames, bool addIdentifiers, QString &failure)
{
  namesNormalized_ = normalizeNames;
  if (normalizeNames)
    NormalizeNames();
  if (addIdentifiers)
    AddIdentifiersToNames();
  if (!CreateProjects(failure) || !CreateGroups(failure) || !CreateModels(failure))
    return false;
  AttachObjectsToModels();
  if (!CreateObjectsOfLevel(1, failure))
    return false;
  for (int level = 2; level <= 5; ++level) {
    if (AttachObjectsToParents(level) == 0)
      break;
    if (!CreateObjectsOfLevel(level, failure))
      return false;
  }
  return true;
}

bool kClassZorvImporter::GrantView(bool &granted, QString &failure)
{
  granted = false;
  // The master user sees every project.
  if (!host_ || host_->IsMasterUser())
    return true;
  kAdoQuery &query = session_->MainQuery();
  const kClassCertifyUser &user = session_->User();
  const QString profile = SqlGetUserProfileForProject(query, user.UserID, session_->CurrentProjectId());
  if (profile.isEmpty())
    return true;
  if (!SqlGrantProjectView(query, user.UserID, profile, projectId_)) {
    failure = U("Erro ao tentar gravar a visão do projeto para o usuário ") + user.UserID + QLatin1Char('.');
    return false;
  }
  granted = true;
  return true;
}

bool kClassZorvImporter::CreateProjects(QString &failure)
{
  if (!zProject_.Create(project_.Name, QString())) {
    failure = U("DADO DE PROJETO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar projeto ") +
              Excerpt(project_.Name) + QLatin1Char('.');
    ShowStatus(failure);
    return false;
  }
  if (zProject_.TextChanged)
    NameRow(NamedSheet::Project, 3, NamedKind::Changed, project_.CellName,
            WhyChanged(zProject_));
  projectId_ = zProject_.Id;
  project_.DatabaseID = zProject_.Id;
  project_.RepositoryGroupID = zProject_.RepositoryGroupId;
  return true;
}

bool kClassZorvImporter::CreateGroups(QString &failure)
{
  groupNodes_.clear();
  for (SGroupData &g : groups_) {
    const bool mine = g.ProjectName == project_.Name;
    g.DatabaseID = mine ? project_.DatabaseID : QStringLiteral("0");
    g.RepositoryGroupID = mine ? project_.RepositoryGroupID : QStringLiteral("0");
  }
  for (SGroupData &g : groups_) {
    if (g.DatabaseID.size() < 2) {
      failure = U("DADO DE GRUPO NÃO IMPORTADO\r\n") + QStringLiteral("Faltando dados do projeto para o grupo. ") +
                Excerpt(g.Name) + QLatin1Char('.');
      ShowStatus(failure);
      return false;
    }
    zGroup_.DatabaseID = g.DatabaseID;
    if (!zGroup_.Create(g.Name, QString())) {
      failure = U("DADO DE GRUPO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar grupo ") +
                Excerpt(g.Name) + QLatin1Char('.');
      return false;
    }
    if (zGroup_.TextChanged)
      NameRow(NamedSheet::Project, g.Row, NamedKind::Changed, g.CellName,
              WhyChanged(zGroup_));
    g.GroupID = zGroup_.Id;
    groupNodes_.emplace_back(zGroup_.Id, zGroup_.Name);
    ++created_.groups;
    ShowStatus(QStringLiteral("Importando grupo ") + QString::number(created_.groups));
  }
  return true;
}

bool kClassZorvImporter::CreateModels(QString &failure)
{
  for (SModelData &m : models_) {
    m.DatabaseID = m.GroupID = m.RepositoryGroupID = QStringLiteral("0");
    // By the names as read: two groups that normalising names alike are
    // still two groups.
    for (const SGroupData &g : groups_) {
      if (g.CellName == m.GroupCellName) {
        m.DatabaseID = g.DatabaseID;
        m.RepositoryGroupID = g.RepositoryGroupID;
        m.GroupID = g.GroupID;
        break;
      }
    }
  }
  for (SModelData &m : models_) {
    // A model above the first group row names no group: told, and its
    // objects find no repository group.
    if (m.DatabaseID.size() < 2) {
      ShowStatus(U("DADO DE MODELO NÃO IMPORTADO\r\n") + QStringLiteral("Faltando dados do grupo para o modelo ") +
                 Excerpt(m.Name) + QLatin1Char('.'));
      groupless_.Add(m.Name);
      NameRow(NamedSheet::Project, m.Row, NamedKind::LeftOut, m.CellName, NamedWhy::NoGroup);
      continue;
    }
    if (!zModel_.Create(m.Name, QString(), m.DatabaseID, m.GroupID, QStringLiteral("0"), 1, m.ModelType)) {
      failure = U("DADO DE MODELO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar modelo ") +
                Excerpt(m.Name) + QLatin1Char('.');
      ShowStatus(failure);
      return false;
    }
    if (zModel_.TextChanged)
      NameRow(NamedSheet::Project, m.Row, NamedKind::Changed, m.CellName,
              WhyChanged(zModel_));
    m.ModelID = zModel_.Id;
    ++created_.models;
    ShowStatus(QStringLiteral("Importando modelo ") + QString::number(created_.models));
  }
  // A model row without a valid type was read as no model: named all the
  // same, never dropped without a word.
  for (const auto &[row, name] : typelessModels_)
    NameRow(NamedSheet::Project, row, NamedKind::LeftOut, name, NamedWhy::NoType);
  return true;
}

void kClassZorvImporter::AttachObjectsToModels()
{
  // The models of each name as read, in sheet order; blocks of one name go
  // to them in sheet order, and a block left without one has no model. A
  // name of one model only takes every block of that name: a model whose
  // rows stand in separate blocks. Names are matched as the sheets hold
  // them, so that two models that normalising names alike keep their own
  // rows; only a block whose name matches no model takes, normalised, the
  // one model whose name it then reads as.
  QHash<QString, QList<int>> byName, byNormalName;
  for (int i = 0; i < int(models_.size()); ++i) {
    byName[models_[size_t(i)].CellName].append(i);
    byNormalName[models_[size_t(i)].Name].append(i);
  }
  QHash<QString, int> blocksSoFar;
  QHash<int, int> blockOfRow;
  for (int b = 0; b < int(blocks_.size()); ++b) {
    SBlockData &block = blocks_[size_t(b)];
    const QList<int> &named = byName[block.CellName];
    const int k = blocksSoFar[block.CellName]++;
    block.Model = named.size() == 1 ? named[0] : k < named.size() ? named[k] : -1;
    if (named.isEmpty() && namesNormalized_ && byNormalName.value(block.Name).size() == 1)
      block.Model = byNormalName.value(block.Name)[0];
    // A name too short to start a block is no model's.
    if (block.TooShort)
      block.Model = -1;
    // A model that was not created (no group) holds nothing.
    if (block.Model >= 0 && models_[size_t(block.Model)].ModelID.size() < 2)
      block.Model = -1;
    if (block.Model < 0)
      NameRow(NamedSheet::Models, block.Row, NamedKind::LeftOut, block.CellName, NamedWhy::NoModel);
    blockOfRow.insert(block.Row, b);
  }
  for (SObjectData &o : objects_) {
    // Objects above the first block, or in a block without model, go into
    // no model: never into the model of the block before.
    const int b = o.BlockRow > 0 ? blockOfRow.value(o.BlockRow, -1) : -1;
    const int model = b >= 0 ? blocks_[size_t(b)].Model : -1;
    const SModelData *m = model >= 0 ? &models_[size_t(model)] : nullptr;
    o.RepositoryGroupID = m ? m->RepositoryGroupID : QStringLiteral("0");
    o.GroupID = m ? m->GroupID : QStringLiteral("0");
    // Deeper objects take their parent's detail model later.
    o.ModelID = m && o.Level == 1 ? m->ModelID : QStringLiteral("0");
    o.ModelType = m ? m->ModelType : 0;
    if (o.ObjectType == 0)
      o.ObjectType = GetDefaultObjectType(o.ModelType, o.OccurrenceType);
  }
}

int kClassZorvImporter::AttachObjectsToParents(int level)
{
  int count = 0;
  QString model = QStringLiteral("0");
  std::uint8_t modelType = 0;
  int block = -1;
  for (SObjectData &o : objects_) {
    // A parent is looked for in the object's own block only.
    if (o.BlockRow != block) {
      block = o.BlockRow;
      model = QStringLiteral("0");
      modelType = 0;
    }
    if (o.Level == level - 1) {
      model = o.DetailModelID;
      modelType = o.DetailModelType;
    } else if (o.Level == level) {
      o.ModelID = model;
      o.ModelType = modelType;
      ++count;
    }
  }
  return count;
}

bool kClassZorvImporter::IsAllowedInModel(const kClassMethodology &methodology, std::uint8_t modelType,
                                          const SObjectData &o)
{
  // A pool or lane row is an object of type 20 in a lane's occurrence type,
  // as the methodology holds lanes: asked by both. Any other row is asked
  // by its occurrence type.
  if (kClassMethodology::IsSwimlaneType(o.OccurrenceType))
    return methodology.IsOccurrenceTypeAllowed(modelType, o.ObjectType, o.OccurrenceType);
  return methodology.IsObjectAllowedInModel(modelType, o.OccurrenceType);
}

bool kClassZorvImporter::CreateObjectsOfLevel(int level, QString &failure)
{
  const kClassMethodology *m = session_->Methodology();
  // The names of the models that were created, for the blocks told.
  QSet<QString> imported;
  for (const SModelData &model : models_)
    if (model.ModelID.size() >= 2)
      imported.insert(model.Name);
  QHash<QString, Layout> layouts;
  const auto leftOut = [this](const SObjectData &o) {
    NameRow(NamedSheet::Models, o.Row, NamedKind::LeftOut, o.CellName, NamedWhy::NoModel);
  };
  for (size_t i = 0; i < objects_.size(); ++i) {
    SObjectData &o = objects_[i];
    if (o.Level != level)
      continue;
    if (o.RepositoryGroupID.size() < 2) {
      unplaced_.Add(o.Name);
      if (!o.ModelName.isEmpty() && !imported.contains(o.ModelName) && !unplacedBlocks_.contains(o.ModelName))
        unplacedBlocks_ << o.ModelName;
      leftOut(o);
      continue;
    }
    // Objects always go to the project's repository group.
    zObject_.GroupID = o.RepositoryGroupID;
    if (!zObject_.Create(o.Name, o.Description, o.Identifier, 0, o.ObjectType, 0, 0, identifierPrefix_)) {
      o.ObjectID = QStringLiteral("0");
      failure = U("DADO DE OBJETO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar objeto ") +
                Excerpt(o.Name) + QLatin1Char('.');
      return false;
    }
    if (zObject_.TextChanged)
      NameRow(NamedSheet::Models, o.Row, NamedKind::Changed, o.CellName,
              WhyChanged(zObject_));
    o.ObjectID = zObject_.Id;
    ++created_.objects;
    ShowStatus(QStringLiteral("Importando objeto ") + QString::number(created_.objects));
    if (ObjectWrittenHook())
      ObjectWrittenHook()(created_.objects);
    // A deeper row whose parent got no detail model has no model.
    if (o.ModelID.size() <= 2 || o.ObjectID.size() <= 2) {
      leftOut(o);
      continue;
    }
    if (!m || !IsAllowedInModel(*m, o.ModelType, o)) {
      ShowStatus(U("DADO DE OBJETO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar objeto ") +
                 Excerpt(o.Name) + QLatin1Char('.'));
      NameRow(NamedSheet::Models, o.Row, NamedKind::LeftOut, o.CellName, NamedWhy::NotAllowed);
      continue;
    }
    int width, height, laneSize, color, laneHeadColor, borderColor;
    GetObjectTypeStyle(o.OccurrenceType, width, height, laneSize, color, laneHeadColor, borderColor);
    int x = 0, y = 0;
    Layout &layout = layouts[o.ModelID];
    layout.Next(o.BlockRow);
    if (!layout.Place(width, height, x, y)) {
      leftOut(o);
      continue;
    }
    if (!zObjOcc_.Create(o.ModelID, o.ObjectID, o.OccurrenceType, x, y, width, height, laneSize, color,
                         laneHeadColor, borderColor, int(i), 0)) {
      failure = U("DADO DE OBJETO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar objeto ") +
                Excerpt(o.Name) + QLatin1Char('.');
      return false;
    }
    ++created_.occurrences;
    layout.x += width + kGap;
    if (o.DetailModelType == 0)
      continue;
    if (!m->IsSubLevelAllowed(o.ModelType, o.ObjectType, o.DetailModelType)) {
      ShowStatus(U("DADO DE OBJETO NÃO IMPORTADO\r\n") + U("Sistema não criou subnível para o objeto ") +
                 Excerpt(o.Name) + QLatin1Char('.'));
      // The status line gives way to the next; the end names the row.
      NameRow(NamedSheet::Models, o.Row, NamedKind::LeftOut, o.CellName, NamedWhy::NoDetail);
      continue;
    }
    QString detail;
    if (!zObject_.CreateSubLevelModel(o.ObjectID, true, o.GroupID, o.ModelID, o.DetailModelType, level + 1,
                                      detail)) {
      o.DetailModelID = QStringLiteral("0");
      failure = U("DADO DE OBJETO NÃO IMPORTADO\r\n") + U("Sistema não criou subnível para o objeto ") +
                Excerpt(o.Name) + QLatin1Char('.');
      return false;
    }
    o.DetailModelID = detail;
    ++created_.detailModels;
  }
  return true;
}
