// The second phase of the workbook import: the rows of a new project from
// the records of a passed read, all in one transaction.
#include <QLabel>

#include "adoquery.h"
#include "adotransaction.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kclasssysmessage.h"
#include "kclasszorvimporter.h"
#include "kdbmidas_functions_views.h"
#include "maintenancehost.h"
#include "projectimporthost.h"
#include "zodov_functions_messages.h"

namespace {

// Layout of the occurrences in a model.
constexpr int kStart = 96;
constexpr int kRightEdge = 1280;
constexpr int kGap = 48;
constexpr int kLaneSize = 112;
constexpr int kWhite = 0xFFFFFF;

QString U(const char *text) { return QString::fromUtf8(text); }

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
      return U("Modelo não importado da planilha Modelos: ") + blocks[0] + QLatin1Char('.');
    const QString named =
        U("Modelos não importados da planilha Modelos: ") + blocks.mid(0, k).join(QStringLiteral(", "));
    return named + (k == n ? QStringLiteral(".") : U(" e mais %1.").arg(n - k));
  };
  qsizetype k = 0;
  while (k < n &&
         kClassSysMessage::WrappedLineCount(used + QStringList{line(k + 1)}) <= kClassSysMessage::MaxSourceLines)
    ++k;
  return line(k);
}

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
  shortened_.clear();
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
  ShowStatus(groupless_.count + unplaced_.count == 0 && unreadRows_.isEmpty()
                 ? QStringLiteral("Projeto importado com sucesso.")
                 : QStringLiteral("Projeto importado parcialmente."));
  // What was left out is told in boxes that stay; the status line does not.
  if (groupless_.count > 0) {
    QString text = U("DADO DE MODELO NÃO IMPORTADO\r\n") + U("Faltando dados do grupo para o modelo") +
                   QLatin1Char(' ') + groupless_.first + QLatin1Char('.');
    if (groupless_.count > 1)
      text += QStringLiteral("\r\n") + More(groupless_.count - 1, "modelo sem grupo", "modelos sem grupo");
    MsgShowError(text);
  }
  if (unplaced_.count > 0) {
    QStringList lines{U("Sistema não encontrou o repositório para o objeto") + QLatin1Char(' ') + unplaced_.first +
                      QLatin1Char('.')};
    if (unplaced_.count > 1)
      lines << More(unplaced_.count - 1, "objeto sem repositório", "objetos sem repositório");
    // The blocks of the models sheet whose model was not imported.
    if (!unplacedBlocks_.isEmpty())
      lines << BlocksLine(lines, unplacedBlocks_);
    MsgShowError(U("DADO DE OBJETO NÃO IMPORTADO\r\n") + lines.join(QStringLiteral("\r\n")));
  }
  return true;
}

void kClassZorvImporter::NoteShortened(const kClassZorvShared &row, const char *kind)
{
  if (row.NameShortened)
    shortened_.append({kind, row.Name});
}

QString kClassZorvImporter::ShortenedNamesNote(const QString &above) const
{
  if (shortened_.isEmpty())
    return QString();
  QStringList lines{U("Nomes encurtados para caber no tamanho da coluna:")};
  // An object's name on one line.
  QStringList names;
  for (const auto &[kind, name] : shortened_)
    names << U(kind) + QStringLiteral(" \"") + CleanText(name) + QLatin1Char('"');
  const auto more = [](qsizetype k) { return k == 1 ? U("e mais 1 nome.") : U("e mais %1 nomes.").arg(k); };
  // As many as the box shows below the text above, the rest counted.
  lines << kClassSysMessage::ItemsThatFit(above.split(QStringLiteral("\r\n")) + lines, names, more);
  return lines.join(QStringLiteral("\r\n"));
}

bool kClassZorvImporter::ImportRows(bool normalizeNames, bool addIdentifiers, QString &failure)
{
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
              project_.Name + QLatin1Char('.');
    ShowStatus(failure);
    return false;
  }
  NoteShortened(zProject_, "projeto");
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
                g.Name + QLatin1Char('.');
      ShowStatus(failure);
      return false;
    }
    zGroup_.DatabaseID = g.DatabaseID;
    if (!zGroup_.Create(g.Name, QString())) {
      failure = U("DADO DE GRUPO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar grupo ") + g.Name +
                QLatin1Char('.');
      return false;
    }
    NoteShortened(zGroup_, "grupo");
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
    for (const SGroupData &g : groups_) {
      if (g.Name == m.GroupName) {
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
                 m.Name + QLatin1Char('.'));
      groupless_.Add(m.Name);
      continue;
    }
    if (!zModel_.Create(m.Name, QString(), m.DatabaseID, m.GroupID, QStringLiteral("0"), 1, m.ModelType)) {
      failure = U("DADO DE MODELO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar modelo ") + m.Name +
                QLatin1Char('.');
      ShowStatus(failure);
      return false;
    }
    NoteShortened(zModel_, "modelo");
    m.ModelID = zModel_.Id;
    ++created_.models;
    ShowStatus(QStringLiteral("Importando modelo ") + QString::number(created_.models));
  }
  return true;
}

