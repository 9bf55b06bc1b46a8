#pragma once
#include <QString>

// Repository texts as they enter the site's pages and scripts. Every text
// of a name, description, property, label, link or id passes through one of
// these at the place it enters markup; the fixed markup of the pages does
// not. Ordinary texts (letters with or without accents, digits, blanks and
// punctuation other than & < > " ') come back unchanged.

// HTML text and attribute values, whichever quote delimits the attribute:
// "&", "<", ">", the double quote and the apostrophe become character
// references. Control characters other than tab, CR and LF are dropped (the
// HTML parser refuses them); a lone surrogate becomes U+FFFD.
QString WebEscapeHtml(const QString &text);
// The escaped text between double quotes, as an attribute value.
QString WebDoubleQuote(const QString &text);

// The inside of a script string literal, for either quote: backslash,
// quotes, CR, LF, U+2028 and U+2029 escaped, other control characters as
// \xNN, "<" as \x3C (so that no "</script>" or "<!--" appears), and every
// character outside code page 1252 as \uXXXX (a surrogate pair for one
// beyond U+FFFF), so that a script says the same in ANSI and in UTF-8.
QString WebEscapeScriptString(const QString &text);
// A script string inside an attribute: script-escaped, then attribute-escaped.
QString WebEscapeScriptInAttribute(const QString &text);

// The href of a link typed by a user or held by the site: trimmed; only
// the schemes http, https, mailto and file, or a path without scheme; blanks,
// quotes, "<", ">", "`" and control characters percent-encoded. Anything
// else (javascript:, data:, a drive letter) gives the empty text. The result
// is a URL, still to be attribute-escaped where it is written.
QString WebMakeHref(const QString &link);

// The scheme a link names, in lower case ("javascript" for
// "JavaScript:alert(1)"): letters, digits, "+", "-" and "." before a colon
// that comes before any "/", "\", "?" or "#". Empty when the link names
// none; a drive letter ("C:") is no scheme.
QString WebLinkScheme(const QString &link);

// The href of a file link: "FILE://" + the path when the path is absolute
// ("/x", "\x", "\\server\x"), "FILE:///" + a path with a drive letter
// ("C:\x", "C:/x"), its name as WebFileNameInHref gives it. Empty for any
// other text (a relative path, a text with a scheme such as "javascript:",
// "data:" or "file:"): a page shows such a link as text.
QString WebFileHref(const QString &path);

// A file's path as it stands in an href: "%", "#" and "?" percent-encoded,
// so that the browser opens the file of that very name (not "a" for
// "a#1.pdf", nor "b%.pdf" for "b%25.pdf"); the rest as it is, for
// WebMakeHref to encode blanks and quotes.
QString WebFileNameInHref(const QString &path);

// The text as a code page 1252 page would carry it: a character outside the
// code page becomes a character reference &#N; (one per code point), or, in
// a script, \uXXXX (two for a character beyond U+FFFF). Lone surrogates
// become U+FFFD first.
QString WebAnsiSafe(const QString &text, bool script);
// Lone surrogates replaced by U+FFFD, so that UTF-8 output is well formed.
QString WebMendSurrogates(const QString &text);
