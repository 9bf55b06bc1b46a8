#pragma once
#include <QString>

// The maker's addresses the main window and the about form open, kept in
// the settings file (section "Support") with built-in defaults.
QString ShellDownloadBaseAddress();       // training document folder
QString ShellReleaseNotesBaseAddress();   // release notes folder
QString ShellSupportMailbox();
QString ShellWebsiteAddress();
QString ShellContactMail();

// "mailto:" + mailbox + "?Subject=" + subject + "&Body=" + body, with the
// feedback's or the support request's texts, percent-encoded as UTF-8 (no
// raw blank, line end or accented letter).
QString SupportMailLink(bool feedback);
