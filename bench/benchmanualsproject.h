#pragma once
// The manuals' benchmark project, shared by the manual benchmarks: 200
// models in one project on an empty repository (schema only). A value-added
// chain of three levels (1 + 5 + 25 models) over 50 BPMN process models with
// lanes, activities, events and operators; one FAD allocation model per
// process model (positions, units, systems, transactions, documents,
// normatives, indicators, GAPs); 69 detail models under activities. The
// first process model is the large one: 3,000 activities and about 10,000
// connector occurrences.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "adobatchinsert.h"
#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_projects.h"
#include "benchbeside.h"
#include "benchkept.h"
#include "benchrepository.h"

namespace benchmanuals {

// The honest limit of the manuals' readings: the same statements, each read
// to its last row by a plain prepared QSqlQuery, every value taken as the
// readers must take it to write them. MariaDB's driver hands texts over as
// UTF-8 bytes; a text the document shows is decoded, as the writers need
// it, while keys (the repository names them ...ID...) are only compared
// and stay bytes. The rows read; -1 with why.
inline qint64 PlainSelects(kAdoConnection &connection, const QList<QPair<QString, QVariantList>> &statements,
                           QString &why)
{
  qint64 rows = 0;
  for (const auto &[sql, values] : statements) {
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
      why = q.lastError().text();
      return -1;
    }
    for (const QVariant &v : values)
      q.addBindValue(v);
    if (!q.exec()) {
      why = q.lastError().text();
      return -1;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    std::vector<bool> shown(size_t(columns), false);
    for (int i = 0; i < columns; ++i)
      shown[size_t(i)] = !record.fieldName(i).contains(QLatin1String("ID"));
    while (q.next()) {
      ++rows;
      for (int i = 0; i < columns; ++i) {
        const QVariant value = q.value(i);
        if (shown[size_t(i)] && value.metaType().id() == QMetaType::QByteArray) {
          const QString text = QString::fromUtf8(value.toByteArray());
          benchmark::DoNotOptimize(text);
        }
        benchmark::DoNotOptimize(value);
      }
    }
  }
  return rows;
}

// A manual's reading beside its plain SELECTs, in turns; read gives the
// activities it found, none (with the message given) when it failed.
inline void ReadBesidePlainSelects(benchmark::State &state, kAdoConnection &connection,
                                   const QList<QPair<QString, QVariantList>> &statements,
                                   const std::function<int()> &read,
                                   const char *noneFound = "the reading found no activities")
{
  int activities = 0;
  qint64 rows = 0;
  benchbeside::Options options;
  options.serverCpuMs = benchrepo::ServerCpuClock(connection);
  benchbeside::Run(
      state,
      [&]() -> std::string {
        activities = read();
        return activities > 0 ? std::string() : std::string(noneFound);
      },
      [&]() -> std::string {
        QString why;
        rows = PlainSelects(connection, statements, why);
        return rows < 0 ? why.toStdString() : std::string();
      },
      options);
  state.counters["activities"] = activities;
  state.counters["limit_rows"] = double(rows);
}

// Model type codes of the seeded methodology.
constexpr int kVacTopModel = 10, kVacModel = 231, kBpmnModel = 150, kFadModel = 21, kDetailModel = 233;

struct ManualsProject {
  QString projectId = QStringLiteral("BM-P"), groupId = QStringLiteral("BM-G");
  QString largeModelId;  // the process model of 3,000 activities
  QStringList vacModels, processModels, allocationModels, detailModels;
  int models = 0, objects = 0, occurrences = 0, connectors = 0;
  int largeActivities = 0, largeConnectorOccs = 0;
};

namespace detail {

class Writer {
 public:
  explicit Writer(kAdoQuery &q, ManualsProject &p) : q_(q), p_(p)
  {
    objects_ = std::make_unique<kAdoBatchInsert>(
        q, QStringLiteral("dbObject"),
        QStringList{"ObjectID", "GroupID", "Name", "ObjectType", "Identifier", "Description", "ModelIDChild",
                    "ModelIDAlloc", "FreeText05", "FreeText06", "FreeText07", "FreeText08", "FreeText09",
                    "FlagOpen"});
    occs_ = std::make_unique<kAdoBatchInsert>(
        q, QStringLiteral("dbObjectOcc"),
        QStringList{"ObjectOccID", "ObjectID", "ModelID", "PositionX", "PositionY", "SizeX", "SizeY", "Color",
                    "FlagOpen"});
    const SqlColumnValues c = DbNewConnectorRow("c", "g", "n", 1, "a", "b", "u", "m");
    const SqlColumnValues co = DbNewConnectorOccRow("c", "c", "m", "a", "b", 0, 0, 0);
    QStringList cc, coc;
    for (const auto &v : c)
      cc << v.first;
    for (const auto &v : co)
      coc << v.first;
    cxns_ = std::make_unique<kAdoBatchInsert>(q, QStringLiteral("dbConnector"), cc);
    cxnOccs_ = std::make_unique<kAdoBatchInsert>(q, QStringLiteral("dbConnectorOcc"), coc);
  }

