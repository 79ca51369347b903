/*
 * Fills the basic-parameters form, keeps its fields in QSettings through one binding table, and
 * turns each button into a CommandRequest. Values are read from the widgets, typed numbers are
 * checked against the range of the frame field that carries them, and the frames are added and
 * sent together. Millimetre fields are checked by first turning the dot range a frame field holds
 * into whole millimetres at the chosen dpi. Combo positions are sent as the printer's own numbers,
 * so the item lists must keep their order.
 */
#include "framebasic.h"
#include "ui_framebasic.h"

#include "codepagelist.h"
#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

#include <climits>
#include <cmath>
#include <utility>

namespace {

// Settings key, widget object name, how the value is stored, and the value used when the key is
// absent. ComboText entries are stored by item text, so their defaults must match an item exactly,
// as "UTF - 8(253)" matches the Language list built in the constructor.
const SettingBindings kBindings = {
    {"FrameBasic/Language", "comboBoxLanguage", BindingKind::ComboText, "UTF - 8(253)"},
    {"FrameBasic/ComBaudrate", "comboBoxComBaudrate", BindingKind::ComboText, "9600"},
    {"FrameBasic/ComParity", "comboBoxComParity", BindingKind::ComboIndex, 0},
    {"FrameBasic/FontType", "comboBoxFontType", BindingKind::ComboIndex, 0},
    {"FrameBasic/Density", "comboBoxDensity", BindingKind::ComboIndex, 1},
    {"FrameBasic/CharsPerLine", "comboBoxCharsPerLine", BindingKind::ComboText, "48"},
    {"FrameBasic/Buzzer", "checkBoxBuzzer", BindingKind::Checked, true},
    {"FrameBasic/Drawer", "checkBoxDrawer", BindingKind::Checked, true},
    {"FrameBasic/Cutter", "checkBoxCutter", BindingKind::Checked, true},
    {"FrameBasic/comboBoxLineFeed", "comboBoxLineFeed", BindingKind::ComboIndex, 0},
    {"FrameBasic/lineEditIdleTime", "lineEditIdleTime", BindingKind::Text, "0"},
    {"FrameBasic/lineEditPowerOffTime", "lineEditPowerOffTime", BindingKind::Text, "0"},
    {"FrameBasic/lineEditMaxFeedLength", "lineEditMaxFeedLength", BindingKind::Text, "200"},
    {"FrameBasic/lineEditPageLength", "lineEditPageLength", BindingKind::Text, "200"},
    {"FrameBasic/comboBoxDPI", "comboBoxDPI", BindingKind::ComboText, "203"},
    {"FrameBasic/lineEditPrintWidth", "lineEditPrintWidth", BindingKind::Text, "48"},
    {"FrameBasic/comboBoxPaperRollAlignment", "comboBoxPaperRollAlignment", BindingKind::ComboIndex, "1"},
    {"FrameBasic/lineEditLeftMargin", "lineEditLeftMargin", BindingKind::Text, "0"},
    {"FrameBasic/lineEditRightMargin", "lineEditRightMargin", BindingKind::Text, "0"},
};

// Positions 0 to 15 are what the 1F 73 frame carries, so the order stays as the printer numbers them.
const int kBaudRates[] = {4800,   9600,    19200,   38400,  57600,  115200, 230400, 256000,
                          500000, 750000, 1125000, 1500000, 460800, 921600, 1200,   2400};

// Combo positions of the alignment box; the same number goes out as the alignment byte.
enum PaperRollAlignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

// Light, Normal and Dark are 0 to 2; the levels "0" to "15" are 0x10 to 0x1F.
int densityCode(int position) { return position > 2 ? ((position - 3) | 0x10) : position; }

// The refusal text for a typed number, with the label's field and the least and most values
// accepted.
NumberField field(const QLabel* label) { return {label, FrameBasic::tr("%1 takes a whole number from %2 to %3.")}; }

// The whole millimetres whose dot count at the dpi lies in minDots..maxDots; the
// count (made even when asked) never falls as the millimetres grow.
std::pair<qint64, qint64> millimetreRange(int dpi, qint64 minDots, qint64 maxDots, bool even)
{
    // A dpi of zero or less returns the whole int range instead of dividing by it.
    if (dpi <= 0)
        return {INT_MIN, INT_MAX};
    auto dots = [&](qint64 mm) {
        const int count = millimetresToDotsAtDpi(int(mm), dpi);
        return qint64(even ? evenDots(count) : count);
    };
    // Starts two below the estimate and steps up, so rounding in the dot conversion cannot drop a
    // smaller valid millimetre value; for dpi 203 and minDots 0 the search starts at -2.
    qint64 least = qint64(std::ceil(double(minDots) * 25.4 / dpi)) - 2;
    while (dots(least) < minDots)
        ++least;
    // The same from above: for dpi 203 and maxDots 0xFFFF, 65535 × 25.4 / 203 is about 8199.95, so
    // the search starts at 8201 and steps down until the dot count fits.
    qint64 most = qint64(std::floor(double(maxDots) * 25.4 / dpi)) + 2;
    while (dots(most) > maxDots)
        --most;
    return {least, most};
}

// The millimetres typed for a field whose dots at the dpi lie in minDots..maxDots.
int typedMillimetres(CommandRequest& request, const QLineEdit* edit, const QLabel* label, int dpi, qint64 minDots,
                     qint64 maxDots, bool even = false)
{
    const auto range = millimetreRange(dpi, minDots, maxDots, even);
    // The request refuses the text when it lies outside the range, naming the label's field.
    return int(request.number(edit->text(), range.first, range.second, field(label)));
}

} // namespace

