#pragma once
// What the model pages, the object pages and the link report share about
// objects and their links.
//
// - kClassWebsite::ObjectPageIds and ObjectPageNames: the objects that get
//   a page in this run, in one order, names with their blanks folded. The
//   preparation fills them before any page is written: the objects that
//   occur on a published model and pass HasObjectPage (their object type),
//   ids of the program's form only. Empty when object pages are off.
// - kClassWebsite::IsObjectPublished: answers from that list in every scope,
//   so no page links to an object page the run does not write.
// - kClassWebsite::HasObjectPage, IsGraphicObjectType, ObjectHasContent and
//   LinkToHref (kclasswebsite.h).
//
// Relative links (those beginning with "."): the program opens them against
// the data folder's "Link" folder, and the site mirrors that folder as
// ZORV_Data/Link/, so the href of ".\Link\x.pdf" is "Link/Link/x.pdf" (and
// of ".\a#1.pdf" "Link/a%231.pdf": the copy keeps the file's name).
#include <QString>

#include "kclasswebsite.h"

// The folder relative links are resolved against: the data folder's "Link".
QString WebsiteLinkFolder();
// Tests only: another link folder; empty goes back to the data folder's.
void WebsiteSetLinkFolder(const QString &folder);

// The path of a relative link below the link folder, with "/" ("Link/x.pdf"
// for ".\Link\x.pdf", "x.pdf" for ".\x.pdf"); empty for a link that does not
// begin with ".", that has a ".." part, names no file below the folder, or
// whose file, through a symbolic link, lies outside the folder.
QString WebsiteRelativeLinkPath(const QString &link);

// The href of a bare e-mail address ("ana@example.com"): "mailto:" + the
// trimmed link when it looks like one (one "@", after its first character,
// a dot after the "@", no "/", "\" or blank), names no scheme and is no
// existing file; empty otherwise. The pages and the link report both ask
// it, so an address is a mailto link in both.
QString WebsiteBareEmailHref(const QString &link);

// The site's mirror of the link folder, relative to ZORV_Data.
inline constexpr const char *kWebsiteLinkMirror = "Link/";