  bool ok = true;

  bool Model(const QString &id, const QString &name, const QString &parent, int type, int level)
  {
    ++p_.models;
    return ok = ok && DbCreateModelRow(q_, id, p_.groupId, parent, name, std::uint8_t(type), level,
                                       QStringLiteral("Descrição de ") + name, "bench", "bench");
  }
  // An object; owner and allocation as given ("" for none).
  void Object(const QString &id, const QString &name, int type, const QString &description = QString(),
              const QString &identifier = QString(), const QString &child = QString(),
              const QString &alloc = QString(), bool control = false)
  {
    ++p_.objects;
    auto orNull = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
    ok = ok && objects_->Add({id, p_.groupId, name, type, orNull(identifier), orNull(description), orNull(child),
                              orNull(alloc), control ? QVariant("DOC-" + id) : QVariant(),
                              control ? QVariant("1." + QString::number(p_.objects % 9)) : QVariant(),
                              control ? QVariant(QStringLiteral("01/01/2025")) : QVariant(),
                              control ? QVariant(QStringLiteral("31/12/2026")) : QVariant(),
                              control ? QVariant(QStringLiteral("Qualidade")) : QVariant(), 0});
  }
  void Occ(const QString &occId, const QString &objectId, const QString &model, int x = 10, int y = 10)
  {
    ++p_.occurrences;
    ok = ok && occs_->Add({occId, objectId, model, x % 30000, y % 30000, 128, 64, 0, 0});
  }
  // A connector of the type between two objects and its occurrence between two occurrences.
  void Link(const QString &originObj, const QString &destinyObj, const QString &originOcc,
            const QString &destinyOcc, const QString &model, int type = 1)
  {
    const QString c = QStringLiteral("BM-C%1").arg(++p_.connectors);
    QVariantList a, b;
    for (const auto &v : DbNewConnectorRow(c, p_.groupId, QString(), std::uint8_t(type), originObj, destinyObj, "bench",
                                           "bench"))
      a << v.second;
    for (const auto &v : DbNewConnectorOccRow(QStringLiteral("BM-D%1").arg(p_.connectors), c, model, originOcc,
                                              destinyOcc, 0, 0, 0))
      b << v.second;
    ok = ok && cxns_->Add(a) && cxnOccs_->Add(b);
  }
  bool Flush()
  {
    return ok = ok && objects_->Flush() && occs_->Flush() && cxns_->Flush() && cxnOccs_->Flush();
  }

