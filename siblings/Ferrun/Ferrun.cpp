/*
 * Builds a tabbed settings widget inside the host's page and moves device parameters between its
 * fields and fixed-size binary blocks that two host callbacks fetch and store. The functions share
 * g_state, whose non-null tabs pointer marks the library as initialised. Configure_Language has to
 * come before Configure_Init, because captions are translated while the pages are built.
 * Configure_Init leaves the fields empty; Configure_Refresh fills them, and a Save button reads
 * the block again, patches the edited fields and writes it back.
 */
#include "Ferrun.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace {

// The widget pointers are borrowed: Qt's parent chain owns the widgets, and they stay valid only
// until the frame above tabs is deleted.
struct STATE {
    QString languageFile;
    QWidget* host = nullptr;
    QTabWidget* tabs = nullptr;
    FerrunGetConfig get = nullptr;
    FerrunSetConfig set = nullptr;
    unsigned long user = 0;
    QLabel* status = nullptr;
    QLabel* counts = nullptr;
    std::vector<QLineEdit*> names;
    QLineEdit* ip = nullptr;
    QLineEdit* mask = nullptr;
    QLineEdit* gateway = nullptr;
    QLineEdit* port = nullptr;
    QLabel* talk = nullptr;
};

// Shared without a lock, so calls belong on the GUI thread, as the widgets it points to require
// anyway.
STATE g_state;

// Looks the key up in the [String] group of the language file. With no file set, or no text for
// the key, the key itself is shown, so a caption can read "Config.Talk".
QString Tr(const char* key)
{
    if (!g_state.languageFile.isEmpty()) {
        const QString value = QSettings(g_state.languageFile, QSettings::IniFormat)
                                  .value(QStringLiteral("String/%1").arg(QLatin1String(key)))
                                  .toString();
        if (!value.isEmpty())
            return value;
    }
    return QLatin1String(key);
}

// The caller keeps offset + 4 within the block. The bytes are taken in the machine's own byte
// order.
int32_t IntAt(const std::vector<unsigned char>& block, int offset)
{
    // Copying instead of casting the pointer keeps the read valid at offsets that are not aligned
    // for an int32_t.
    int32_t value = 0;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// A text field of a block, never read past the field.
QString TextAt(const std::vector<unsigned char>& block, int offset, int size)
{
    // strnlen stops at the field's end when a text fills it without a terminator.
    const char* text = reinterpret_cast<const char*>(block.data() + offset);
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, static_cast<size_t>(size))));
}

