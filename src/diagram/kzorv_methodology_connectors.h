#pragma once
#include <QString>

// Connector texts and the end-type rules of the notation.

// True when the name's comparison key is that of one of the default
// connector names ("Relacionamento", "Relación", "Relationship").
bool NotationIsDefaultConnectorName(const QString &name);

// Whether a connector between these object types carries an FTE figure, a
// quantity or a probability. The direction matters.
bool NotationCxnHasFte(int originType, int destinyType);
bool NotationCxnHasQuantity(int originType, int destinyType);
bool NotationCxnHasProbability(int originType, int destinyType);

// 1 "A+", 2 "A", 3 "M", 4 "B", 5 "B-", anything else "".
QString NotationAdherenceGrade(int value);

// The English verb of a connector type; "not supported type" for a code
// without one.
QString NotationConnectorVerb(int connectorType);