 private:
  kAdoQuery &q_;
  ManualsProject &p_;
  std::unique_ptr<kAdoBatchInsert> objects_, occs_, cxns_, cxnOccs_;
};

// One object placed once in the model: id and occurrence id from the key.
struct Placed {
  QString obj, occ;
};

inline Placed Place(Writer &w, const QString &model, const QString &key, const QString &name, int type, int x,
                    int y, const QString &description = QString(), const QString &identifier = QString())
{
  const Placed p{QStringLiteral("BM-O-") + key, QStringLiteral("BM-S-") + key};
  w.Object(p.obj, name, type, description, identifier);
  w.Occ(p.occ, p.obj, model, x, y);
  return p;
}

// A BPMN process model: pool and lanes, a start event, a chain of
// activities joined by events, every tenth activity splitting through an
// operator into its event and an alternative end, an end event; positions
// of the lanes and systems drawn to the activities. Returns the activities
// placed (for detail models) and counts its connector occurrences.
inline QList<Placed> ProcessModel(Writer &w, const QString &model, int activities, int &connectorOccs)
{
  const QString k = model + QStringLiteral("-");
  Place(w, model, k + "pool", "Pool " + model, 145, 0, 0);
  for (int l = 0; l < 3; ++l)
    Place(w, model, k + "lane" + QString::number(l), "Lane " + QString::number(l + 1), 146, 0, 100 * l);
  QList<Placed> positions, systems, acts;
  for (int r = 0; r < 12; ++r)
    positions << Place(w, model, k + "pos" + QString::number(r), QStringLiteral("Cargo %1").arg(r + 1), 21, 0,
                       40 * r);
  for (int s = 0; s < 8; ++s)
    systems << Place(w, model, k + "sys" + QString::number(s), QStringLiteral("Sistema %1").arg(s + 1),
                     s % 2 ? 31 : 30, 2000, 40 * s);
  const Placed start = Place(w, model, k + "start", "Início do processo", 160, 100, 10, "O processo começa");
  int links = 0;
  auto link = [&](const Placed &a, const Placed &b) {
    w.Link(a.obj, b.obj, a.occ, b.occ, model);
    ++links;
  };
  Placed previous = start;
  static const int kTaskTypes[] = {190, 191, 192, 193, 194, 195, 196, 197, 11, 16};
  for (int i = 0; i < activities; ++i) {
    const QString n = QString::number(i);
    const Placed a = Place(w, model, k + "a" + n, QStringLiteral("Atividade %1 do processo").arg(i, 5, 10, QChar('0')),
                           kTaskTypes[i % 10], 200 + 3 * i, 50 + (i % 3) * 100,
                           QStringLiteral("Descrição da atividade %1, com o texto que um analista escreve.").arg(i),
                           i % 4 == 0 ? QString() : QString::number(i));
    acts << a;
    link(previous, a);
    link(positions[i % 12], a);
    if (i % 3 == 0)
      link(systems[i % 8], a);
    const Placed e = Place(w, model, k + "e" + n, QStringLiteral("Evento %1 concluído").arg(i), 13, 250 + 3 * i,
                           60, i % 2 ? QStringLiteral("A etapa %1 terminou").arg(i) : QString());
    if (i % 10 == 9) {
      const Placed x = Place(w, model, k + "x" + n, "Decisão " + n, 152, 240 + 3 * i, 60, "Decide o caminho");
      const Placed f = Place(w, model, k + "f" + n, "Fim alternativo " + n, 180, 260 + 3 * i, 90);
      link(a, x);
      link(x, e);
      link(x, f);
    } else {
      link(a, e);
    }
    previous = e;
  }
  const Placed end = Place(w, model, k + "end", "Fim do processo", 180, 300 + 3 * activities, 10);
  link(previous, end);
  connectorOccs = links;
  return acts;
}

// An allocation model: the process's people, systems and documents.
inline void AllocationModel(Writer &w, const QString &model)
{
  const QString k = model + QStringLiteral("-");
  const struct {
    const char *key;
    const char *name;
    int type;
    int count;
  } kinds[] = {{"pos", "Cargo", 21, 6},        {"unit", "Unidade", 20, 6},   {"sys", "Sistema", 30, 4},
               {"mod", "Módulo", 31, 3},       {"trx", "Transação", 32, 5},  {"doc", "Documento", 52, 5},
               {"norm", "Normativo", 50, 5},   {"ind", "Indicador", 111, 4}, {"gap", "GAP", 70, 3}};
  int y = 0;
  for (const auto &kind : kinds)
    for (int i = 0; i < kind.count; ++i)
      Place(w, model, k + kind.key + QString::number(i), QStringLiteral("%1 %2").arg(kind.name).arg(i + 1),
            kind.type, 0, 40 * y++, QStringLiteral("%1 usado no processo").arg(kind.name));
}

}  // namespace detail

// Object-type names the documents print; an empty repository has none.
inline bool SeedObjectTypes(kAdoQuery &q)
{
  const QList<QPair<int, const char *>> types = {
      {5, "Processo inicial"},   {7, "Processo externo"},  {10, "Processo"},       {11, "Atividade manual"},
      {13, "Evento"},            {14, "Interface de processos"}, {16, "Atividade semi-automatizada"},
      {20, "Unidade organizacional"}, {21, "Cargo"},        {30, "Sistema"},        {31, "Módulo"},
      {32, "Transação"},         {50, "Normativo"},         {52, "Documento"},      {70, "GAP"},
      {111, "Indicador"},        {145, "Pool horizontal"},  {146, "Lane horizontal"}, {151, "Operador E"},
      {152, "Operador OU"},      {160, "Evento inicial"},   {180, "Evento final"},  {190, "Tarefa abstrata"},
      {191, "Tarefa de serviço"}, {192, "Tarefa de envio"}, {193, "Tarefa de recebimento"},
      {194, "Tarefa de usuário"}, {195, "Tarefa manual"},   {196, "Tarefa de regra de negócio"},
      {197, "Tarefa de script"}};
  for (const auto &[code, name] : types)
    if (SqlInsertRow(q, QStringLiteral("dbObjectType"),
                     {{QStringLiteral("ObjectType"), code}, {QStringLiteral("Description"), QString::fromUtf8(name)}}) != 1)
      return false;
  return true;
}

// Fills an empty repository with the project, in one transaction.
inline bool BuildManualsProject(kAdoQuery &q, ManualsProject &p, int largeActivities = 3000)
{
  return SqlInTransaction(q, [&] {
    if (!SeedObjectTypes(q) || !DbCreateDatabaseRow(q, p.projectId, "Projeto dos manuais", QString(), "bench", "bench") ||
        !DbCreateGroupRow(q, p.groupId, "Processos", p.projectId, QString(), "bench", "bench"))
      return false;
    detail::Writer w(q, p);
    const QString top = QStringLiteral("BM-VAC1");
    w.Model(top, "Cadeia de valor", "0", kVacTopModel, 1);
    p.vacModels << top;
    int process = 0, detailCount = 0;
    for (int a = 0; a < 5; ++a) {
      const QString l2 = QStringLiteral("BM-VAC2-%1").arg(a);
      w.Model(l2, QStringLiteral("Macroprocesso %1").arg(a + 1), top, kVacModel, 2);
      p.vacModels << l2;
      detail::Place(w, top, l2 + "-own", QStringLiteral("Macroprocesso %1").arg(a + 1), 10, 100 * a, 0,
                    "Cadeia de valor do negócio");
      w.Object(l2 + "-own-x", "Dono " + l2, 10, QString(), QString(), l2);
      for (int b = 0; b < 5; ++b) {
        const QString l3 = QStringLiteral("BM-VAC3-%1-%2").arg(a).arg(b);
        w.Model(l3, QStringLiteral("Processo %1.%2").arg(a + 1).arg(b + 1), l2, kVacModel, 3);
        p.vacModels << l3;
        w.Object(l3 + "-own", QStringLiteral("Processo %1.%2").arg(a + 1).arg(b + 1), 10,
                 "Processo de negócio de nível 3", QString(), l3);
        w.Occ(l3 + "-own-s", l3 + "-own", l2, 100 * b, 0);
        for (int c = 0; c < 2; ++c, ++process) {
          const QString bpmn = QStringLiteral("BM-BPMN-%1").arg(process);
          const QString fad = QStringLiteral("BM-FAD-%1").arg(process);
          w.Model(bpmn, QStringLiteral("Subprocesso %1").arg(process), l3, kBpmnModel, 4);
          w.Model(fad, QStringLiteral("Alocação %1").arg(process), "0", kFadModel, 1);
          p.processModels << bpmn;
          p.allocationModels << fad;
          // The process's owner in its level-3 model, with the control information.
          w.Object(bpmn + "-own", QStringLiteral("Subprocesso %1").arg(process), 10,
                   "Subprocesso descrito no manual", QString(), bpmn, fad, true);
          w.Occ(bpmn + "-own-s", bpmn + "-own", l3, 100 * c, 0);
          detail::AllocationModel(w, fad);
          int occs = 0;
          const int n = process == 0 ? largeActivities : 20;
          const QList<detail::Placed> acts = detail::ProcessModel(w, bpmn, n, occs);
          if (process == 0) {
            p.largeModelId = bpmn;
            p.largeActivities = n;
            p.largeConnectorOccs = occs;
          }
          // Detail models under the first activities of the small models.
          for (int d = 0; process > 0 && d < 2 && detailCount < 69; ++d, ++detailCount) {
            const QString det = QStringLiteral("BM-DET-%1").arg(detailCount);
            w.Model(det, QStringLiteral("Detalhe %1").arg(detailCount), bpmn, kDetailModel, 5);
            p.detailModels << det;
            w.Object(det + "-own", "Dono do detalhe", 10, QString(), QString(), det);
            detail::ProcessModel(w, det, 5, occs);
          }
        }
      }
    }
    // The rest of the 200 detail models hang under the large model.
    while (detailCount < 69) {
      const QString det = QStringLiteral("BM-DET-%1").arg(detailCount++);
      int occs = 0;
      w.Model(det, QStringLiteral("Detalhe %1").arg(detailCount), p.largeModelId, kDetailModel, 5);
      p.detailModels << det;
      detail::ProcessModel(w, det, 5, occs);
    }
    return w.Flush() && w.ok;
  });
}

// A BPMN model for the Marivel process document under the first level-3 model
// of the chain: 500 steps, each with an allocation model of two systems and
// a screen, a few processes at the ends of its connectors, and master data
// in its own allocation model.
inline bool BuildMarivelProcess(kAdoQuery &q, ManualsProject &p, QString &modelId, int steps = 500)
{
  return SqlInTransaction(q, [&] {
    detail::Writer w(q, p);
    const QString l3 = QStringLiteral("BM-VAC3-0-0");
    modelId = QStringLiteral("BM-MRV");
    const QString alloc = QStringLiteral("BM-MRV-FAD");
    w.Model(modelId, "Processo especificado", l3, kBpmnModel, 4);
    w.Model(alloc, "Alocação do processo especificado", modelId, kFadModel, 5);
    w.Object(modelId + "-own", "Processo especificado", 10, "Processo descrito na especificação", QString(), modelId,
             alloc);
    w.Occ(modelId + "-own-s", modelId + "-own", l3, 500, 0);
    detail::AllocationModel(w, alloc);
    for (int i = 0; i < 6; ++i)
      detail::Place(w, alloc, QStringLiteral("BM-MRV-md%1").arg(i), QStringLiteral("Dado mestre %1").arg(i + 1), 32,
                    0, 40 * i, "Cadastro usado pelo processo");
    static const int kStepTypes[] = {190, 191, 192, 193, 194, 195, 196, 197, 11, 16, 17, 130};
    QList<detail::Placed> processes;
    for (int i = 0; i < 8; ++i)
      processes << detail::Place(w, modelId, QStringLiteral("BM-MRV-p%1").arg(i),
                                 QStringLiteral("Processo vizinho %1").arg(i + 1), i % 2 ? 10 : 7, 0, 60 * i);
    for (int i = 0; i < steps; ++i) {
      const QString n = QString::number(i);
      const QString stepAlloc = QStringLiteral("BM-MRV-AL") + n;
      if (!w.Model(stepAlloc, QStringLiteral("Alocação do passo %1").arg(i), modelId, kFadModel, 5))
        return false;
      const QString step = QStringLiteral("BM-MRV-s") + n;
      w.Object(step, QStringLiteral("Passo %1 do processo").arg(i, 5, 10, QChar('0')), kStepTypes[i % 12],
               QStringLiteral("Descrição do passo %1, como o analista a escreve.").arg(i), QString(), QString(),
               stepAlloc);
      w.Occ(step + "-s", step, modelId, 200 + 3 * i, 50 + (i % 3) * 100);
      detail::Place(w, stepAlloc, stepAlloc + "-sysA", QStringLiteral("Sistema %1").arg(i % 7 + 1), 30, 0, 0);
      detail::Place(w, stepAlloc, stepAlloc + "-sysB", QStringLiteral("Sistema %1").arg(i % 5 + 8), 30, 0, 40);
      detail::Place(w, stepAlloc, stepAlloc + "-tela", QStringLiteral("Tela %1").arg(i), 33, 0, 80);
      if (i % 50 == 0) {
        const detail::Placed &from = processes[(i / 50) % 8];
        w.Link(from.obj, step, from.occ, step + "-s", modelId);
        const detail::Placed &to = processes[(i / 50 + 3) % 8];
        w.Link(step, to.obj, step + "-s", to.occ, modelId);
      }
    }
    return w.Flush() && w.ok;
  });
}

// The manuals' project on one database, built once for every benchmark of
// the run and freed after them.
struct ManualsRepo {
  std::unique_ptr<benchrepo::Repo> repo;
  ManualsProject project;
  QString error;
  double buildSeconds = 0;
  QString marivelModelId, marivelError;
};

inline ManualsRepo &GetManualsRepo(benchrepo::Target target)
{
  static auto *repos = new std::map<int, ManualsRepo>();
  static QTemporaryDir *folder = nullptr;
  auto it = repos->find(int(target));
  if (it != repos->end())
    return it->second;
  if (!folder) {
    folder = new QTemporaryDir();
    benchkept::UntilEnd([] {
      for (auto &[t, r] : *repos)
        r.repo.reset();
      delete folder;
      folder = nullptr;
    });
  }
  ManualsRepo &p = (*repos)[int(target)];
  const QString tag = QStringLiteral("manuals");
  p.repo = std::make_unique<benchrepo::Repo>(tag + (target == benchrepo::Target::Sqlite ? "-lite" : "-maria"));
  p.error = benchrepo::OpenRepo(*p.repo, target, folder->path() + QStringLiteral("/manuals.sqlite"), tag);
  if (p.error.isEmpty()) {
    QElapsedTimer t;
    t.start();
    p.repo->query.SetConnection(&p.repo->connection);
    if (!BuildManualsProject(p.repo->query, p.project))
      p.error = QStringLiteral("the project could not be written: ") + p.repo->query.LastError();
    p.buildSeconds = double(t.elapsed()) / 1000.0;
  }
  return p;
}

// The Marivel process of the project, added on first use.
inline ManualsRepo &GetMarivelRepo(benchrepo::Target target)
{
  ManualsRepo &p = GetManualsRepo(target);
  if (p.error.isEmpty() && p.marivelModelId.isEmpty() && p.marivelError.isEmpty() &&
      !BuildMarivelProcess(p.repo->query, p.project, p.marivelModelId))
    p.marivelError = QStringLiteral("the Marivel process could not be written: ") + p.repo->query.LastError();
  return p;
}

}  // namespace benchmanuals