FrameBasic::FrameBasic(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameBasic)
{
    ui->setupUi(this);
    applyComboItemStyleToAll(this);

    // Each item is the name followed by its printer number in parentheses; its position still
    // indexes g_CodePageList, which the set button relies on.
    QStringList codePages;
    for (const CodePageEntry& entry : g_CodePageList)
        codePages << entry.name + QString::asprintf("(%d)", entry.code);
    fillComboBox(ui->comboBoxLanguage, codePages);

    QStringList rates;
    for (int rate : kBaudRates)
        rates << QString::asprintf("%d", rate);
    fillComboBox(ui->comboBoxComBaudrate, rates);
    // Position 1 is 9600, the binding's default.
    ui->comboBoxComBaudrate->setCurrentIndex(1);

    fillComboBox(ui->comboBoxComParity, {"NONE", "ODD", "EVEN"});
    fillComboBox(ui->comboBoxFontType, {"FONT-A (12x24)", "FONT-B (9x24)", "FONT-C (9x17)", "FONT-D (8x16)"});
    fillComboBox(ui->comboBoxDensity, QStringList{"Light", "Normal", "Dark"} + numberItems(0, 15));
    ui->comboBoxDensity->setCurrentIndex(1);
    fillComboBox(ui->comboBoxCharsPerLine, {"48", "42"});
    fillComboBox(ui->comboBoxLineFeed, {"LF (0x0A)", "CR (0x0D)"});
    fillComboBox(ui->comboBoxDPI, {"203", "300"});
    fillComboBox(ui->comboBoxPaperRollAlignment, {tr("Left"), tr("Center"), tr("Right")});
    fillComboBox(ui->comboBoxBlankLineCompress, {"0%", "25%", "50%", "75%"});
}

FrameBasic::~FrameBasic() { delete ui; }

void FrameBasic::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameBasic::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameBasic::on_btnSetBasicParameters_clicked()
{
    // Every combo here is read by position; the baud-rate position is the kBaudRates index that
    // the first frame carries.
    const int language = ui->comboBoxLanguage->currentIndex();
    const int baudRateIndex = ui->comboBoxComBaudrate->currentIndex();
    const int parity = ui->comboBoxComParity->currentIndex();
    const int fontType = ui->comboBoxFontType->currentIndex();
    const int density = densityCode(ui->comboBoxDensity->currentIndex());
    const int charsPerLine = ui->comboBoxCharsPerLine->currentIndex();

    CommandRequest request;
    // With no usable code page (-1 when nothing is chosen) the request is refused instead of
    // reading past the list.
    if (language < 0 || language >= g_CodePageList.size()) {
        request.refuse(tr("Choose an item of %1.").arg(fieldName(ui->labelLanguage)));
    } else {
        const int codePage = g_CodePageList.at(language).code;
        // One click adds two frames: this one with the baud-rate position and the three switches,
        // the second with the baud rate as a number, the line-feed choice and the typed times and
        // lengths.
        request.add(request.package().SetBasicParameters(codePage, baudRateIndex, parity, fontType, density,
                                                         charsPerLine, ui->checkBoxBuzzer->isChecked(),
                                                         ui->checkBoxDrawer->isChecked(),
                                                         ui->checkBoxCutter->isChecked()));
        // The four typed values travel as 16-bit fields.
        const int idleTime = int(request.number(ui->lineEditIdleTime->text(), 0, 0xFFFF, field(ui->labelIdleTime)));
        const int powerOffTime =
            int(request.number(ui->lineEditPowerOffTime->text(), 0, 0xFFFF, field(ui->labelPowerOffTime)));
        const int maxFeedLength =
            int(request.number(ui->lineEditMaxFeedLength->text(), 0, 0xFFFF, field(ui->labelMaxFeedLength)));
        const int pageLength = int(request.number(ui->lineEditPageLength->text(), 0, 0xFFFF, field(ui->labelPageLength)));
        // The baud rate is parsed back from the item text, e.g. "115200", rather than taken from
        // kBaudRates.
        const int baudRate =
            int(request.number(ui->comboBoxComBaudrate->currentText(), 0, INT_MAX, field(ui->labelComBaudrate)));
        request.add(request.package().SetBasicParametersPacket(baudRate, codePage, density, fontType,
                                                               ui->comboBoxLineFeed->currentIndex(), idleTime,
                                                               powerOffTime, maxFeedLength, pageLength));
    }
    // The refusal or the frames sit in one request, sent once here on both branches.
    request.send(this);
}

