#pragma once
#include <QString>

// What the model picture command proposes in its save dialog.

// The extension of the dialog's filter (1-based as the dialog counts):
// 1 "JPG", 2 "EMF", 3 "BMP", any other "EMF".
QString PictureExtensionForFilter(int filterIndex);
// Today's date as "yyyy-MMdd-" and the model name made safe for a file
// name (line breaks and other control characters as blanks).
QString ProposedPictureFileName(const QString &modelName);
