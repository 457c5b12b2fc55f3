#pragma once
// The least forms of the pages that the main window hosts and other parts of the program build:
// each shows its name and offers the calls the main window makes, and claims nothing it does not
// do. The live panel lists the user's devices; the status bar shows the latest operation notice.
#include "app/core/records/DeviceRecords.h"
// The live page's video area takes the place of its least form here.
#include "app/live/DisplayWidget.h"
// The alarm pages take the place of their least forms here: the notice bar, the information
// dialog and the alarm video pop-up.
#include "app/alarm/AlarmNoticeBar.h"
#include "app/alarm/AlarmNoticeWidget.h"
#include "app/alarm/AlarmVideoDlg.h"
// So does the playback window.
#include "app/playback/PlayBackDlg.h"
// The live page's right panel takes the place of its least form here.
#include "app/live/panel/RTMonitorOption.h"

#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QWidget>


// A page that shows the translation of its name in its middle.
class CPlaceholderPage : public QFrame {
    Q_OBJECT
public:
    CPlaceholderPage(const char* nameKey, QWidget* parent);
};

// The user and system pages have their own rooms.
#include "app/system/SystemManagePage.h"
#include "app/system/users/PersonnelManagePage.h"

// The e-map viewer has its own room.
#include "app/emap/EMapDlg.h"
