/*
 * Helps windows and dialogs with placing, raising and dragging, and keeps a table of cursors and a
 * cached set of font families. A cursor file is read from the resource folder, decoded by its
 * bytes and stored under an index, from which it is later fetched; a different resource folder
 * must therefore be set before loading. Dragging is left to the window system where possible,
 * otherwise an application-wide event filter moves the window until the button is released.
 */
#include "zodov_functions_forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QWindow>

#include "messageseam.h"

bool FormCenterOver(QWidget *form, const QWidget *reference)
{
  try {
    if (!form || !reference)
      return false;
    const QRect ref = reference->frameGeometry();
    const QSize size = form->frameGeometry().size();
    // Half the difference in size is added to the reference's corner: a form 300 wide over one 800
    // wide at left 100 lands at 350. A larger form gets a negative offset and sticks out on both
    // sides.
    form->move(ref.left() + (ref.width() - size.width()) / 2,
               ref.top() + (ref.height() - size.height()) / 2);
    return true;
  } catch (...) {
    return false;
  }
}

bool FormBringToFront(QWidget *form)
{
  try {
    if (!form)
      return false;
    BringApplicationToFront();
    form->raise();
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

// Moves a window with the mouse until the left button is released, where
// the window system cannot do it (offscreen, some Wayland set-ups).
class DragFollower : public QObject {
 public:
  // start is the pointer's global position when the drag begins; each move is measured from the
  // last position seen.
  DragFollower(QWidget *window, QPoint start) : window_(window), last_(start) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::MouseMove) {
      const QPoint now = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
      // The same position can arrive more than once, as the filter sees events for every object;
      // repeats are skipped. The window may be destroyed during a drag, hence the test of the
      // pointer.
      if (window_ && now != last_) {
        window_->move(window_->pos() + (now - last_));
        last_ = now;
      }
    } else if (event->type() == QEvent::MouseButtonRelease ||
               (event->type() == QEvent::Hide && watched == window_)) {
      Stop();
    }
    // Events are only observed and still reach their targets.
    return false;
  }

 private:
  void Stop()
  {
    qApp->removeEventFilter(this);
    // Stop runs inside this object's own eventFilter, so deletion has to wait for the event loop.
    deleteLater();
  }

  QPointer<QWidget> window_;
  QPoint last_;
};

// Becomes null by itself once the follower is deleted at the end of a drag.
QPointer<DragFollower> g_follower;

}  // namespace

void FormStartDrag(QWidget *window, Qt::MouseButton button)
{
  if (!window || button != Qt::LeftButton)
    return;
  window = window->window();
  // Any widget holding the mouse lets go first, so that the move can take over the pointer.
  if (QWidget *grabber = QWidget::mouseGrabber())
    grabber->releaseMouse();
  if (QWindow *handle = window->windowHandle()) {
    if (handle->startSystemMove())
      return;
  }
  // A follower left from an earlier drag is taken out first, or two would move windows at the same
  // time.
  if (g_follower) {
    qApp->removeEventFilter(g_follower);
    g_follower->deleteLater();
  }
  g_follower = new DragFollower(window, QCursor::pos());
  qApp->installEventFilter(g_follower);
}

namespace {
bool DisableSizing(QFileDialog *dialog)
{
  if (!dialog)
    return false;
  dialog->setSizeGripEnabled(false);
  return true;
}
}  // namespace

bool OpenDialogDisableSizing(QFileDialog *dialog) { return DisableSizing(dialog); }
bool SaveDialogDisableSizing(QFileDialog *dialog) { return DisableSizing(dialog); }
bool OpenPictureDialogDisableSizing(QFileDialog *dialog) { return DisableSizing(dialog); }
bool SavePictureDialogDisableSizing(QFileDialog *dialog) { return DisableSizing(dialog); }

// ---- cursors ----

namespace {

QString &ResourceDirOverride()
{
  static QString dir;
  return dir;
}

QHash<int, QCursor> &CursorTable()
{
  static QHash<int, QCursor> table;
  return table;
}

quint16 ReadU16(const QByteArray &b, qsizetype at)
{
  // The bytes go through quint8 because a signed char of 0x80 or more would otherwise fill the
  // upper bits. Callers must make sure that at + 1 lies within the data.
  return quint16(quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8));
}

quint32 ReadU32(const QByteArray &b, qsizetype at)
{
  return quint32(ReadU16(b, at)) | (quint32(ReadU16(b, at + 2)) << 16);
}

// A cursor (or icon) file: its first image, with the hot spot a cursor
// file keeps in its directory entry.
std::optional<QCursor> DecodeCursorImage(const QByteArray &data)
{
  // 22 bytes are the 6-byte header and the first 16-byte directory entry, which covers the fixed
  // offsets read below.
  if (data.size() < 22 || ReadU16(data, 0) != 0)
    return std::nullopt;
  const quint16 type = ReadU16(data, 2);
  if ((type != 1 && type != 2) || ReadU16(data, 4) == 0)
    return std::nullopt;
  const QImage image = QImage::fromData(data, "ICO");
  if (image.isNull())
    return std::nullopt;
  int hx = 0, hy = 0;
  // Only type 2, a cursor, keeps a hot spot in these fields; an icon gets the top left corner.
  if (type == 2) {
    hx = ReadU16(data, 10);
    hy = ReadU16(data, 12);
  }
  // A hot spot outside the image is moved to its nearest edge.
  hx = qBound(0, hx, image.width() - 1);
  hy = qBound(0, hy, image.height() - 1);
  return QCursor(QPixmap::fromImage(image), hx, hy);
}

