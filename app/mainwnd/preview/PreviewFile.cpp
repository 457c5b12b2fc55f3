/*
 * Writes the live-view layout as an XML tree of one monitor element with a child per window, and
 * reads it back with checks. A damaged head rejects the whole file, while a damaged window entry
 * is skipped by itself. The reader takes only what reopening a window needs, so some written
 * attributes are not read back.
 */
#include "app/mainwnd/preview/PreviewFile.h"

#include "app/mainwnd/preview/PreviewConstants.h"
#include "app/store/StoreConstants.h"
#include "app/store/XmlFileIo.h"

#include <cstring>

namespace preview {

namespace {

// The text of every attribute the reader needs, or false.
bool ReadWnd(const TiXmlElement& element, RestoreWnd& out, int& playStatus)
{
    // Values and names pair up by index, and the assignments below rely on that order. Nothing
    // reaches the outputs until all five numbers have been read.
    int32_t values[5] = {};
    const char* names[5] = {kPlayStatus, kWndNo, kDevId, kChannelNo, kRealPlayType};
    for (int i = 0; i < 5; ++i) {
        if (!store::ReadNumber(&element, names[i], values[i]))
            return false;
    }
    playStatus = values[0];
    out.wndNo = values[1];
    out.devId = values[2];
    out.channelNo = values[3];
    out.realPlayType = values[4];
    return true;
}

}  // namespace

bool WriteLayout(const QString& path, const SavedLayout& layout, userfile::Write intent)
{
    const QByteArray file = path.toUtf8();
    TiXmlDocument doc;
    store::StartDocument(doc);
    // LinkEndChild passes ownership to the parent, so the document frees the whole tree when it
    // goes out of scope.
    auto* root = new TiXmlElement(kRootElement);
    doc.LinkEndChild(root);
    auto* monitor = new TiXmlElement(kMonitorElement);
    root->LinkEndChild(monitor);
    store::SetSigned(monitor, kScreenNumber, layout.screenNumber);
    // The flag is derived from the name, so the two cannot disagree in a written file.
    store::SetSigned(monitor, kProj, layout.tourName.isEmpty() ? 0 : 1);
    monitor->SetAttribute(kProjName, layout.tourName.constData());
    for (const SavedWnd& wnd : layout.windows) {
        auto* element = new TiXmlElement(kWndElement);
        store::SetSigned(element, kWndNo, wnd.wndNo);
        store::SetSigned(element, kRealPlayType, wnd.realPlayType);
        store::SetUnsigned(element, kDevId, static_cast<uint32_t>(wnd.devId));
        store::SetSigned(element, kChannelNo, wnd.channelNo);
        store::SetSigned(element, kPlayStatus, wnd.playStatus);
        store::SetSigned(element, kShowType, wnd.showType);
        store::SetSigned(element, kSupportSvac, wnd.supportSvac ? 1 : 0);
        store::SetSigned(element, kRoi, wnd.roi);
        element->SetAttribute(kDecodePassword, "");
        monitor->LinkEndChild(element);
    }
    return store::SaveDocument(doc, file.constData(), intent);
}

std::optional<RestoreLayout> ReadLayout(const QString& path)
{
    const QByteArray file = path.toUtf8();
    TiXmlDocument doc;
    if (!store::LoadDocument(doc, file.constData()))
        return std::nullopt;
    const TiXmlElement* root = doc.FirstChildElement(kRootElement);
    const TiXmlElement* monitor = root != nullptr ? root->FirstChildElement(kMonitorElement) : nullptr;
    int32_t screens = 0;
    // A count of 0 is valid and gives a layout without windows; 64 is still accepted, 65 is not.
    if (monitor == nullptr || !store::ReadNumber(monitor, kScreenNumber, screens) || screens < 0 ||
        screens > kLiveWindows)
        return std::nullopt;

    RestoreLayout layout;
    layout.screenNumber = screens;
    int32_t proj = 0;
    const char* name = monitor->Attribute(kProjName);
    // A name counts only while its flag is set. The cut is made on the decoded text, not on the
    // bytes, so 255 two-byte letters are kept whole as 510 bytes.
    if (store::ReadNumber(monitor, kProj, proj) && proj != 0 && name != nullptr)
        layout.tourName = QString::fromUtf8(name).left(kMaxTourNameChars).toUtf8();

    int walked = 0;
    // Skipped entries use up the count too: with 4 screens and 6 elements, a bad second element
    // leaves three windows, and the fifth is not tried in its place. Elements are taken whatever
    // their tag.
    for (const TiXmlElement* element = monitor->FirstChildElement(); element != nullptr && walked < screens;
         element = element->NextSiblingElement(), ++walked) {
        RestoreWnd wnd;
        int playStatus = 0;
        if (!ReadWnd(*element, wnd, playStatus) || playStatus != kPlaying || wnd.wndNo < 0 ||
            wnd.wndNo >= kLiveWindows)
            continue;
        layout.windows.push_back(wnd);
    }
    return layout;
}

}  // namespace preview
