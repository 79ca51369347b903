#include "frameblackmarker.h"
#include "ui_frameblackmarker.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>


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

// The typed millimetres as dots, for a field that carries minDots..maxDots: the
// whole millimetres within it are taken, any other number refuses the request.
qint64 typedDots(CommandRequest& request, const QLineEdit* edit, const QLabel* label, qint64 minDots, qint64 maxDots)
{
    const NumberField field(label, FrameBlackmarker::tr("%1 takes a whole number from %2 to %3."));
    return millimetresToDots(
        int(request.number(edit->text(), minDots / kDotsPerMillimetre, maxDots / kDotsPerMillimetre, field)));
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

void FrameBlackmarker::sendMeasure(unsigned sub, const QLineEdit* edit, const QLabel* label)
{
    CommandRequest request;
    // The count goes out as its low 16 bits: -32768 to 65535 dots, a negative one in two's complement.
    const qint64 dots = typedDots(request, edit, label, -0x8000, 0xFFFF);
    request.add(BlackMarkFrame(sub, CommandFrame(2).U16LE(unsigned(dots & 0xFFFF))));
    request.send(this);
}

void FrameBlackmarker::sendOffset(unsigned position, const QLineEdit* edit, const QLabel* label)
{
    CommandRequest request;
    // The direction travels apart, so the magnitude has the full 16 bits.
    const qint64 dots = typedDots(request, edit, label, -0xFFFF, 0xFFFF);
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
    sendMeasure(kSearchDistance, ui->lineEditBlackMarkerSearchDistance, ui->labelBlackMarkerSearchDistance);
}

void FrameBlackmarker::on_btnSetBlackMarkerWidth_clicked()
{
    sendMeasure(kMarkWidth, ui->lineEditBlackMarkerWidth, ui->labelBlackMarkerWidth);
}

void FrameBlackmarker::on_btnSetCutPositionOffsetToBlackMarker_clicked()
{
    sendOffset(kBlackMarkCut, ui->lineEditCutPositionOffsetToBlackMarker, ui->labelCutPositionOffsetToBlackMarker);
}

void FrameBlackmarker::on_btnSetPrintPositionOffsetToBlackMarker_clicked()
{
    sendOffset(kBlackMarkPrintStart, ui->lineEditPrintPositionOffsetToBlackMarker,
               ui->labelPrintPositionOffsetToBlackMarker);
}

// GS V 0, a full cut.
void FrameBlackmarker::on_btnTestCut_clicked() { sendFixed(this, QByteArray::fromHex("1D5600")); }

// GS FF to the print start, "HELLO WORLD!" centred, then FF.
void FrameBlackmarker::on_btnTestPrint_clicked()
{
    sendFixed(this, QByteArray::fromHex("1D0C1B6101") + "HELLO WORLD!\n" + QByteArray::fromHex("1B61000C"));
}