// The text's UTF-8 bytes into a zeroed field, cut at a character boundary before the terminator.
void PutText(std::vector<unsigned char>& block, int offset, int size, const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    int length = std::min<int>(utf8.size(), size - 1);
    // A continuation byte (10xxxxxx) at the cut means a character straddles it, so the cut moves
    // back to that character's first byte. With size 128 the limit is 127; if a three-byte
    // character occupies bytes 126 to 128, the length drops to 126 and the whole character is left
    // out.
    while (length > 0 && length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;
    // Clearing the whole field first removes the tail of a longer old text and supplies the
    // terminator.
    std::memset(block.data() + offset, 0, static_cast<size_t>(size));
    std::memcpy(block.data() + offset, utf8.constData(), static_cast<size_t>(length));
}

// Channel is passed as -1 and the block's size as the last argument. Returns false when no
// callback is registered or the callback's result is not 0.
bool Read(int command, std::vector<unsigned char>& block)
{
    // Zeroed first, so that bytes the callback leaves alone read as 0 or as empty text.
    std::fill(block.begin(), block.end(), 0);
    if (g_state.get == nullptr)
        return false;
    return g_state.get(command, -1, nullptr, block.data(), g_state.user, static_cast<int>(block.size())) == 0;
}

// Sends the whole block, so callers fill it through Read first to carry over the bytes they do not
// edit.
bool Write(int command, std::vector<unsigned char>& block)
{
    if (g_state.set == nullptr)
        return false;
    return g_state.set(command, -1, block.data(), g_state.user, static_cast<int>(block.size())) == 0;
}

// Success empties the status label; failure shows the read error with `what`, the command number,
// in brackets.
void Report(bool ok, const char* what)
{
    if (g_state.status != nullptr)
        g_state.status->setText(ok ? QString() : Tr("Config.tip.Get param error!") + QStringLiteral(" (%1)").arg(QLatin1String(what)));
}

// The three counts are the integers at byte offsets 0, 4 and 16 of the block; a failed read blanks
// the label.
void ReadCounts()
{
    std::vector<unsigned char> block(ferrun::kCountsSize);
    const bool ok = Read(ferrun::kCountsCommand, block);
    g_state.counts->setText(ok ? QStringLiteral("%1: %2\n%3: %4\n%5: %6")
                                     .arg(Tr("Config.Video channels"))
                                     .arg(IntAt(block, 0))
                                     .arg(Tr("Config.Alarm inputs"))
                                     .arg(IntAt(block, 4))
                                     .arg(Tr("Config.Digital channels"))
                                     .arg(IntAt(block, 16))
                               : QString());
    Report(ok, "0");
}

// Entry i starts at i * 132 and its text follows 4 bytes later, so the second name is at byte 136.
// The 32 entries fill the 4224-byte block exactly. A failed read empties the fields.
void ReadNames()
{
    std::vector<unsigned char> block(ferrun::kNamesSize);
    const bool ok = Read(ferrun::kNamesCommand, block);
    for (int i = 0; i < ferrun::kNameEntries; ++i)
        g_state.names[static_cast<size_t>(i)]->setText(
            ok ? TextAt(block, i * ferrun::kNameEntrySize + 4, ferrun::kNameTextSize) : QString());
    Report(ok, "1");
}

// Reads the current block before patching it, because the 4 bytes ahead of each name are not shown
// on the page and must go back unchanged. If that read fails, nothing is written.
void WriteNames()
{
    std::vector<unsigned char> block(ferrun::kNamesSize);
    if (!Read(ferrun::kNamesCommand, block)) {
        Report(false, "1");
        return;
    }
    for (int i = 0; i < ferrun::kNameEntries; ++i)
        PutText(block, i * ferrun::kNameEntrySize + 4, ferrun::kNameTextSize, g_state.names[static_cast<size_t>(i)]->text());
    const bool ok = Write(ferrun::kNamesCommand, block);
    if (g_state.status != nullptr)
        g_state.status->setText(ok ? QString() : Tr("Config.tip.Set param error!"));
}

// Fills the four network fields from one block; a failed read empties them so that no values of an
// earlier read stay visible.
void ReadNet()
{
    std::vector<unsigned char> block(ferrun::kNetSize);
    const bool ok = Read(ferrun::kNetCommand, block);
    g_state.ip->setText(ok ? TextAt(block, ferrun::kNetIpOffset, ferrun::kNetTextSize) : QString());
    g_state.mask->setText(ok ? TextAt(block, ferrun::kNetMaskOffset, ferrun::kNetTextSize) : QString());
    g_state.gateway->setText(ok ? TextAt(block, ferrun::kNetGatewayOffset, ferrun::kNetTextSize) : QString());
    g_state.port->setText(ok ? QString::number(IntAt(block, ferrun::kNetPortOffset)) : QString());
    Report(ok, "41");
}

// Same read, patch and write sequence as WriteNames: the parts of the block between and after the
// four fields keep the values just read.
void WriteNet()
{
    std::vector<unsigned char> block(ferrun::kNetSize);
    if (!Read(ferrun::kNetCommand, block)) {
        Report(false, "41");
        return;
    }
    PutText(block, ferrun::kNetIpOffset, ferrun::kNetTextSize, g_state.ip->text());
    PutText(block, ferrun::kNetMaskOffset, ferrun::kNetTextSize, g_state.mask->text());
    PutText(block, ferrun::kNetGatewayOffset, ferrun::kNetTextSize, g_state.gateway->text());
    bool number = false;
    const int32_t port = g_state.port->text().toInt(&number, 10);
    // Text that does not parse as a decimal integer is stored as port 0.
    const int32_t value = number ? port : 0;
    std::memcpy(block.data() + ferrun::kNetPortOffset, &value, sizeof value);
    const bool ok = Write(ferrun::kNetCommand, block);
    if (g_state.status != nullptr)
        g_state.status->setText(ok ? QString() : Tr("Config.tip.Set param error!"));
}

// The block is a count followed by 16-byte records, of which the first three integers are shown.
void ReadTalk()
{
    std::vector<unsigned char> block(ferrun::kTalkSize);
    const bool ok = Read(ferrun::kTalkCommand, block);
    QStringList lines;
    const int count = ok ? IntAt(block, 0) : 0;
    // (1092 - 4) / 16 = 68 records fit, so a larger count from the device cannot lead the loop
    // past the block; a negative count shows nothing.
    const int most = (ferrun::kTalkSize - 4) / ferrun::kTalkFormatSize;
    for (int i = 0; i < count && i < most; ++i) {
        const int offset = 4 + i * ferrun::kTalkFormatSize;
        lines << QStringLiteral("%1: %2 bit, %3 Hz").arg(IntAt(block, offset)).arg(IntAt(block, offset + 4)).arg(IntAt(block, offset + 8));
    }
    g_state.talk->setText(lines.join(QLatin1Char('\n')));
    Report(ok, "2");
}

// Wraps a page's content with a Save button below it. The returned page has no parent yet; addTab
// gives it one.
QWidget* SavePage(QWidget* content, void (*save)())
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->addWidget(content);
    auto* button = new QPushButton(Tr("Dev.Save"), page);
    button->setObjectName(QStringLiteral("ferrunSave"));
    // Using the page as context object ends the connection when the page is destroyed.
    QObject::connect(button, &QPushButton::clicked, page, [save] { save(); });
    column->addWidget(button, 0, Qt::AlignRight);
    return page;
}

