#pragma once
#include "methodologytestdb.h"

namespace methtest {

// A small methodology with the cases the rule questions and the getters
// distinguish: filters of the loaders, first-row answers, combo order, ties,
// BPMN base types, pools and lanes.
inline void FillSmallMethodology(MethodologyDb &db)
{
  db.Begin();
  db.Dimension(40, QStringLiteral("Organização"), 3);
  db.Dimension(10, QStringLiteral("Processos"), 1);
  db.Dimension(11, QStringLiteral("Atividades"), 2);
  db.Dimension(0, QStringLiteral("nenhuma"), 9);
  db.Dimension(-2, QStringLiteral("negativa"), 9);

  db.ModelType(10, QStringLiteral("Cadeia de valor"), 1, 0, 3);
  db.ModelType(20, QStringLiteral("Fluxo"), 1, 1, 1);
  db.ModelType(150, QStringLiteral("Colaboração BPMN"), 0, 0, 2);
  db.ModelType(30, QStringLiteral("Sem regras"), 1, 0, 0);  // no dbModelObject row
  db.ModelType(0, QStringLiteral("Zero"), 1, 0, 0);

  using P = QPair<QString, QVariant>;
  db.ObjectType(10, QStringLiteral("Processo\r\ninicial"), 10, 2,
                {P(QStringLiteral("SizeX"), 120), P(QStringLiteral("SizeY"), 8),
                 P(QStringLiteral("Color"), 0x112233), P(QStringLiteral("ColorR"), 9),
                 P(QStringLiteral("ColorG"), 9), P(QStringLiteral("ColorB"), 9),
                 P(QStringLiteral("ColorLaneHead"), 0x0000FF), P(QStringLiteral("BorderColor"), 0x00FF00),
                 P(QStringLiteral("NameUniqueness"), 1), P(QStringLiteral("NameAutobreak"), 1),
                 P(QStringLiteral("DrawShadow"), 0), P(QStringLiteral("Draw3D"), 0),
                 P(QStringLiteral("TabExecution"), 1), P(QStringLiteral("TabCosts"), 1),
                 P(QStringLiteral("VisioStencilName"), QStringLiteral("Process")),
                 P(QStringLiteral("VisioStencilAlternative"), QStringLiteral("P")),
                 P(QStringLiteral("FreeText01Label"), QStringLiteral("Responsável")),
                 P(QStringLiteral("FreeText22Label"), QString()),
                 P(QStringLiteral("FreeText40Label"), QStringLiteral("Último texto")),
                 P(QStringLiteral("FreeValue21Label"), QStringLiteral("Custo")),
                 P(QStringLiteral("FreeValue05Label"), kNull)});
  db.ObjectType(11, QStringLiteral("Atividade"), 11, 1,
                {P(QStringLiteral("SizeX"), 200), P(QStringLiteral("SizeY"), 90),
                 P(QStringLiteral("Color"), 0), P(QStringLiteral("VisioStencilName"), QStringLiteral("X"))});
  db.ObjectType(5, QStringLiteral("Início"), 10, 1, {P(QStringLiteral("SizeX"), kNull)});
  db.ObjectType(13, QStringLiteral("Evento"), 40, 5);
  db.ObjectType(16, QStringLiteral("Semi-automática"), 11, 7);  // only an occurrence type
  db.ObjectType(145, QStringLiteral("Pool"), 40, 5);
  db.ObjectType(146, QStringLiteral("Lane"), 40, 6);
  db.ObjectType(160, QStringLiteral("Evento de início"), 40, 1);
  db.ObjectType(190, QStringLiteral("Tarefa"), 40, 2);
  db.ObjectType(205, QStringLiteral("Início por mensagem"), 40, 3);
  db.ObjectType(193, QStringLiteral("Tarefa de usuário"), 40, 4);
  db.ObjectType(77, QStringLiteral("Sem regra"), 40, 1);  // used by no rule

  // Model 20: object 10 twice (lowest list position first), 11 without its
  // own occurrence type, a pool, an event shown as a lane.
  db.ModelObject(20, 1, 10, kNull, 1, 1, {{30, 0}, {0, 0}, {10, 1}});
  db.ModelObject(20, 2, 11, 0, 0, 0);
  db.ModelObject(20, 3, 10, 16, 0, 0, {{40, 1}});
  db.ModelObject(20, 4, 145, kNull, 1, 1);
  db.ModelObject(20, 5, 13, 146, 1, 0);
  db.ModelObject(20, 0, 5, -3, 0, 1);
  db.ModelObject(10, 1, 10, kNull, 1, 1, {{20, 0}, {30, 1}});
  db.ModelObject(10, 2, 11, kNull, 1, 0);
  db.ModelObject(150, 1, 160, kNull, 1, 1);
  db.ModelObject(150, 2, 190, kNull, 1, 1);
  db.ModelObject(150, 3, 205, kNull, 1, 1);
  db.ModelObject(150, 4, 193, kNull, 1, 1);
  db.ModelObject(150, 5, 145, kNull, 1, 1);

  db.Alternative(10, 11, 2);
  db.Alternative(10, 5, 1);
  db.Alternative(10, 16, 3);   // 16 is only an occurrence type: left out
  db.Alternative(11, 10, 1);
  db.Alternative(77, 10, 1);   // 77 is used by no rule: left out

  db.ConnectorType(5, QStringLiteral("gera"), 0, 0, 1);
  db.ConnectorType(7, QStringLiteral("aciona"), 1, 1, 1);
  db.ConnectorType(9, QStringLiteral("precede"), 3, 0, 0);
  db.ConnectorType(0, QStringLiteral("zero"), 0, 0, 0);
  db.ConnectorType(-1, QStringLiteral("negativo"), 0, 0, 0);

  // Three rules in combo order 2, 1, 3.
  db.ModelConnector(20, 10, 11, 5, 2);
  db.ModelConnector(20, 10, 11, 7, 1);
  db.ModelConnector(20, 10, 11, 9, 3);
  // Two rules at one combo position: the lower connector type comes first.
  db.ModelConnector(20, 11, 10, 12, 1);
  db.ModelConnector(20, 11, 10, 8, 1);
  db.ModelConnector(20, 10, 145, 3, 1);
  db.ModelConnector(20, 16, 10, 2, 1);   // origin only an occurrence type: left out
  db.ModelConnector(30, 10, 11, 4, 1);   // model type without object rules: left out
  db.ModelConnector(20, 10, 77, 4, 1);   // destiny used by no rule: left out
  db.ModelConnector(150, 160, 190, 51, 1);
  db.ModelConnector(10, 10, 11, 300, 1);  // a connector code beyond one byte
  db.Commit();
}

}  // namespace methtest
