#pragma once
#include <QString>

// The system's reason for a failed file operation, in Portuguese: "sem
// permissão de gravação", "não há espaço livre no disco"… errno values
// without a text of their own give their number.
QString SystemErrorText(int errnum);

// Makes the folder and the ones above it. False with the reason (in
// Portuguese, naming the folder that could not be made) in why.
bool MakeFolderPath(const QString &folder, QString &why);
