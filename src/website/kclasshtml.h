#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "kclassformathtml.h"

class kPendingTarget;

// Writes the files of a published site, one at a time, in ANSI (code page
// 1252, declared "iso-8859-1") or UTF-8 with a byte-order mark ("utf-8").
// Lines built here end with a line feed; every write appends CR LF.
//
// A file is written under a private name beside its target and replaces the
// target only when it is complete: a failed write or rename leaves no
// partial file and an earlier one untouched, and ClosePage answers false.
// In ANSI a character outside the code page becomes a character reference
// (or \uXXXX in a .js file), never "?".
//
// Texts handed to MakeHead, the model-page calls and WriteIndexPage are
// escaped here where they enter markup; MakeBody, WriteLine and
// WriteTextFile take markup or script that the caller built and write it
// as it stands.
class kClassHTML {
 public:
  kClassHTML();
  ~kClassHTML();
  kClassHTML(const kClassHTML &) = delete;
  kClassHTML &operator=(const kClassHTML &) = delete;

  void SetDefaultTexts();

  bool OpenPage(const QString &path);
  // True when no file was open; false when the file could not be completed
  // (a failed write, close or rename), the target then left as it was.
  bool ClosePage();
  bool WriteLine(const QString &text);
  bool WriteBufferedLine();
  // The text exactly as given (no line end added) as a whole file.
  bool WriteTextFile(const QString &path, const QString &text);

  QString GetCharset() const;
  QString EnsureLineEnd(const QString &text) const;

  QString MakePageStart();
  QString MakeHead(const QString &title, const QString &description, const QString &stylePath,
                   const QString &extraHead);
  QString MakeBody(const QString &content, bool wrap);
  bool MakePage();
  bool WritePage();
  // The page MakeBody(content, true) and WritePage write, without making
  // the body and the page as texts of their own (BodyText and PageText stay
  // as they were).
  bool WriteBodyPage(const QString &content);
  // The page WritePage writes with a body of before, then what middle
  // writes through WriteText, then after (the last of them ends a line), so
  // a long body never stands whole in memory.
  bool WritePageInParts(const QString &before, const std::function<bool()> &middle, const QString &after);
  // Text of an open page as it stands, no line end added.
  bool WriteText(const QString &text);

  bool WriteModelPageStart(const QString &stylePath, const QString &extraHead);
  bool WriteModelImage(const QString &picturePath);
  bool WriteMapStart(const QString &mapName);
  bool WriteMapArea(const QString &title, const QString &href, int left, int top, int right,
                    int bottom, bool newWindow);
  bool WriteMapEnd();
  // The lines those three write, without the line end each write adds;
  // an area from a title escaped with WebEscapeHtml and an href made by
  // MapAreaHref.
  static QString MapStartLine(const QString &mapName);
  static QString MapAreaLine(const QString &escapedTitle, const QString &escapedHref, int left, int top, int right,
                             int bottom, bool newWindow);
  static QString MapAreaHref(const QString &href);
  static QString MapEndLine();
  // The home page with its two frames, file opened and closed here. It
  // has no login: a password checked by the reader's own browser would
  // protect nothing.
  bool WriteIndexPage(const QString &folder, const QString &fileName, const QString &iconPath,
                      const QString &explorerPage, const QString &explorerFrame,
                      const QString &startPage, const QString &processFrame, bool scriptTree);

  bool IsOpen() const { return opened_; }
  const QString &PageText() const { return page_; }
  const QString &BodyText() const { return body_; }
  const QString &HeadText() const { return head_; }

  QString PageTitle;
  unsigned char Encoding = 0;
  // True when the pages go into a folder the caller made for this run and
  // moves in whole once complete: no leftovers of an ended writer can lie
  // there, so none are looked for, and a page new there is written in place
  // (removed again when it cannot be completed); one replacing an earlier
  // page still goes through a private file.
  bool OwnFolder = false;

 private:
  QString ForFile(const QString &text) const;
  // Appends text as code page bytes when every character is its own byte.
  bool AppendLatin1Plain(const QString &text);
  bool WriteBytes(const QString &text);
  void AppendText(const QString &text);
  bool FlushWhenLong();
  // The parts of the page WritePage writes, each converted where it lies:
  // up to the body's start tag, a text ending its line, and from the body's
  // end tag to the write's own line end.
  void AppendPageHead();
  void AppendEndingLine(const QString &text);
  void AppendPageTail();
  void DiscardPending();

  // Writes what waits in out_ to the private file; false when the system
  // refused part of it.
  bool FlushOut();
  // The private file beside the target: reserved by pending_ in a shared
  // folder, made by us under ownPath_ in the caller's own folder.
  int fd_ = -1;
  QByteArray out_;
  std::unique_ptr<kPendingTarget> pending_;
  // ownPath_ is the target itself when the page is new there (inPlace_).
  QByteArray ownPath_, ownTarget_;
  bool inPlace_ = false;
  bool opened_ = false;
  bool failed_ = false;
  bool script_ = false;
  QString sep_;
  QString buffered_;
  QString pageStart_;
  QString head_;
  // The head's lines before and after the title, and what they were made of.
  QString headLead_, headTail_, headDescription_, headCharset_, headStyle_, headExtra_;
  QString body_;
  QString page_;
  kClassFormatHTML format_;
};