void FrameBasic::on_comboBoxPaperRollAlignment_currentIndexChanged(int index)
{
    // Center shows neither margin field, since it sends a margin of 0.
    const bool left = index == AlignLeft;
    const bool right = index == AlignRight;
    ui->labelLeftMargin->setVisible(left);
    ui->lineEditLeftMargin->setVisible(left);
    ui->labelRightMargin->setVisible(right);
    ui->lineEditRightMargin->setVisible(right);
}

void FrameBasic::on_btnSetPrintWidth_clicked()
{
    CommandRequest request;
    // The dpi comes from the item text, "203" or "300", and must be at least 1.
    const int dpi = int(request.number(ui->comboBoxDPI->currentText(), 1, INT_MAX, field(ui->labelDPI)));
    // The width travels as an even 16-bit dot count.
    const int width = evenDots(millimetresToDotsAtDpi(
        typedMillimetres(request, ui->lineEditPrintWidth, ui->labelPrintWidth, dpi, 0, 0xFFFF, true), dpi));
    const int align = ui->comboBoxPaperRollAlignment->currentIndex();
    // The margin travels as a 16-bit two's-complement value: a right margin is negative.
    int margin = 0;
    // Left takes dots in -0x8000..0x7FFF as they are; right takes -0x7FFF..0x8000 and negates
    // them, so both land in -0x8000..0x7FFF; e.g. a right margin of 0x8000 dots becomes -32768.
    if (align == AlignLeft)
        margin = millimetresToDotsAtDpi(
            typedMillimetres(request, ui->lineEditLeftMargin, ui->labelLeftMargin, dpi, -0x8000, 0x7FFF), dpi);
    else if (align == AlignRight)
        margin = -millimetresToDotsAtDpi(
            typedMillimetres(request, ui->lineEditRightMargin, ui->labelRightMargin, dpi, -0x7FFF, 0x8000), dpi);

    // Five bytes: the width with its low byte first, the alignment, then the margin's low 16 bits,
    // e.g. -8 dots as F8 FF.
    CommandFrame data(5);
    data.U16LE(unsigned(width)).Byte(unsigned(align)).U16LE(unsigned(margin & 0xFFFF));
    request.add(FunctionFrame(0x02, data));
    request.send(this);
}

void FrameBasic::on_btnSetBlankLineCompress_clicked()
{
    // Positions 0 to 3 give 0, 25, 50 and 75, the percentages the items show.
    const int percent = 25 * ui->comboBoxBlankLineCompress->currentIndex();
    CommandFrame frame(7);
    // Only the last byte varies; the first six are the same for every choice.
    frame.Byte(0x1F).Byte(0x1B).Byte(0x1F).Byte(0x00).Byte(0x0A).Byte(0x01).Byte(unsigned(percent));
    CommandRequest request;
    request.add(frame);
    request.send(this);
}

void FrameBasic::on_btnSetDiscardPrintWhenNoPaper_clicked()
{
    CommandRequest request;
    // This button and the pause button send the same option 0x0A frame, differing only in its
    // byte: 0x81 here, 0x80 there.
    request.add(OptionFrame(0x0A, CommandFrame(1).Byte(0x81)));
    request.send(this);
}

void FrameBasic::on_btnSetPausePrintWhenNoPaper_clicked()
{
    CommandRequest request;
    request.add(OptionFrame(0x0A, CommandFrame(1).Byte(0x80)));
    request.send(this);
}