// An animated cursor (RIFF "ACON"): the first frame of its "fram" list.
// Returns false when the file is not an animated cursor at all.
bool DecodeAnimatedCursor(const QByteArray &data, std::optional<QCursor> *cursor)
{
  if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "ACON")
    return false;
  // The RIFF size leaves out its first 8 bytes. The smaller of the two limits keeps the walk
  // inside the data when the file is cut short.
  const qsizetype end = qMin<qsizetype>(data.size(), qsizetype(ReadU32(data, 4)) + 8);
  qsizetype at = 12;
  while (at + 8 <= end) {
    const QByteArray id = data.mid(at, 4);
    const qsizetype size = ReadU32(data, at + 4);
    const qsizetype body = at + 8;
    if (size < 0 || body + size > end)
      break;
    if (id == "LIST" && size >= 4 && data.mid(body, 4) == "fram") {
      qsizetype in = body + 4;
      while (in + 8 <= body + size) {
        const qsizetype frameSize = ReadU32(data, in + 4);
        // A frame running past its list ends this inner walk; the outer one goes on with the next
        // chunk.
        if (in + 8 + frameSize > body + size)
          break;
        if (data.mid(in, 4) == "icon") {
          *cursor = DecodeCursorImage(data.mid(in + 8, frameSize));
          return true;
        }
        in += 8 + frameSize + (frameSize & 1);
      }
    }
    // RIFF chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1.
    at = body + size + (size & 1);
  }
  // Still an animated cursor although no frame was found; the empty cursor makes
  // CursorLoadFromFile use the arrow.
  return true;
}

}  // namespace

QString ProgramResourceDir()
{
  if (!ResourceDirOverride().isEmpty())
    return ResourceDirOverride();
  const QString appDir = QCoreApplication::applicationDirPath();
  const QString shared = QDir::cleanPath(appDir + QStringLiteral("/../share/zorvstudio"));
  const QString beside = appDir + QStringLiteral("/resources");
  // The shared folder is used only when it exists and the one beside the program does not. With
  // neither present the path beside the program is returned, so the result may name a missing
  // folder.
  if (!QFileInfo(beside).isDir() && QFileInfo(shared).isDir())
    return shared;
  return beside;
}

void SetProgramResourceDir(const QString &dir) { ResourceDirOverride() = dir; }

bool CursorLoadFromFile(int index, const QString &path, bool report)
{
  std::optional<QCursor> cursor;
  try {
    const QString file =
        QFileInfo(path).isAbsolute() ? path : QDir(ProgramResourceDir()).filePath(path);
    QFile f(file);
    if (!path.isEmpty() && QFileInfo(file).isFile() && f.open(QIODevice::ReadOnly)) {
      // At most 4 MiB are read, which bounds the memory used for a wrong file.
      const QByteArray data = f.read(4 * 1024 * 1024);
      if (DecodeAnimatedCursor(data, &cursor)) {
        // A frame Qt cannot read still gives the program a cursor of its own.
        if (!cursor)
          cursor = QCursor(Qt::ArrowCursor);
      } else {
        cursor = DecodeCursorImage(data);
      }
    }
  } catch (...) {
    cursor.reset();
  }
  // A failed load leaves any cursor already stored under this index in place.
  if (cursor) {
    CursorTable().insert(index, *cursor);
    return true;
  }
  if (report)
    ShowPlainMessage(QStringLiteral(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n "
                                    "abrir arquivo de cursor \r\n \r\n ") +
                     path);
  return false;
}

std::optional<QCursor> ScreenCursor(int index)
{
  const auto it = CursorTable().constFind(index);
  if (it == CursorTable().constEnd())
    return std::nullopt;
  return *it;
}

// ---- fonts ----

namespace {

const QSet<QString> &InstalledFamilies()
{
  static QSet<QString> families;
  static bool loaded = false;
  static bool watching = false;
  // The change signal needs a QGuiApplication, so the connection waits for the first call that
  // finds one.
  if (!watching && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { loaded = false; });
  }
  // The set is rebuilt on the first call after a change, not in the signal handler.
  if (!loaded) {
    const QStringList list = QFontDatabase::families();
    families = QSet<QString>(list.begin(), list.end());
    loaded = true;
  }
  return families;
}

const QStringList &DefaultFontCandidates()
{
  static const QStringList names = {
      QStringLiteral("Verdana"),     QStringLiteral("Arial"),          QStringLiteral("MS Sans Serif"),
      QStringLiteral("Calibri"),     QStringLiteral("Tahoma"),         QStringLiteral("Times New Roman"),
      QStringLiteral("Courier New"), QStringLiteral("Open Sans"),      QStringLiteral("Book Antiqua"),
      QStringLiteral("Georgia")};
  return names;
}

}  // namespace

bool FontIsInstalled(const QString &name)
{
  if (name.isEmpty())
    return false;
  return InstalledFamilies().contains(name);
}

QString FontPickInstalledAmong(const QStringList &families)
{
  // The order of the candidates decides, not that of the given list: "Georgia" and "Arial" give
  // "Arial". Verdana is returned even when nothing matches, so the result need not be in the list.
  for (const QString &name : DefaultFontCandidates()) {
    if (families.contains(name, Qt::CaseSensitive))
      return name;
  }
  return QStringLiteral("Verdana");
}

QString FontPickInstalled()
{
  for (const QString &name : DefaultFontCandidates()) {
    if (FontIsInstalled(name))
      return name;
  }
  return QStringLiteral("Verdana");
}

bool ReturnTrue() { return true; }
