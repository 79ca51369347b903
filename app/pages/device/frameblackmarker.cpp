#include "frameblackmarker.h"
#include "ui_frameblackmarker.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

#include <climits>

namespace {

const SettingBindings kBindings = {
    {"FrameBlackmarker/lineEditBlackMarkerSearchDistance", "lineEditBlackMarkerSearchDistance", BindingKind::Text,
     "300"},
    {"FrameBlackmarker/lineEditBlackMarkerWidth", "lineEditBlackMarkerWidth", BindingKind::Text, "35"},
    {"FrameBlackmarker/lineEditCutPositionOffsetToBlackMarker", "lineEditCutPositionOffsetToBlackMarker",
     BindingKind::Text, "0"},
    {"FrameBlackmarker/lineEditPrintPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker",
     BindingKind::Text, "0"},
};

// Sub-commands of the 1F 1B 1F black-mark frame.
enum BlackMarkSub : unsigned { kMode = 0x80, kSearchDistance = 0x81, kMarkWidth = 0x82 };

// The typed millimetres as dots, checked by the caller before any negation; a count
// past the int range saturates, which no field here can carry either.
qint64 typedDots(CommandRequest& request, const QLineEdit* edit)
{
    return millimetresToDots(int(request.number(edit->text(), INT_MIN, INT_MAX)));
}

void sendFixed(QWidget* page, const QByteArray& bytes)
{
    CommandRequest request;
    request.add(bytes);
    request.send(page);
}

} // namespace

FrameBlackmarker::FrameBlackmarker(QWidget* parent)
    : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameBlackmarker)
{
    ui->setupUi(this);
}

FrameBlackmarker::~FrameBlackmarker() { delete ui; }

void FrameBlackmarker::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameBlackmarker::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameBlackmarker::sendMeasure(unsigned sub, const QLineEdit* edit)
{
    CommandRequest request;
    // A signed 16-bit count: a negative one goes out in two's complement.
    const qint64 dots = request.fit(typedDots(request, edit), -0x8000, 0x7FFF);
    request.add(BlackMarkFrame(sub, CommandFrame(2).U16LE(unsigned(dots & 0xFFFF))));
    request.send(this);
}

void FrameBlackmarker::sendOffset(unsigned position, const QLineEdit* edit)
{
    CommandRequest request;
    // The direction travels apart, so the magnitude has the full 16 bits.
    const qint64 dots = request.fit(typedDots(request, edit), -0xFFFF, 0xFFFF);
    request.add(BlackMarkPositionFrame(position, dots));
    request.send(this);
}

void FrameBlackmarker::on_btnEnableBlackMarkerMode_clicked()
{
    CommandRequest request;
    request.add(BlackMarkFrame(kMode, CommandFrame(1).Byte(0x44)));
    request.send(this);
}

void FrameBlackmarker::on_btnDisableBlackMarkerMode_clicked()
{
    CommandRequest request;
    request.add(BlackMarkFrame(kMode, CommandFrame(1).Byte(0x66)));
    request.send(this);
}

void FrameBlackmarker::on_btnSetBlackMarkerSearchDistance_clicked()
{
    sendMeasure(kSearchDistance, ui->lineEditBlackMarkerSearchDistance);
}

void FrameBlackmarker::on_btnSetBlackMarkerWidth_clicked() { sendMeasure(kMarkWidth, ui->lineEditBlackMarkerWidth); }

void FrameBlackmarker::on_btnSetCutPositionOffsetToBlackMarker_clicked()
{
    sendOffset(kBlackMarkCut, ui->lineEditCutPositionOffsetToBlackMarker);
}

void FrameBlackmarker::on_btnSetPrintPositionOffsetToBlackMarker_clicked()
{
    sendOffset(kBlackMarkPrintStart, ui->lineEditPrintPositionOffsetToBlackMarker);
}

// GS V 0, a full cut.
void FrameBlackmarker::on_btnTestCut_clicked() { sendFixed(this, QByteArray::fromHex("1D5600")); }

// GS FF to the print start, "HELLO WORLD!" centred, then FF.
void FrameBlackmarker::on_btnTestPrint_clicked()
{
    sendFixed(this, QByteArray::fromHex("1D0C1B6101") + "HELLO WORLD!\n" + QByteArray::fromHex("1B61000C"));
}