void kClassZorvImporter::AttachObjectsToModels()
{
  QString repository = QStringLiteral("0"), group = QStringLiteral("0"), model = QStringLiteral("0");
  std::uint8_t modelType = 0;
  const SModelData *block = nullptr;
  for (size_t i = 0; i < objects_.size(); ++i) {
    SObjectData &o = objects_[i];
    if (i == 0 || o.ModelName != objects_[i - 1].ModelName) {
      block = nullptr;
      for (const SModelData &m : models_) {
        if (!o.ModelName.isEmpty() && m.Name == o.ModelName) {
          block = &m;
          break;
        }
      }
    }
    if (!block) {
      // A block whose model was not read (not on the project sheet, or
      // below the end of its data) has no model: its objects are left out,
      // never put into the model of the block before.
      repository = group = model = QStringLiteral("0");
      modelType = 0;
    } else if (o.Level == 1) {
      repository = block->RepositoryGroupID;
      group = block->GroupID;
      model = block->ModelID;
      modelType = block->ModelType;
    }
    o.RepositoryGroupID = repository;
    o.GroupID = group;
    o.ModelID = model;
    o.ModelType = modelType;
    if (o.ObjectType == 0)
      o.ObjectType = GetDefaultObjectType(modelType, o.OccurrenceType);
  }
}

int kClassZorvImporter::AttachObjectsToParents(int level)
{
  int count = 0;
  QString model = QStringLiteral("0");
  std::uint8_t modelType = 0;
  for (SObjectData &o : objects_) {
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

bool kClassZorvImporter::CreateObjectsOfLevel(int level, QString &failure)
{
  const kClassMethodology *m = session_->Methodology();
  QString currentModel;
  int x = kStart, y = kStart, lastHeight = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    SObjectData &o = objects_[i];
    if (o.Level != level)
      continue;
    if (o.RepositoryGroupID.size() < 2) {
      unplaced_.Add(o.Name);
      if (!o.ModelName.isEmpty() && !unplacedBlocks_.contains(o.ModelName))
        unplacedBlocks_ << o.ModelName;
      continue;
    }
    // Objects always go to the project's repository group.
    zObject_.GroupID = o.RepositoryGroupID;
    if (!zObject_.Create(o.Name, o.Description, o.Identifier, 0, o.ObjectType, 0, 0, identifierPrefix_)) {
      o.ObjectID = QStringLiteral("0");
      failure = U("DADO DE OBJETO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar objeto ") + o.Name +
                QLatin1Char('.');
      return false;
    }
    NoteShortened(zObject_, "objeto");
    o.ObjectID = zObject_.Id;
    ++created_.objects;
    ShowStatus(QStringLiteral("Importando objeto ") + QString::number(created_.objects));
    if (ObjectWrittenHook())
      ObjectWrittenHook()(created_.objects);
    if (!m || !m->IsObjectAllowedInModel(o.ModelType, o.OccurrenceType)) {
      ShowStatus(U("DADO DE OBJETO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar objeto ") + o.Name +
                 QLatin1Char('.'));
      continue;
    }
    if (o.ModelID != currentModel) {
      x = kStart;
      y = kStart;
      currentModel = o.ModelID;
    } else if (x > kRightEdge) {
      x = kStart;
      y += lastHeight + kGap;
    }
    int width, height, laneSize, color, laneHeadColor, borderColor;
    GetObjectTypeStyle(o.OccurrenceType, width, height, laneSize, color, laneHeadColor, borderColor);
    lastHeight = height;
    if (o.ModelID.size() <= 2 || o.ObjectID.size() <= 2)
      continue;
    if (!zObjOcc_.Create(o.ModelID, o.ObjectID, o.OccurrenceType, x, y, width, height, laneSize, color,
                         laneHeadColor, borderColor, int(i), 0)) {
      failure = U("DADO DE OBJETO NÃO IMPORTADO\r\n") + QStringLiteral("Erro ao tentar criar objeto ") + o.Name +
                QLatin1Char('.');
      return false;
    }
    ++created_.occurrences;
    x += width + kGap;
    if (o.DetailModelType == 0)
      continue;
    if (!m->IsSubLevelAllowed(o.ModelType, o.ObjectType, o.DetailModelType)) {
      ShowStatus(U("DADO DE OBJETO NÃO IMPORTADO\r\n") + U("Sistema não criou subnível para o objeto ") + o.Name +
                 QLatin1Char('.'));
      continue;
    }
    QString detail;
    if (!zObject_.CreateSubLevelModel(o.ObjectID, true, o.GroupID, o.ModelID, o.DetailModelType, level + 1,
                                      detail)) {
      o.DetailModelID = QStringLiteral("0");
      failure = U("DADO DE OBJETO NÃO IMPORTADO\r\n") + U("Sistema não criou subnível para o objeto ") + o.Name +
                QLatin1Char('.');
      return false;
    }
    o.DetailModelID = detail;
    ++created_.detailModels;
  }
  return true;
}