// Needs g_state.tabs to be set. Widgets are created without a parent and get one when they are
// added to a layout or tab.
void BuildPages()
{
    g_state.counts = new QLabel();
    g_state.counts->setObjectName(QStringLiteral("ferrunCounts"));
    g_state.tabs->addTab(g_state.counts, Tr("Config.Channels"));

    auto* names = new QWidget();
    auto* namesForm = new QFormLayout(names);
    // ReadNames and WriteNames index this list from 0 to 31, so it has to hold one edit per entry,
    // in entry order.
    g_state.names.clear();
    for (int i = 0; i < ferrun::kNameEntries; ++i) {
        auto* edit = new QLineEdit();
        edit->setMaxLength(32);
        edit->setObjectName(QStringLiteral("ferrunName%1").arg(i + 1));
        namesForm->addRow(QString::number(i + 1), edit);
        g_state.names.push_back(edit);
    }
    g_state.tabs->addTab(SavePage(names, WriteNames), Tr("Config.Channel names"));

    auto* net = new QWidget();
    auto* netForm = new QFormLayout(net);
    g_state.ip = new QLineEdit();
    g_state.mask = new QLineEdit();
    g_state.gateway = new QLineEdit();
    g_state.port = new QLineEdit();
    g_state.ip->setObjectName(QStringLiteral("ferrunIp"));
    g_state.mask->setObjectName(QStringLiteral("ferrunMask"));
    g_state.gateway->setObjectName(QStringLiteral("ferrunGateway"));
    g_state.port->setObjectName(QStringLiteral("ferrunPort"));
    // 15 characters leave room for the terminator in the 16-byte fields.
    for (QLineEdit* edit : {g_state.ip, g_state.mask, g_state.gateway})
        edit->setMaxLength(ferrun::kNetTextSize - 1);
    netForm->addRow(Tr("Dev.IP:"), g_state.ip);
    netForm->addRow(Tr("Dev.SubMask:"), g_state.mask);
    netForm->addRow(Tr("Dev.GateWay:"), g_state.gateway);
    netForm->addRow(Tr("Dev.Device port:"), g_state.port);
    g_state.tabs->addTab(SavePage(net, WriteNet), Tr("Dev.Net Info"));

    g_state.talk = new QLabel();
    g_state.talk->setObjectName(QStringLiteral("ferrunTalk"));
    g_state.tabs->addTab(g_state.talk, Tr("Config.Talk"));
}

}  // namespace

// Affects texts translated from now on; captions of pages already built do not change.
bool Configure_Language(QString languageFile)
{
    g_state.languageFile = std::move(languageFile);
    return true;
}

// Refuses a null host and a second call without Configure_UnInit in between. The frame becomes a
// child of the host, so Configure_UnInit has to run before the host is destroyed.
bool Configure_Init(QWidget* host)
{
    if (host == nullptr || g_state.tabs != nullptr)
        return false;
    g_state.host = host;
    auto* frame = new QWidget(host);
    frame->setObjectName(QStringLiteral("Ferrun"));
    auto* column = new QVBoxLayout(frame);
    g_state.tabs = new QTabWidget(frame);
    column->addWidget(g_state.tabs);
    g_state.status = new QLabel(frame);
    g_state.status->setObjectName(QStringLiteral("ferrunStatus"));
    g_state.status->setStyleSheet(QStringLiteral("color:red"));
    column->addWidget(g_state.status);
    BuildPages();
    // A host without a layout gets one; otherwise the frame joins the existing layout.
    if (host->layout() == nullptr)
        new QHBoxLayout(host);
    host->layout()->addWidget(frame);
    return true;
}

// May come before or after Configure_Init, since the callbacks are used only by a refresh or a
// save. The pointers must really have the two callback types, as the casts cannot check that.
bool Configure_SetCallbackFunc(void* getConfig, void* setConfig, unsigned long user)
{
    g_state.get = reinterpret_cast<FerrunGetConfig>(getConfig);
    g_state.set = reinterpret_cast<FerrunSetConfig>(setConfig);
    g_state.user = user;
    return true;
}

// Overwrites edits that were not saved, because every field is filled again from the device.
bool Configure_Refresh()
{
    if (g_state.tabs == nullptr)
        return false;
    g_state.status->clear();
    ReadCounts();
    ReadNames();
    ReadNet();
    ReadTalk();
    return true;
}

// Only the size of the rectangle is used, not its position.
bool Configure_MoveWindow(QRect* geometry, bool show)
{
    if (g_state.tabs == nullptr || geometry == nullptr)
        return false;
    QWidget* frame = g_state.tabs->parentWidget();
    frame->resize(geometry->size());
    frame->setVisible(show);
    return true;
}

bool Configure_UnInit()
{
    if (g_state.tabs == nullptr)
        return false;
    // Deleting the frame deletes the tabs, pages and status label with it. The state is reset
    // afterwards so that no pointer to them remains and Configure_Init can run again.
    delete g_state.tabs->parentWidget();
    g_state = STATE();
    return true;
}

namespace ferrun {

QWidget* Widget()
{
    return g_state.tabs == nullptr ? nullptr : g_state.tabs->parentWidget();
}

}  // namespace ferrun
