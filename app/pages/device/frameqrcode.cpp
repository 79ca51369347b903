/*
 * Stores a user-defined QR code text in the printer. The one line edit is restored and saved
 * through the binding table. When the button is pressed, the text is encoded as UTF-8 and checked
 * against a byte limit. A text that is too long gets a refusal dialog; otherwise one
 * SetUserDefinedQrcode command is packed into a request and sent.
 */
#include "frameqrcode.h"
#include "ui_frameqrcode.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// restoreSettings and saveSettings both walk this table, so a new persisted field only needs a row
// here.
const SettingBindings kBindings = {
    {"FrameQrcode/lineEditUserDefinedQrcode", "lineEditUserDefinedQrcode", BindingKind::Text, QVariant()},
};

// The command (1F 28 71 pL pH and the text) must fit one request.
constexpr int kMaxQrcodeBytes = int(CommandRequest::kDefaultCapacity) - 5;

} // namespace

FrameQrcode::FrameQrcode(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameQrcode)
{
    ui->setupUi(this);
}

FrameQrcode::~FrameQrcode() { delete ui; }

void FrameQrcode::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameQrcode::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameQrcode::on_btnSetUserDefinedQrcode_clicked()
{
    const QByteArray text = ui->lineEditUserDefinedQrcode->text().toUtf8();
    // Bytes, not characters: a Chinese character takes three.
    if (text.size() > kMaxQrcodeBytes) {
        // The message gives all three numbers, so the user sees how many bytes to remove.
        showPageRefusal(this, tr("%1 takes at most %2 bytes of UTF-8 text; this text has %3.")
                                  .arg(fieldName(ui->groupBoxUserDefinedQrcode))
                                  .arg(kMaxQrcodeBytes)
                                  .arg(text.size()));
        // After a refusal nothing is packaged or sent.
        return;
    }
    CommandRequest request;
    request.add(request.package().SetUserDefinedQrcode(text.constData()));
    request.send(this);
}
