#pragma once
#include <QString>

// The questions a delete command asks before it runs the deletion form:
// a project three times (the second with No where Yes usually stands), a
// group or model with children twice, without children once. True only
// when every question was answered Yes; the first No stops.
enum class kDeleteTarget { Project, Group, Model };
bool ConfirmDeletion(kDeleteTarget target, bool hasChildren, const QString &name);
