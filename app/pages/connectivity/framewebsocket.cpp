/*
 * Lets the user pick a server certificate file and a key file, and keeps both paths in settings.
 * The send handler reads both files and sends their bytes in one SetWebSocketSSLOption command.
 * The files are read in order, certificate first, from one shared byte budget, so the key gets
 * only what the certificate left.
 */
#include "framewebsocket.h"
#include "ui_framewebsocket.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "pagefiles.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// Written with the leading slash; the store drops it.
const SettingBindings kBindings = {
    {"/FrameWebSocket/lineEditServerCrt", "lineEditServerCrt", BindingKind::Text, QVariant()},
    {"/FrameWebSocket/lineEditServerKey", "lineEditServerKey", BindingKind::Text, QVariant()},
};

// Capacity given to the CommandRequest below. kFileRoom is derived from it, so changing this value
// also moves the file limit.
constexpr unsigned kRequestBytes = 65536;
// The frame's 13 header bytes leave this much for certificate and key together.
constexpr qint64 kFileRoom = kRequestBytes - 13;

} // namespace

FrameWebSocket::FrameWebSocket(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameWebSocket)
{
    ui->setupUi(this);
}

FrameWebSocket::~FrameWebSocket() { delete ui; }

void FrameWebSocket::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameWebSocket::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameWebSocket::on_btnSelectServerCrt_clicked() { chooseFileInto(this, ui->lineEditServerCrt, kCrtFileFilter); }

void FrameWebSocket::on_btnSelectServerKey_clicked() { chooseFileInto(this, ui->lineEditServerKey, kKeyFileFilter); }

void FrameWebSocket::on_btnSetWebSocketSSLOption_clicked()
{
    CommandRequest request(kRequestBytes);
    QByteArray files[2];
    // Example: a 40000-byte certificate leaves 65523 - 40000 = 25523 bytes for the key.
    qint64 room = kFileRoom;
    const QLineEdit* edits[2] = {ui->lineEditServerCrt, ui->lineEditServerKey};
    for (int i = 0; i < 2; ++i) {
        const QString path = edits[i]->text();
        // An empty path leaves that slot as an empty array, which is sent with size 0.
        if (path.isEmpty())
            continue;
        // Only regular files, and never more than the request can still carry.
        const FileReadResult result = readWholeFile(path, room, &files[i]);
        if (result == FileReadResult::TooLarge) {
            showPageRefusal(this, tr("%1 is too large: the certificate and the key together may have at most %2 bytes.")
                                      .arg(path)
                                      .arg(kFileRoom));
            // The whole request is abandoned; nothing is sent when either file is refused or
            // cannot be read.
            return;
        }
        if (result != FileReadResult::Ok) {
            showPageWarning(this, QStringLiteral("Wraning"), QStringLiteral("Unable read file") + path);
            return;
        }
        // Shrinking room here is what makes the key's limit depend on the certificate's size.
        room -= files[i].size();
    }
    request.add(request.package().SetWebSocketSSLOption(
        reinterpret_cast<const unsigned char*>(files[0].constData()), unsigned(files[0].size()),
        reinterpret_cast<const unsigned char*>(files[1].constData()), unsigned(files[1].size()), ""));
    request.send(this);
}
