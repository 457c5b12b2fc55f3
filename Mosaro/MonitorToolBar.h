#pragma once
// The live grid's toolbar: actions on the active window (stop, capture, record all, stop all
// recording, audio), a volume slider, and the window counts as exclusive buttons and a menu.
#include "Mosaro/include/MosaroValues.h"

#include <QFrame>

#include <memory>

class CPictureIcon;
class CVoiceControl;
class QAction;
class QActionGroup;
class QHBoxLayout;
class QMenu;
class QSlider;
class QToolButton;

class CMonitorToolBar : public QFrame {
    Q_OBJECT
public:
    explicit CMonitorToolBar(QWidget* parent);
    ~CMonitorToolBar() override;

    void SetToolBtnEnable(bool video, bool audio);

    // The widgets, held together and owned by the toolbar.
    struct Widgets {
        CPictureIcon* volume;
        CPictureIcon* stop;
        CPictureIcon* capture;
        CPictureIcon* recordAll;
        CPictureIcon* stopAllRecord;
        CPictureIcon* audio;
        QList<QToolButton*> windowButtons;  // 1, 4, 6, 8, 9, 16
        QToolButton* more;
        QList<QAction*> countActions;  // data 1, 4, 6, 8, 9, 16, 25, 36, 49, 64
        QActionGroup* group;
        std::unique_ptr<QMenu> moreMenu;
        std::unique_ptr<CVoiceControl> voiceMenu;
        QSlider* volumeSlider;
        QHBoxLayout* layout;
    };
    const Widgets& Parts() const { return *m_widgets; }
    QSlider* VoiceMenuSlider() const;
    QToolButton* CheckedCountButton() const { return m_checkedButton; }

signals:
    void changePageNum(int count);
    void stopPlay();
    void capture();
    void record(bool on);
    void wndBtnClicked(Btn_type_EX btnType);
    void voiceChanged(int value);

public slots:
    void SetShowWndNo(int nNum);
    void onFrameButtonClick(QAction* action);
    void OnWndBtnClicked();
    void setWndBtnState(Btn_type_EX btnType, int nState);
    void setVoiceValue(int nValue);

private:
    void BuildWidgets();
    void BuildActions();
    void ApplySkin();
    static void ShowIcon(CPictureIcon* button, const char* name);

    std::unique_ptr<Widgets> m_widgets;
    QToolButton* m_checkedButton = nullptr;
};
