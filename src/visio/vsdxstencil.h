#pragma once
#include <QString>
#include <QStringList>

#include <memory>

#include "vsdxdrawing.h"

// The program's own stencil: a master for every name the default
// methodology gives its object types, the connector, the pool and lane,
// and the BPMN masters with their property rows. It is served under the
// five stencil names the drawing export opens; each holds its share of the
// masters, so every name is found exactly once.

// The width of a pool's or lane's header band, where its caption stands.
inline constexpr double kVsdxLaneHeaderInches = 0.5;

// "EPC_M.VSS", "BASIC_M.VSS", "BASFLO_M.VSS", "FLOSHP_M.VSS", "BPMN_M.VSS".
const QStringList &VsdxStencilNames();
// The stencil of that name (exact, case-sensitive) as an open stencil
// document, or null when the program has none of that name.
std::shared_ptr<kVsdxDocument> VsdxOpenStencil(const QString &name);
// Every master name of the stencil, in stencil order.
QStringList VsdxStencilMasterNames();
