#pragma once
// The XPDL and BPMN imports' whole outcome, as the import commands leave
// the model in the repository, for the approved records.
#include <QStringList>

#include "importoutcome.h"
#include "kdbmidas_functions.h"
#include "testsupport.h"

namespace shelltest {

// The model's stored rows and relationships, one line each, unsorted.
inline QStringList StoredModelOutcome(kAdoQuery &q, const QString &model)
{
  QStringList out;
  q.SetSql(QStringLiteral("SELECT O.Name, OC.ObjectOccType, OC.PositionX, OC.PositionY, OC.SizeX, OC.SizeY "
                          "FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND O.ObjectID = OC.ObjectID"));
  q.SetBindValues({model});
  EXPECT_TRUE(q.Open());
  for (bool row = q.First(); row && !q.Eof(); row = q.Next())
    out << zorvtest::OutcomeRow(q.Field(1).toInt(), q.Field(0).toString(),
                                QRect(q.Field(2).toInt(), q.Field(3).toInt(), q.Field(4).toInt(), q.Field(5).toInt()));
  q.Close();
  q.SetSql(QStringLiteral(
      "SELECT C.ConnectorType, OA.Name, OB.Name, C.Name FROM dbConnectorOcc CO, dbConnector C, dbObjectOcc A, "
      "dbObject OA, dbObjectOcc B, dbObject OB WHERE CO.ModelID = ? AND C.ConnectorID = CO.ConnectorID AND "
      "A.ObjectOccID = CO.ObjectOccIDOrigin AND OA.ObjectID = A.ObjectID AND B.ObjectOccID = CO.ObjectOccIDDestiny "
      "AND OB.ObjectID = B.ObjectID"));
  q.SetBindValues({model});
  EXPECT_TRUE(q.Open());
  for (bool row = q.First(); row && !q.Eof(); row = q.Next())
    out << zorvtest::OutcomeLink(q.Field(0).toInt(), q.Field(1).toString(), q.Field(2).toString(),
                                 q.Field(3).toString());
  q.Close();
  return out;
}

// One run of an import command: its end box (the boxes logged from
// firstBox on), the model after the dialog and after the lane arrangement.
// Each element's lane at the end, as the import's account read it, follows.
inline QStringList MdiImportOutcome(const QString &status, const QStringList &afterDialog,
                                    const QStringList &afterArrangement, qsizetype firstBox = 0,
                                    QStringList elementLanes = {})
{
  const QList<MsgRequest> &log = zorvtest::MessageLog();
  QStringList out = zorvtest::ImportOutcomeLines(
      zorvtest::OutcomeEndBox(status, true, firstBox <= log.size() ? log.mid(firstBox) : log), afterDialog,
      &afterArrangement);
  elementLanes.sort();
  for (const QString &l : std::as_const(elementLanes))
    out << QStringLiteral("lane: ") + l;
  return out;
}

}  // namespace shelltest
