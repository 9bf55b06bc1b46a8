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
// feedback's or the support request's texts; blanks become "%20" and line
// ends "%0D".
QString SupportMailLink(bool feedback);
