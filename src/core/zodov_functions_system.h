#pragma once
#include <QString>

// Identifiers, links, and what the system tells about the machine, the user
// and versions.

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; "0" when none can
// be made.
QString GuidCreateText();
QString GuidStripBraces(const QString &text);

// Opens a document, a folder or a web link (http, https, mailto) with the
// desktop's program for it. Parameters are never handed to a program.
// Programs, scripts and links of other schemes are refused. A failure is
// told in an error box; false then.
bool ShellOpenLink(const QString &link, const QString &parameters);
// The same for an address a command of the program opens (help, training,
// feedback, support): when nothing can open it, the box is titled for the
// command and shows the address as the user reads it (decoded, a mail link
// by its mailbox).
bool ShellOpenAddress(const QString &link, const QString &title);
QString UrlAddHttpPrefix(const QString &link);
bool UrlIsWebAddress(const QString &link);

// An identifier of this machine for this program, derived from the
// machine id by a hash (never the raw id); "ND" and false when unknown.
bool SysGetHwProfileGuid(QString &text);
// Cut to 60 characters; "System" and false when unknown.
bool SysGetComputerName(QString &text);
// Cut to 60 characters; "System user" and false when unknown.
bool SysGetUserName(QString &text);
// The code of the newest Windows family (9); kept for callers that test it.
signed char SysGetWindowsVersion();
// Office version code from the first two characters of a version text.
signed char SysParseOfficeVersion(const QString &version);
// Memory still available to commit in KiB, at most the largest 32-bit
// number; -1 when unknown.
int SysGetFreePageFileKb();
